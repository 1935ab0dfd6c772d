/*
 * Supplies the local player's building tools with lambdas over the App's singletons, through which
 * they reach tiles, physics, trades and the network. makeConstruction fills the component's
 * services first, then the preview's, and hands the finished preview over to the component.
 * Queries made while there is no tile world give empty results, and changes to it are dropped.
 * confirmFor is a separate path that turns a yes/no dialog into two callbacks, of which at most
 * one runs. The App must outlive what is returned here.
 */
#include "game/app/ConstructionWiring.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/physics/CollisionObject2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/app/App.h"
#include "game/content/Collections.h"
#include "game/content/TileSets.h"
#include "game/content/TradeData.h"
#include "game/machines/Machine.h"
#include "game/machines/PlacementPreview.h"
#include "game/machines/Slot.h"
#include "game/menu/DialogLayer.h"
#include "game/online/Multiplayer.h"
#include "game/player/ConstructionComp.h"
#include "game/player/Player.h"
#include "game/player/PlayerStateComp.h"
#include "game/session/GameInstance.h"
#include "game/session/Globals.h"
#include "game/session/Settings.h"
#include "game/session/Visibility.h"
#include "game/world/BlockEffect.h"
#include "game/world/TileMapChunks.h"
#include "game/world/TileMaps.h"

namespace game {

using engine::Vec2;

namespace {

TileMaps* worldOf(Globals& g) { return dynamic_cast<TileMaps*>(g.tilemaps.get()); }

// Only the player's direct children are searched, so a state component nested deeper is not found.
// Null also stands for having no local player.
PlayerStateComp* localState(Globals& g) {
  engine::Node* p = g.localPlayer.get();
  if (!p) return nullptr;
  for (const auto& c : p->children())
    if (auto* s = dynamic_cast<PlayerStateComp*>(c.get())) return s;
  return nullptr;
}

// Clamping the centre to the rectangle gives the rectangle's nearest point, and comparing squares
// avoids a root. For a rectangle from (0, 0) to (10, 10), centre (13, 14) and radius 5, the
// nearest point is (10, 10) and 9 + 16 <= 25 holds, so touching counts as meeting.
bool rectMeetsCircle(const engine::Rect2& r, Vec2 c, float radius) {
  const float x = std::clamp(c.x, r.position.x, r.position.x + r.size.x);
  const float y = std::clamp(c.y, r.position.y, r.position.y + r.size.y);
  const float dx = c.x - x, dy = c.y - y;
  return dx * dx + dy * dy <= radius * radius;
}

// The strict comparisons leave shared edges out: a rectangle spanning x 0 to 8 does not meet one
// that starts at x 8.
bool rectsMeet(const engine::Rect2& a, const engine::Rect2& b) {
  return a.position.x < b.position.x + b.size.x && b.position.x < a.position.x + a.size.x &&
         a.position.y < b.position.y + b.size.y && b.position.y < a.position.y + a.size.y;
}

// Answers the dialog layer's yes and no, once, then goes.
class ConfirmTarget : public engine::Node, public DialogMethods {
 public:
  ConfirmTarget(std::function<void()> yes, std::function<void()> no) : engine::Node("ConfirmDeletion") {
    defineDialogMethod("yes", [this, yes](const engine::Json&) { answer(yes); });
    defineDialogMethod("no", [this, no](const engine::Json&) { answer(no); });
  }

 private:
  void answer(const std::function<void()>& f) {
    // The flag is set before the callback runs, so a second answer, even one given from inside the
    // callback, does nothing. The node is freed through the queue because it is still executing
    // its own method here.
    if (m_done) return;
    m_done = true;
    if (f) f();
    queueFree();
  }
  bool m_done = false;
};

class TileWorldForPlayer : public PlayerWorld {
 public:
  explicit TileWorldForPlayer(Globals& g) : m_globals(g) {}
  void showConstructionGrid(bool shown, Vec2 worldPos) override {
    if (TileMaps* w = worldOf(m_globals)) w->showConstructionGrid(shown, worldPos);
  }
  std::vector<engine::Node*> entitiesInRadius(Vec2 pos, float radius) const override {
    TileMaps* w = worldOf(m_globals);
    return w && w->tilemapchunks() ? w->tilemapchunks()->getEntitiesInRadius(pos, radius) : std::vector<engine::Node*>{};
  }

 private:
  Globals& m_globals;
};

}  // namespace

std::unique_ptr<PlayerWorld> makePlayerWorld(App& app) { return std::make_unique<TileWorldForPlayer>(app.globals()); }

std::vector<engine::Node*> objectsInCircle(const engine::PhysicsWorld& world, Vec2 centre, float radius,
                                           size_t limit) {
  std::vector<engine::Node*> out;
  for (engine::CollisionObject2D* o : world.objects()) {
    // Tested before each object, so a limit of 0 gives an empty list. Objects come in the world's
    // own order, not by distance, so a nearer one can be left out once the limit is reached.
    if (out.size() >= limit) break;
    if (!o || !o->isInsideTree()) continue;
    if (rectMeetsCircle(o->shape().bounds(o->globalPosition()), centre, radius)) out.push_back(o);
  }
  return out;
}

std::function<void(const std::string&, std::function<void()>, std::function<void()>)> confirmFor(App& app) {
  return [&app](const std::string& text, std::function<void()> yes, std::function<void()> no) {
    GameInstance& gi = app.gameInstance();
    engine::Node* scene = app.tree().currentScene();
    // With no scene to hold the target, or another dialog already open, the caller gets its no
    // before this call returns.
    if (!scene || gi.isDialogOpen()) {
      engine::Log::warn("The removal of the marked buildings cannot be asked now; they stay");
      if (no) no();
      return;
    }
    auto* target = static_cast<ConfirmTarget*>(scene->addChild(std::make_unique<ConfirmTarget>(yes, no)));
    gi.showConfirmDialog(text, target, "yes", "no");
    // If the dialog did not open, no answer would ever come, so no is given here, which also frees
    // the target. Had an answer already been given, m_done makes this one harmless.
    if (!gi.isDialogOpen()) {
      target->callDialogMethod("no", engine::Json::array());
    }
  };
}

std::unique_ptr<ConstructionComp> makeConstruction(App& app, std::function<Vec2()> pointerScreen) {
  Globals& g = app.globals();
  ConstructionServices s;
  // The inverse canvas transform turns a screen point into a world point: with the canvas shifted
  // by (-100, 0), screen (20, 30) becomes world (120, 30). Without a pointer function the screen
  // origin is used.
  s.pointer = [&app, pointerScreen] {
    const Vec2 screen = pointerScreen ? pointerScreen() : Vec2{};
    return app.tree().canvasTransform().affineInverse().xform(screen);
  };
  s.lastInputPad = [&app] { return app.settings().lastInputController; };
  s.viewSize = [&app] { return app.visibility().getScreenSize(); };
  s.cameraOffset = [&app] { return app.visibility().cameraOffset; };
  s.setCameraOffset = [&app](Vec2 o) { app.visibility().cameraOffset = o; };
  s.playSound = [&app](std::string_view name) { app.collections().playSound(name); };
  s.getBlocks = [&g](engine::Vec2i tile) {
    TileMaps* w = worldOf(g);
    return w ? w->getBlocks(tile, {1, 1}) : BlockQueries::Selection{};
  };
  s.setBlocks = [&g](const TileBlocks& blocks, const TileBlocks& backs, const TileAlignments& alignments) {
    if (TileMaps* w = worldOf(g)) w->setBlocks(blocks, backs, alignments, true);
  };
  s.flashBlocks = [&app, &g](const TileBlocks& blocks, const TileAlignments& alignments, bool placed) {
    TileMaps* w = worldOf(g);
    engine::Node* root = w ? w->parent() : nullptr;
    if (!root) return;
    auto* fx = static_cast<BlockEffect*>(root->addChild(std::make_unique<BlockEffect>(app.tileSets().tileset)));
    if (placed) fx->addBlocks(blocks);
    else fx->removeBlocks(blocks, alignments);
  };
  s.findTrade = [&app](std::string_view name) { return app.collections().find<TradeData>(std::string(name)); };
  s.overlaps = [&g](Vec2 pos, float radius) {
    TileMaps* w = worldOf(g);
    engine::PhysicsWorld* pw = w ? w->physicsWorld() : nullptr;
    return pw ? objectsInCircle(*pw, pos, radius) : std::vector<engine::Node*>{};
  };
  s.buildEntity = [&app](const Record& output, Vec2 pos) {
    Multiplayer& mp = app.multiplayer();
    // A client only sends the build request and creates nothing itself; the host and a single
    // player create the entity directly.
    if (mp.isMultiplayerGame() && !mp.isHost()) {
      mp.sendBuild(output, pos);
      return;
    }
    app.globals().createEntity(const_cast<Record*>(&output), pos, engine::Json{{"build", true}});
  };
  s.installModule = [](engine::Node* node, const ModuleData* module, TradeData* trade) {
    auto* slot = dynamic_cast<Slot*>(node);
    if (!slot) return;
    // The module goes in before the machine's update so that the update can see it. A slot whose
    // parent is not a Machine still gets its module.
    slot->setModule(module, trade);
    if (auto* m = dynamic_cast<Machine*>(slot->parent())) m->updateMultiplayer();
  };
  s.toolFlash = [&g] {
    if (auto* p = dynamic_cast<Player*>(g.localPlayer.get())) p->weapon.flashOnce();
  };
  auto comp = std::make_unique<ConstructionComp>(std::move(s));

  PlacementPreviewServices ps;
  ps.physics = [&g]() -> engine::PhysicsWorld* {
    TileMaps* w = worldOf(g);
    return w ? w->physicsWorld() : nullptr;
  };
  ps.entitiesInRadius = [&g](Vec2 pos, float radius) {
    TileMaps* w = worldOf(g);
    return w && w->tilemapchunks() ? w->tilemapchunks()->getEntitiesInRadius(pos, radius) : std::vector<engine::Node*>{};
  };
  ps.canAfford = [&g](const TradeData& trade) {
    PlayerStateComp* st = localState(g);
    return st && trade.canExecute(st) > 0;
  };
  // Without physics there is nothing to overlap, so the answer is false. Unlike objectsInCircle,
  // this stops at the first hit and has no limit.
  ps.overlapsSomething = [&g](engine::Rect2 rect) {
    TileMaps* w = worldOf(g);
    engine::PhysicsWorld* pw = w ? w->physicsWorld() : nullptr;
    if (!pw) return false;
    for (engine::CollisionObject2D* o : pw->objects())
      if (o && o->isInsideTree() && rectsMeet(rect, o->shape().bounds(o->globalPosition()))) return true;
    return false;
  };
  comp->setPreview(std::make_unique<PlacementPreview>(std::move(ps)));
  return comp;
}

}  // namespace game
