/*
 * Fills a bag from its owner's items and hands them back over several physics frames. init moves
 * state to 1, the owner's touch to 2, and finish back to 0 before the node is freed. Items return
 * through the owner's onAddItem signal, so the bag never writes the inventory itself.
 */
#include "game/player/BackPack.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Canvas.h"
#include "game/player/Player.h"
#include "game/player/PlayerStateComp.h"
#include "game/session/Globals.h"

namespace game {

void BackPack::init(engine::Vec2 worldpos, Player& owner, int n, int lostShare) {
  setGlobalPosition(worldpos);
  player = &owner;
  number = n;
  // Each step of lostShare takes a quarter: with 1, 10 items leave ceil(7.5) = 8 in the bag.
  const double kept = 1.0 - std::clamp(lostShare, 0, 4) * 0.25;
  items.clear();
  for (const auto& [block, count] : owner.state().items)
    if (block && count > 0) items.emplace_back(block, int(std::ceil(count * kept)));
  const bool local = owner.isLocalPlayer();
  setVisible(local);
  if (local) owner.globals().onAddDirectionMarker.emit(markerId(), worldpos, MARKER_BAG, -1, false);
  state = 1;
}

int BackPack::heldCount() const {
  int n = 0;
  for (const auto& [b, c] : items) n += c;
  return n;
}

// The comparisons are strict, so boxes that merely share an edge do not touch.
bool BackPack::ownerTouches() const {
  Player* p = player.get();
  if (!p || !p->isAlive()) return false;
  const engine::Rect2 body = p->shape().bounds(p->globalPosition());
  const engine::Vec2 c = globalPosition();
  const engine::Rect2 bag{c - engine::Vec2{HALF_SIZE, HALF_SIZE}, {2 * HALF_SIZE, 2 * HALF_SIZE}};
  return body.position.x < bag.end().x && bag.position.x < body.end().x && body.position.y < bag.end().y &&
         bag.position.y < body.end().y;
}

void BackPack::physicsProcess(double) {
  Player* p = player.get();
  // With the owner gone nobody can collect the items, so the bag goes too.
  if (!p) {
    if (!isQueuedForDeletion()) queueFree();
    return;
  }
  if (state == 1) {
    if (ownerTouches()) {
      if (p->services().playSound) p->services().playSound("bag_pickup", globalPosition(), 0);
      setVisible(false);
      state = 2;
    }
    return;
  }
  if (state != 2) return;
  const double now = p->now();
  if (!(now > nextPickTime)) return;
  nextPickTime = now + PICK_PERIOD;
  int sum = 0;
  for (auto& [block, held] : items) {
    if (held <= 0) continue;
    // Rounding up lets the last item leave: 5 held gives 3, 1, 1. The round after that finds
    // nothing, and sum == 0 ends the bag.
    const int n = int(std::ceil(held * 0.5));
    held -= n;
    p->state().onAddItem.emit(block, n);
    sum += n;
  }
  if (sum == 0) finish();
}

void BackPack::finish() {
  Player* p = player.get();
  // State 0 keeps physicsProcess idle until the queued deletion happens.
  state = 0;
  if (p) {
    auto& bags = p->backPacks;
    bags.erase(std::remove_if(bags.begin(), bags.end(), [this](const engine::Ref<BackPack>& b) { return b.get() == this; }),
               bags.end());
    p->globals().onRemoveDirectionMarker.emit(markerId());
  }
  if (!isQueuedForDeletion()) queueFree();
}

void BackPack::draw(engine::Canvas& canvas) {
  // A plain bag until it has a picture of its own.
  canvas.drawRect({{-4, -4}, {8, 8}}, engine::Color{0.45f, 0.3f, 0.15f, 1});
  canvas.drawRect({{-2, -6}, {4, 2}}, engine::Color{0.3f, 0.2f, 0.1f, 1});
}

}  // namespace game
