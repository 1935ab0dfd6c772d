/*
 * Shows a ghost of what a trade would place and decides whether the spot is allowed. setData()
 * picks the pictures and guides by the kind of output, then testSetPosition() moves the ghost with
 * the cursor: blocks follow it, modules jump to a slot, other outputs drop to the ground below.
 * The verdict goes through setAllowed(), which tints the ghost and sets the colour draw() uses for
 * its lines. Positions passed in are global, and `parentOffset` is subtracted to get the local
 * one.
 */
#include "game/machines/PlacementPreview.h"

#include <cmath>
#include <limits>

#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Canvas.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteMaterial.h"
#include "game/content/ConstructData.h"
#include "game/content/ImageData.h"
#include "game/content/MachineData.h"
#include "game/content/ModuleData.h"
#include "game/content/TradeData.h"
#include "game/machines/Machine.h"
#include "game/machines/Slot.h"
#include "game/world/ChunkCoords.h"

namespace game {

using engine::Vec2;

namespace {

constexpr float TS = float(chunkcoords::TILESIZE);

// The offset makes the image's origin land on the node: a rect starting at x 32 with its origin at
// 40 gives -8. It is written only when a picture is returned.
engine::TextureRegion pictureOf(const ImageData* img, Vec2& offset) {
  if (!img) return {};
  engine::TexturePtr t = img->getTexture();
  if (!t) return {};
  offset = img->rect.position - img->origin;
  return {t, img->rectRegion()};
}

}  // namespace

PlacementPreview::PlacementPreview(PlacementPreviewServices services)
    : ConstructionPreview("PlacementPreview"), m_services(std::move(services)) {
  m_entities = makeChild<engine::Node2D>("Entities");
  setVisible(false);
}

// Null unless the latest snapModule() found a slot; setData() clears it as well.
engine::Node* PlacementPreview::snapSlot() const { return snapSlotPtr; }

bool PlacementPreview::removing() const { return m_trade && m_trade->out_action == "remove"; }

// Without a trade or a price service, nothing stands in the way.
bool PlacementPreview::affordable() const {
  return !m_trade || !m_services.canAfford || m_services.canAfford(*m_trade);
}

// Takes a size in tiles. An empty size hides the preview, and either way the old pictures and
// footprint go, while a newly set boundary stays.
void PlacementPreview::setSize(std::optional<engine::Vec2i> size) {
  setVisible(size.has_value());
  if (size) boundary = engine::Rect2{{0, 0}, size->toVec2() * TS};
  clear();
}

void PlacementPreview::clear() {
  for (const auto& c : m_entities->children()) c->queueFree();
  // Freed at the end of the frame; taken out of the drawing now.
  for (const auto& c : m_entities->children())
    if (auto* ci = dynamic_cast<engine::CanvasItem*>(c.get())) ci->setVisible(false);
  // Belongs to the pictures being dropped, so a new footprint must be set after clear(), as
  // setData() does.
  footprint.reset();
}

// Drawn from its top left corner, not its centre, so that `offset` places the corner relative to
// the node.
engine::Sprite* PlacementPreview::addPicture(const engine::TextureRegion& picture, Vec2 offset, bool highlight) {
  auto* s = m_entities->makeChild<engine::Sprite>("Preview");
  s->setTexture(picture.texture);
  s->setCentered(false);
  s->setRegionEnabled(true);
  s->setRegionRect(engine::Rect2{picture.region.position.toVec2(), picture.region.size.toVec2()});
  s->setOffset(offset);
  if (highlight) s->setMaterial(engine::SpriteMaterial::placementHighlight());
  return s;
}

void PlacementPreview::setData(const TradeData* trade, int) {
  // Null forgets only the output, which makes testSetPosition() hand positions back unchanged.
  if (!trade) {
    data = nullptr;
    return;
  }
  const Record* output = trade->getOutput();
  data = output;
  // Guides and snap targets of the previous trade are dropped before the new kind of output sets
  // its own.
  markerShown = false;
  boundary.reset();
  snapSlotPtr = nullptr;
  snapMachine = nullptr;
  if (!output) {
    setSize(std::nullopt);
    return;
  }
  clear();
  Vec2 offset;
  if (trade->out_action == "remove" && trade->hasIcon() && !dynamic_cast<const BlockData*>(output)) {
    // A removal tool shows its own card picture, not a ghost of what it removes.
    markerShown = true;
    addPicture(trade->getPrevewTexture(), {-8, -16}, false);
  } else if (dynamic_cast<const BlockData*>(output)) {
    // A block is outlined by its tile and has no marker; the other kinds show the marker instead.
    boundary = engine::Rect2{{0, 0}, {TS, TS}};
    if (engine::TextureRegion pic = trade->getPrevewTexture()) {
      engine::Sprite* s = addPicture(pic, {}, false);
      // Icons may be larger than a tile; the ghost is one tile.
      if (pic.region.size.x > 0 && pic.region.size.y > 0)
        s->setScale({TS / float(pic.region.size.x), TS / float(pic.region.size.y)});
    }
  } else if (const auto* md = dynamic_cast<const MachineData*>(output)) {
    markerShown = true;
    if (engine::TextureRegion pic = pictureOf(md->image.data, offset)) addPicture(pic, offset, true);
    const engine::Vec2i half = md->colliderHalfExtents(true);
    // Stands on the node's position and ends one pixel above it, so the ground itself does not
    // count as an overlap. Half extents of 8 by 8 give a box from (-8, -17) to (8, -1).
    footprint = engine::Rect2{{-float(half.x), -float(half.y * 2) - 1}, {float(half.x * 2), float(half.y * 2)}};
  } else if (const auto* cd = dynamic_cast<const ConstructData*>(output)) {
    markerShown = true;
    if (engine::TextureRegion pic = pictureOf(cd->image.data, offset)) addPicture(pic, offset, true);
  } else if (const auto* mod = dynamic_cast<const ModuleData*>(output)) {
    markerShown = true;
    // The highlight is left off for the tool that removes modules.
    if (engine::TextureRegion pic = pictureOf(mod->image.data, offset))
      addPicture(pic, offset, mod->pan != "remove_module");
  }
  m_trade = trade;
}

// Weighs the price alone; testSetPosition() also considers ground and overlap.
void PlacementPreview::updateVisuals() { setAllowed(affordable()); }

void PlacementPreview::setAllowed(bool value) {
  // Removal is never refused or tinted here, even when snapModule() passes false; a null
  // snapSlot() is then the sign that there is no target.
  if (removing()) {
    m_allowed = true;
    m_entities->setModulate({1, 1, 1, 1});
    return;
  }
  // Captured once, before the deny colour is first applied, because reading it later could pick up
  // that tint as the normal one.
  if (!allowColor) allowColor = m_entities->modulate();
  m_allowed = value;
  m_entities->setModulate(value ? *allowColor : denyColor);
}

std::optional<Vec2> PlacementPreview::testSetPosition(Vec2 pos, Vec2 parentOffset) {
  if (!data) return pos;
  // The cursor position is returned unchanged; the slot found is read through snapSlot().
  if (dynamic_cast<const ModuleData*>(data)) {
    snapModule(pos, parentOffset);
    return pos;
  }
  if (dynamic_cast<const BlockData*>(data)) {
    // The tint is left alone, and the empty result means that no position was settled for a block.
    setPosition(pos - parentOffset);
    return std::nullopt;
  }
  bool allowed = affordable();
  const auto* cd = dynamic_cast<const ConstructData*>(data);
  // Only whether this is above 0 matters here: it switches the ground search on, while
  // GROUND_SEARCH sets how far down the ray goes.
  const int snap = cd ? cd->placement_snap_distance : DEFAULT_SNAP;
  if (snap > 0) {
    engine::PhysicsWorld* world = m_services.physics ? m_services.physics() : nullptr;
    const engine::PhysicsHit hit =
        world ? world->intersectRay(pos, pos + Vec2{0, GROUND_SEARCH}, GROUND_MASK) : engine::PhysicsHit{};
    if (hit) {
      const Vec2 diff = hit.position - pos;
      // From here on `pos` is the ground point, which the overlap test and the caller both
      // receive. With the cursor at y 100 and ground at 130, the line and the marker start 30
      // above the ghost, back at the cursor.
      pos = hit.position;
      // A ground line from the cursor down to where the entity stands.
      boundary = engine::Rect2{{-1, -diff.y}, {2, diff.y}};
      markerPos = {0, -diff.y};
    } else {
      boundary.reset();
      markerPos = {};
      // No ground in reach, or no physics world, refuses the spot while the ghost stays at the
      // cursor.
      allowed = false;
    }
  }
  setPosition(pos - parentOffset);
  // The footprint is relative to the node, so the global position is added before asking. Only
  // machines set one.
  if (footprint && m_services.overlapsSomething &&
      m_services.overlapsSomething(engine::Rect2{footprint->position + pos, footprint->size}))
    allowed = false;
  setAllowed(allowed);
  return pos;
}

void PlacementPreview::snapModule(Vec2 pos, Vec2 parentOffset) {
  const auto* mod = static_cast<const ModuleData*>(data);
  // Searched afresh on each call, so a slot that has gone out of reach is not kept.
  snapSlotPtr = nullptr;
  snapMachine = nullptr;
  double best = std::numeric_limits<double>::infinity();
  const bool remove = removing();
  if (m_services.entitiesInRadius)
    for (engine::Node* n : m_services.entitiesInRadius(pos, float(mod->placement_snap_distance))) {
      auto* machine = dynamic_cast<Machine*>(n);
      if (!machine) continue;
      const MachineData* md = machine->record();
      // Machines in "store" mode take part only for drone modules.
      if (md && md->mode == "store" && mod->type != "drone") continue;
      for (Slot* slot : machine->slots) {
        // Removing looks for filled slots, placing for empty ones.
        if (!slot || (slot->module != nullptr) != remove) continue;
        const Vec2 at = machine->globalPosition() + slot->position();
        const double d = (at - pos).length();
        // Distance is measured to the slot, not the machine, so the nearest slot wins across
        // neighbouring machines. On a tie the first one found stays.
        if (d < best) {
          best = d;
          snapSlotPtr = slot;
          snapMachine = machine;
        }
      }
    }
  markerPos = {};
  if (snapSlotPtr) {
    const Vec2 slotPos = snapSlotPtr->position();
    Vec2 offset = MODULE_OFFSET;
    // Slots left of the machine's centre use their own x offset, and those on the right mirror the
    // picture below.
    if (slotPos.x < 0) offset.x = MODULE_OFFSET_LEFT_X;
    for (const auto& c : m_entities->children())
      if (auto* s = dynamic_cast<engine::Sprite*>(c.get())) s->setFlipH(slotPos.x > 0);
    // Keeps the marker at the cursor while the ghost jumps: with the cursor at (100, 50) and the
    // ghost at (110, 46), it is drawn at (-10, 4).
    markerPos = pos - (snapMachine->globalPosition() + slotPos + offset);
    setPosition(snapMachine->globalPosition() + slotPos + offset - parentOffset);
    setAllowed(affordable());
  } else {
    setPosition(pos - parentOffset);
    // No fitting slot: the ghost follows the cursor and is refused, unless removing.
    setAllowed(false);
  }
}

void PlacementPreview::draw(engine::Canvas& canvas) {
  const engine::Color line = m_allowed ? engine::Color{0.6f, 1, 0.6f, 0.8f} : engine::Color{1, 0.4f, 0.35f, 0.8f};
  if (boundary) {
    // A width of 2 or less means the ground line from testSetPosition(), which is filled; anything
    // wider is outlined.
    if (boundary->size.x <= 2) canvas.fillRect(*boundary, line);
    else canvas.drawRect(*boundary, line, 1);
  }
  if (markerShown) {
    // Two bars, 5 by 1 and 1 by 5, form a plus sign.
    canvas.fillRect({markerPos + Vec2{-2, -0.5f}, {5, 1}}, line);
    canvas.fillRect({markerPos + Vec2{-0.5f, -2}, {1, 5}}, line);
  }
}

}  // namespace game
