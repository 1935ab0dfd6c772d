/*
 * Keeps a tail segment a fixed path length behind its parent by storing the parent's recent steps
 * in diffs. difflength is the sum of their lengths and has to change with every piece added or
 * cut.
 */
#include "game/enemies/EnemyTail.h"

#include <algorithm>

#include "game/content/ImageData.h"
#include "game/enemies/HitFlash.h"

namespace game {

using engine::Vec2;

void EnemyTail::setData(const EnemyData::enemyTailData& tail) {
  data = &tail;
  radius = std::max(0.0, tail.radius);
  if (tail.image.data) tail.image.data->applySprite(this);
  setMaterial(ownFlashMaterial(material()));
  setPosition(tail.location);
}

void EnemyTail::updateBlink(double amount) { setFlash(material().get(), amount); }

void EnemyTail::follow() {
  const Vec2 now = globalPosition();
  if (lastPosition) {
    const Vec2 diff = *lastPosition - now;
    const float len = diff.length();
    if (len > 0.01f) {
      // Undoes the movement inherited from the parent, leaving the segment where it was last
      // frame.
      setPosition(position() + diff);
      difflength += len;
      diffs.push_front(diff);
      while (difflength > radius && !diffs.empty()) {
        const Vec2 p = diffs.back();
        diffs.pop_back();
        const double plen = p.length();
        const double excess = difflength - radius;
        if (plen > excess) {
          // Pieces point backwards, so subtracting moves forward. With radius 6 and a length of 8,
          // the oldest piece, 5 long, gives up 2 and keeps 3.
          const Vec2 part = p.normalized() * float(excess);
          setPosition(position() - part);
          diffs.push_back(p - part);
          difflength = radius;
          break;
        }
        setPosition(position() - p);
        difflength -= plen;
      }
    }
  }
  // Read again after the moves, so the segment's own step is not taken for the parent's next
  // frame.
  lastPosition = globalPosition();
}

}  // namespace game
