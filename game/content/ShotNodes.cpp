/*
 * Sets explosion and projectile records off by building their prefab scene, giving it the record
 * and starting it under `parent`. Both go through buildShot, which yields the owning node plus a
 * typed view of the same object. The parent takes ownership, so the returned pointers own nothing.
 */
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/CanvasItem.h"
#include "engine/core/SceneTree.h"
#include "game/content/ExplosionData.h"
#include "game/content/ProjectileData.h"

namespace game {

namespace {

// Builds the registered scene `prefab` and hands it over as T, or logs why not.
template <class T>
std::unique_ptr<engine::Node> buildShot(engine::Node* parent, const std::string& prefab, const std::string& what, T*& as) {
  as = nullptr;
  engine::SceneTree* tree = parent ? parent->tree() : nullptr;
  std::unique_ptr<engine::Node> node = tree ? tree->instantiate(prefab) : nullptr;
  if (node) as = dynamic_cast<T*>(node.get());
  // A null parent, a parent outside a tree, a failed build and a scene of another type all end
  // here; a wrongly typed node is freed on return.
  if (!as) {
    engine::Log::warn(what + ": no scene \"" + prefab + "\" to build; nothing happens");
    return nullptr;
  }
  return node;
}

}  // namespace

engine::Node* ExplosionData::explode(engine::Node* parent, engine::Vec2 worldpos, engine::Node* cause) const {
  ExplosionNode* blast = nullptr;
  std::unique_ptr<engine::Node> node = buildShot(parent, prefab, "Explosion \"" + pan + "\"", blast);
  if (!node) return nullptr;
  engine::Node* raw = parent->addChild(std::move(node));
  if (auto* n2 = dynamic_cast<engine::Node2D*>(raw)) n2->setGlobalPosition(worldpos);
  blast->setData(*this, true);
  blast->explode(worldpos, cause);
  return raw;
}

engine::Node* ProjectileData::spawn(engine::Node* parent, engine::Vec2 worldpos, double angle, engine::Node* shooter) const {
  ProjectileNode* shot = nullptr;
  std::unique_ptr<engine::Node> node = buildShot(parent, prefab, "Projectile \"" + pan + "\"", shot);
  if (!node) return nullptr;
  // Unlike a blast, the shot is set up and started before it joins the parent.
  shot->setData(*this, true);
  shot->start(worldpos, angle, shooter);
  return parent->addChild(std::move(node));
}

}  // namespace game
