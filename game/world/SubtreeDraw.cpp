/*
 * Flattens subtrees into a list of visible canvas items, then paints that list. gatherSubtree
 * starts at the children of the roots and hands transform, modulation and z down through gather;
 * drawSubtree replays the sorted result on a canvas. The list holds raw pointers to the items, so
 * it has to be drawn before a gathered node is freed.
 */
#include "game/world/SubtreeDraw.h"

#include <algorithm>
#include <string>
#include <typeinfo>

#include "engine/render/Canvas.h"
#include "engine/render/TileLayer.h"
#include "game/world/BackgroundLight.h"

namespace game {

namespace {

void gather(engine::Node* n, const engine::Transform2D& parentXform, engine::Color parentMod, int parentZ,
            std::vector<SubtreeItem>& out) {
  // A canvas item is no canvas layer: one cast for most nodes, none for the kinds the
  // surfaces hold by the hundred (asking the exact kind is cheaper than a cast).
  const std::type_info& kind = typeid(*n);
  auto* ci = kind == typeid(BackgroundLight) || kind == typeid(engine::Node2D) || kind == typeid(engine::TileLayer)
                 ? static_cast<engine::CanvasItem*>(static_cast<engine::Node2D*>(n))
                 : dynamic_cast<engine::CanvasItem*>(n);
  if (!ci && dynamic_cast<engine::CanvasLayer*>(n)) return;
  engine::Transform2D xform = parentXform;
  engine::Color mod = parentMod;
  int z = parentZ;
  // A plain node draws nothing and passes its parent's values on unchanged.
  if (ci) {
    if (!ci->isVisible()) return;
    xform = parentXform * ci->localTransform();
    // With a parent z of 2, an own z of 3 gives 5 when relative and 3 when absolute.
    z = ci->zAsRelative() ? parentZ + ci->zIndex() : ci->zIndex();
    mod = parentMod * ci->modulate();
    // selfModulate tints this entry alone; the children inherit `mod` without it.
    out.push_back({z, ci, xform, mod * ci->selfModulate()});
  }
  for (auto& c : n->children()) gather(c.get(), xform, mod, z, out);
}

}  // namespace

std::vector<SubtreeItem> gatherSubtree(const std::vector<engine::Node*>& roots, const engine::Transform2D& world) {
  std::vector<SubtreeItem> items;
  for (engine::Node* root : roots) {
    if (!root) continue;
    engine::Transform2D base = world;
    engine::Color mod{};
    if (auto* ci = dynamic_cast<engine::CanvasItem*>(root)) {
      base = world * ci->globalTransform();
      // The root's tint counts, but its z does not: its children start from 0.
      mod = ci->modulate();
    }
    for (auto& c : root->children()) gather(c.get(), base, mod, 0, items);
  }
  // Stable, so items of equal z stay in tree order, a parent before its children.
  std::stable_sort(items.begin(), items.end(), [](const SubtreeItem& a, const SubtreeItem& b) { return a.z < b.z; });
  return items;
}

void drawSubtree(engine::Canvas& canvas, const std::vector<SubtreeItem>& items,
                 const std::function<void(engine::Canvas&, engine::CanvasItem&)>& drawItem) {
  const engine::Transform2D savedXf = canvas.transform();
  const engine::Color savedMod = canvas.modulate();
  engine::Canvas::DrawTally* tally = canvas.tally();
  const std::string pass = tally ? tally->drawer : std::string();
  for (const SubtreeItem& d : items) {
    canvas.setTransform(d.xform);
    canvas.setModulate(d.modulate);
    // The label is rebuilt from `pass` each time, so paths do not pile up.
    if (tally) tally->drawer = pass + " > " + d.item->path();
    if (drawItem) drawItem(canvas, *d.item);
    else d.item->draw(canvas);
  }
  canvas.setTransform(savedXf);
  canvas.setModulate(savedMod);
  if (tally) tally->drawer = pass;
}

}  // namespace game
