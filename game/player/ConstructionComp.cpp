/*
 * Each update() turns the pointer or the latest direction steps into tilePos, moves the preview
 * there, asks it whether the build is allowed, and then builds or removes while the left button
 * flag is set. The input handlers move the cursor and set flags, but building waits for update().
 * While lastMousePos is set, the pointer may not move the cursor; mouseLeftReady limits one press
 * to one build, except for blocks dragged onto new tiles. Deletion and hover marks live in
 * handles, from which syncLists() rebuilds the raw lists that the player state reads.
 */
#include "game/player/ConstructionComp.h"

#include <algorithm>
#include <cmath>

#include "engine/input/InputEvent.h"
#include "engine/render/SpriteMaterial.h"
#include "game/content/ModuleData.h"
#include "game/content/TradeData.h"
#include "game/player/ConstructionPreview.h"
#include "game/player/PlayerStateComp.h"
#include "game/session/Entity.h"
#include "game/world/ChunkCoords.h"

namespace game {

using engine::Vec2;
using engine::Vec2i;

namespace {

constexpr int TS = chunkcoords::TILESIZE;

// Floors instead of truncating, so positions left of or above the origin land in the right tile:
// half a tile left of zero gives -1, not 0.
Vec2i tileFloor(Vec2 p) { return {int(std::floor(p.x / TS)), int(std::floor(p.y / TS))}; }

// Modules are ruled out even if they have a prefab, because they go into a slot and not onto the
// ground.
bool hasScene(const Record* r) {
  return r && !dynamic_cast<const ModuleData*>(r) && !prefabOf(const_cast<Record&>(*r)).empty();
}

// Clamps the tile into the rectangle, edges included; true when it touched or crossed one.
bool clampToRect(Vec2i& t, engine::Rect2i r) {
  // With position 10 and size 5, tile 17 becomes 15 and tile 15 stays, yet both count as a hit. A
  // cursor merely resting on an edge is therefore reported too.
  bool hit = false;
  if (t.x <= r.position.x) t.x = r.position.x, hit = true;
  if (t.y <= r.position.y) t.y = r.position.y, hit = true;
  if (t.x >= r.position.x + r.size.x) t.x = r.position.x + r.size.x, hit = true;
  if (t.y >= r.position.y + r.size.y) t.y = r.position.y + r.size.y, hit = true;
  return hit;
}

}  // namespace

ConstructionComp::ConstructionComp(ConstructionServices services)
    : engine::Node2D("ConstructionComp"), m_services(std::move(services)) {}

ConstructionComp::~ConstructionComp() = default;

void ConstructionComp::setPreview(std::unique_ptr<ConstructionPreview> preview) {
  // The node tree owns the preview and m_preview only points to it, so the old child has to go
  // before the pointer is replaced.
  if (m_preview) removeChild(m_preview);
  m_preview = nullptr;
  if (!preview) return;
  preview->setName("PlacementPreview");
  m_preview = static_cast<ConstructionPreview*>(addChild(std::move(preview)));
  m_preview->setSize(std::nullopt);
}

// The body is held by a handle that turns null when the body is gone, but the state is a plain
// pointer: attach again, or pass null, before the state is destroyed.
void ConstructionComp::attach(PlayerStateComp* state, engine::Node2D* body) {
  m_state = state;
  m_body = body;
}

std::string ConstructionComp::mode() const { return m_state ? m_state->mode : std::string(); }

void ConstructionComp::play(std::string_view sound) const {
  if (m_services.playSound) m_services.playSound(sound);
}

// --- the lists the player state reads

void ConstructionComp::syncLists() {
  // The player state empties the raw lists when it has dealt with them.
  if (m_delete.size() != m_deleteRefs.size()) m_deleteRefs.clear(), m_delete.clear();
  if (m_hover.size() != m_hoverRefs.size()) m_hoverRefs.clear(), m_hover.clear();
  // Rebuilds a raw list from the handles whose nodes still live. Code that changes the handles
  // must first give the raw list the same size, or the size check above takes the difference for
  // an outside change and drops every mark.
  auto prune = [](std::vector<engine::Node*>& raw, std::vector<engine::Ref<engine::Node>>& refs) {
    raw.clear();
    std::erase_if(refs, [](const engine::Ref<engine::Node>& r) { return !r.get(); });
    for (const auto& r : refs) raw.push_back(r.get());
  };
  prune(m_delete, m_deleteRefs);
  prune(m_hover, m_hoverRefs);
}

// The caller may empty the returned list, and the handles follow at the next sync. Taking out only
// some entries also drops all marks, since only the sizes are compared.
std::vector<engine::Node*>& ConstructionComp::deleteObjects() {
  syncLists();
  return m_delete;
}

std::vector<engine::Node*>& ConstructionComp::hoverObjects() {
  syncLists();
  return m_hover;
}

// --- choosing and input

void ConstructionComp::setBuilding(const TradeData* trade) {
  data = trade;
  if (m_preview) {
    if (trade) {
      m_preview->setVisible(true);
      m_preview->setSize(Vec2i{1, 1});
      m_preview->setData(trade, 0);
    } else {
      m_preview->setSize(std::nullopt);
      m_preview->setData(nullptr, 0);
    }
  }
  // Without a trade the cursor returns to the body, and storing the pointer position keeps it
  // there until the mouse really moves.
  if (!trade && !lastMousePos) {
    resetTilePos();
    lastMousePos = m_services.pointer ? m_services.pointer() : Vec2{};
  }
  if (m_preview) m_preview->updateVisuals();
}

void ConstructionComp::resetTilePos() {
  // The cursor starts 64 pixels above the body's origin; without a body it stays where it is.
  if (engine::Node2D* b = m_body.get()) tilePos = tileFloor(b->globalPosition() + Vec2{0, -64});
}

void ConstructionComp::setInput(std::string_view name, Vec2i step) {
  if (name == "direction") {
    // Remembering the pointer here hands the cursor to the direction steps: update() would
    // otherwise overwrite tilePos with the tile under the resting mouse.
    lastMousePos = m_services.pointer ? m_services.pointer() : Vec2{};
    tilePos += step;
    if (localPlayerExists()) {
      if (mode() == "constructWeapon") resetToScreen();
      else handleCameraBoundaries(step.toVec2());
    }
  }
  // A cursor on the screen edge refuses every input of the build tool.
  if (localPlayerExists() && mode() == "constructWeapon" && resetToScreen()) play("error");
}

void ConstructionComp::setInput(std::string_view name, bool value) {
  // The clamp also moves a cursor that has left the screen, so this test has an effect even when
  // the input is refused.
  if (localPlayerExists() && mode() == "constructWeapon" && resetToScreen()) {
    play("error");
    return;
  }
  if (name == "place") mouseLeftPressed = value;
  else if (name == "remove") mouseRightPressed = value;
}

void ConstructionComp::unhandledInput(const engine::InputEvent& e) {
  if (e.type != engine::InputEventType::MouseButton) return;
  if (e.button == 1) mouseLeftPressed = e.pressed;
  else if (e.button == 2) mouseRightPressed = e.pressed;
}

// --- the screen and the camera

engine::Rect2i ConstructionComp::screenTiles() const {
  // The view is centred on the body and shifted by the camera offset. Without a viewSize hook the
  // rectangle has no size, and clamping to it pins the cursor to a single tile.
  const Vec2 size = m_services.viewSize ? m_services.viewSize() : Vec2{};
  const Vec2 offset = m_services.cameraOffset ? m_services.cameraOffset() : Vec2{};
  const Vec2 player = m_body.get() ? m_body->globalPosition() : Vec2{};
  const Vec2 topLeft = player - size * 0.5f + offset;
  return {tileFloor(topLeft), tileFloor(size)};
}

bool ConstructionComp::resetToScreen() { return clampToRect(tilePos, screenTiles()); }

// Gives a unit step towards the nearest screen edge. Distances of left 3, right 37, top 10 and
// bottom 12 give {-1, 0}. Ties go right, down, and to the vertical edge over the horizontal one.
Vec2i ConstructionComp::findClosestEdgeDirection(Vec2i tile) const {
  const engine::Rect2i s = screenTiles();
  const int left = tile.x - s.position.x, right = s.position.x + s.size.x - tile.x;
  const int top = tile.y - s.position.y, bottom = s.position.y + s.size.y - tile.y;
  const Vec2i h = left < right ? Vec2i{-1, 0} : Vec2i{1, 0};
  const Vec2i v = top < bottom ? Vec2i{0, -1} : Vec2i{0, 1};
  return std::min(left, right) < std::min(top, bottom) ? h : v;
}

void ConstructionComp::handleCameraBoundaries(Vec2 step) {
  const engine::Rect2i s = screenTiles();
  const Vec2 player = m_body.get() ? m_body->globalPosition() : Vec2{};
  const Vec2i outerPos = tileFloor(player - Vec2{OUTER_HALF, OUTER_HALF});
  const engine::Rect2i outer{outerPos, {OUTER_TILES, OUTER_TILES}};
  // The camera moves only if the step heads for an edge, the cursor is less than edgeDist tiles
  // from it, and the outer square is not yet reached. With the left screen edge at tile 100, tile
  // 103 nudges (99 < 100) but 104 does not.
  const bool nudge = (step.x < 0 && tilePos.x - edgeDist < s.position.x && tilePos.x > outer.position.x) ||
                     (step.y < 0 && tilePos.y - edgeDist < s.position.y && tilePos.y > outer.position.y) ||
                     (step.x > 0 && tilePos.x + edgeDist > s.position.x + s.size.x && tilePos.x < outer.end().x) ||
                     (step.y > 0 && tilePos.y + edgeDist > s.position.y + s.size.y && tilePos.y < outer.end().y);
  if (nudge && m_services.cameraOffset && m_services.setCameraOffset)
    m_services.setCameraOffset(m_services.cameraOffset() + step * float(TS));
  // Runs whether or not the camera moved, so the cursor cannot leave the square around the player.
  clampToRect(tilePos, outer);
}

// --- deletion marks and the hover light

bool ConstructionComp::isOwnPreviewObject(engine::Node* n) const {
  // Walks up through the parents, since an overlap may report a collider deep inside the ghost.
  // Without a preview nothing matches.
  for (engine::Node* p = n; p; p = p->parent())
    if (p == m_preview) return true;
  return false;
}

bool ConstructionComp::handleDeletion(const std::vector<engine::Node*>& overlaps) {
  syncLists();
  const size_t before = m_deleteRefs.size();
  std::vector<engine::Node*> seen;  // an object found by two of its colliders toggles once
  for (engine::Node* n : overlaps) {
    if (!n || isOwnPreviewObject(n)) continue;
    // The overlap may be a collider child, so its parent is tried when the node itself cannot be
    // marked.
    engine::Node* target = dynamic_cast<DeleteMarkable*>(n) ? n : n->parent();
    auto* d = dynamic_cast<DeleteMarkable*>(target);
    if (!d || std::find(seen.begin(), seen.end(), target) != seen.end()) continue;
    seen.push_back(target);
    const bool marked = d->setDeletePhase();
    // Erasing before adding keeps at most one handle per object, whichever way the toggle went.
    std::erase_if(m_deleteRefs, [&](const engine::Ref<engine::Node>& r) { return r.get() == target; });
    if (marked) m_deleteRefs.emplace_back(target);
  }
  const bool changed = m_deleteRefs.size() != before;
  // Matches the raw list's size to the handles so that syncLists() refills it instead of clearing
  // both.
  m_delete.assign(m_deleteRefs.size(), nullptr);
  syncLists();
  return changed;
}

void ConstructionComp::handleShow(const std::vector<engine::Node*>& overlaps) {
  syncLists();
  // Objects marked for deletion keep their material when the cursor moves on; the other hovered
  // ones go back to the default.
  auto isMarked = [this](engine::Node* n) { return std::find(m_delete.begin(), m_delete.end(), n) != m_delete.end(); };
  for (engine::Node* n : m_hover)
    if (!isMarked(n))
      if (auto* h = dynamic_cast<MaterialHighlight*>(n)) h->setMaterialDefault();
  m_hoverRefs.clear();
  for (engine::Node* n : overlaps) {
    if (!n || isOwnPreviewObject(n)) continue;
    engine::Node* target = nullptr;
    if (dynamic_cast<DeleteMarkable*>(n)) target = n;
    else if (n->parent() && dynamic_cast<DeleteMarkable*>(n->parent()) && !isMarked(n->parent())) target = n->parent();
    if (!target) continue;
    // Several colliders of one object would otherwise list it more than once.
    if (std::any_of(m_hoverRefs.begin(), m_hoverRefs.end(), [&](auto& r) { return r.get() == target; })) continue;
    if (auto* h = dynamic_cast<MaterialHighlight*>(target)) h->setMaterialAll(engine::SpriteMaterial::placementHighlight());
    m_hoverRefs.emplace_back(target);
  }
  m_hover.assign(m_hoverRefs.size(), nullptr);
  syncLists();
}

// --- the step

void ConstructionComp::update() {
  if (is_mouseOnHud) {
    if (m_preview) m_preview->setVisible(false);
    return;
  }
  const Record* output = data ? data->getOutput() : nullptr;
  Vec2 pointer = m_services.pointer ? m_services.pointer() : Vec2{};
  // Lets small jitter pass: a move of (3, 1) gives 10 and keeps the cursor held, (3, 2) gives 13
  // and returns it to the mouse. The distance is taken from the stored position, so slow drift
  // adds up.
  if (lastMousePos && (pointer - *lastMousePos).lengthSquared() > 10) lastMousePos.reset();
  const bool scene = hasScene(output);
  const auto* block = dynamic_cast<const BlockData*>(output);
  // Scene builds snap to the nearest tile corner.
  if (scene) pointer += Vec2{TS * 0.5f, TS * 0.5f};
  const bool pad = m_services.lastInputPad && m_services.lastInputPad();
  // After pad input the pointer is used just once, to give the cursor a first tile; from then on
  // the steps move it.
  if (!lastMousePos && (!pad || !resetOnce)) {
    tilePos = tileFloor(pointer);
    resetOnce = true;
    // The camera is pushed only when the pointer has reached a new tile, so a mouse resting near
    // the edge does not keep scrolling. A last tile of {0, 0} counts as not set.
    if (lastMouseChange && *lastMouseChange != Vec2i{0, 0} && *lastMouseChange != tilePos && localPlayerExists())
      handleCameraBoundaries((findClosestEdgeDirection(tilePos) * cameraIncrement).toVec2());
    lastMouseChange = tilePos;
  }
  // This is the answer for the preview's position from before this step; it is asked again after
  // testSetPosition().
  const bool allowed = m_preview && m_preview->isAllowed();
  // Blocks are painted by dragging: a new tile arms the button again.
  if (tilePos != previousTilePos && allowed && block) mouseLeftReady = true;
  // Brings back the ghost that place() hid, once the cursor leaves the tile of the last build.
  if (tilePos != previousTilePos && m_preview && data) m_preview->setVisible(true);
  globalPos = (tilePos * TS).toVec2();
  // prevTilePos follows every cursor move for the signal, while previousTilePos is the tile last
  // built on or marked. They must stay separate.
  if (tilePos != prevTilePos) {
    onTilePosChanged.emit(tilePos);
    prevTilePos = tilePos;
    if ((!data || (!data->out_module.data && !data->out_block.data)) && m_services.overlaps)
      handleShow(m_services.overlaps(globalPos, HOVER_RADIUS));
  }
  std::optional<Vec2> buildPos;
  if (m_preview) buildPos = m_preview->testSetPosition(globalPos, globalPosition());
  // Only block builds are stopped by blocks already on the tile; other outputs rely on the
  // preview's answer.
  const bool blocked = block && m_services.getBlocks && !m_services.getBlocks(tilePos).blocks.empty();
  const bool nowAllowed = m_preview ? m_preview->isAllowed() : true;
  if (mouseLeftPressed && mouseLeftReady && output) {
    if (data->pan == "build_remove_block") {
      removeBlock();
    } else if (!blocked && !nowAllowed) {
      play("error");
      mouseLeftReady = false;
    }
  }
  if (mouseLeftPressed && output && mouseLeftReady && nowAllowed && !blocked) place(output, buildPos, blocked);
  // Releasing the button arms it for the next press, whatever the last one did.
  if (!mouseLeftPressed) mouseLeftReady = true;
}

void ConstructionComp::removeBlock() {
  if (!m_services.getBlocks) return;
  // One block without a build trade stops the whole removal: a block with pan "wall" needs a trade
  // named "build_wall".
  const BlockQueries::Selection sel = m_services.getBlocks(tilePos);
  if (sel.blocks.empty()) return;
  // Only blocks that can be built can be taken away again.
  for (const auto& [tile, b] : sel.blocks)
    if (!b || !m_services.findTrade || !m_services.findTrade("build_" + b->pan)) return;
  if (m_services.flashBlocks) m_services.flashBlocks(sel.blocks, sel.alignments, false);
  play("pick");
  // The flash covers the whole selection, but the change names just the cursor's tile, with a null
  // block.
  if (m_services.setBlocks) m_services.setBlocks(TileBlocks{{tilePos, nullptr}}, {}, {});
}

void ConstructionComp::place(const Record* output, const std::optional<Vec2>& buildPos, bool) {
  // The preview's trade is the one paid for, while data decides below what is done. The visuals
  // are updated after paying, so the ghost shows whether another build can be afforded.
  auto* trade = const_cast<TradeData*>(m_preview ? m_preview->tradeData() : data);
  if (trade && m_state) {
    trade->craftingStart(1, m_state);
    if (m_preview) m_preview->updateVisuals();
  }
  const bool removing = data->out_action == "remove";
  auto hidePreview = [this] {
    if (m_preview) m_preview->setVisible(false);
  };
  if (const auto* module = dynamic_cast<const ModuleData*>(output)) {
    if (engine::Node* slot = m_preview ? m_preview->snapSlot() : nullptr) {
      if (data->pan == "build_remove_module") {
        if (auto* d = dynamic_cast<DeleteMarkable*>(slot)) {
          syncLists();
          const bool marked = d->setDeletePhase();
          std::erase_if(m_deleteRefs, [&](const engine::Ref<engine::Node>& r) { return r.get() == slot; });
          if (marked) m_deleteRefs.emplace_back(slot);
          m_delete.assign(m_deleteRefs.size(), nullptr);
          syncLists();
        }
        play("pick");
      } else {
        if (m_services.installModule) m_services.installModule(slot, module, const_cast<TradeData*>(data));
        if (m_state) m_state->onBuildingBuilt.emit(module, buildPos.value_or(globalPos));
      }
      if (!removing) {
        hidePreview();
        play("repair");
      }
      // Remembering the tile keeps the ghost hidden until the cursor moves on.
      previousTilePos = tilePos;
      mouseLeftReady = false;
    }
  } else if (hasScene(output) && data->pan == "build_remove_machine") {
    // When the number of marks does not change, the button stays armed, so it can be held while
    // the cursor is moved onto a machine.
    if (m_services.overlaps && handleDeletion(m_services.overlaps(globalPos, delete_machine_range))) {
      previousTilePos = tilePos;
      mouseLeftReady = false;
      play("pick");
    }
    return;
  } else if (hasScene(output)) {
    // Uses the position the preview settled on, or the tile's corner if it gave none.
    const Vec2 at = buildPos.value_or(globalPos);
    if (m_services.buildEntity) m_services.buildEntity(*output, at);
    if (!removing) {
      hidePreview();
      play("repair");
      if (m_state) m_state->onBuildingBuilt.emit(output, at);
    }
    previousTilePos = tilePos;
    mouseLeftReady = false;
  } else if (const auto* block = dynamic_cast<const BlockData*>(output); block && data->pan != "build_remove_block") {
    TileBlocks blocks, backs;
    TileAlignments alignments;
    // One output may cover several tiles, so the block itself fills the front, back and alignment
    // maps from the cursor's tile.
    block->getAllBlocks(tilePos, 0, blocks, backs, alignments);
    play("place");
    if (m_services.setBlocks) m_services.setBlocks(blocks, backs, alignments);
    if (!blocks.empty() && m_services.flashBlocks) m_services.flashBlocks(blocks, alignments, true);
    previousTilePos = tilePos;
    mouseLeftReady = false;
    hidePreview();
    if (m_state) m_state->onBuildingBuilt.emit(block, globalPos);
  }
  // The machine deletion branch returns earlier and so gives no flash.
  if (mode() == "constructWeapon" && m_services.toolFlash) m_services.toolFlash();
}

}  // namespace game
