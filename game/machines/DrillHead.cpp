/*
 * Builds a bar, an axle hung on it and two heads hung on the axle, then moves them by shifting
 * local positions, so a step of the bar carries the rest along. process() sweeps the axle, and
 * when a sweep runs out turn() sets the bar's next step and digs once. Without the tile services
 * digging does nothing, while the motion goes on.
 */
#include "game/machines/DrillHead.h"

#include <cmath>

#include "engine/render/AnimatedSprite.h"
#include "engine/render/Sprite.h"
#include "game/content/BlockData.h"
#include "game/content/ImageData.h"

namespace game {

using engine::Vec2;
using engine::Vec2i;

DrillHead::DrillHead(DrillServices services, uint32_t seed)
    : engine::Node2D("DrillHead"), m_services(std::move(services)), m_rng(seed) {
  auto bar = std::make_unique<engine::Sprite>("Bar");
  m_bar = bar.get();
  addChild(std::move(bar));
  auto axel = std::make_unique<engine::Sprite>("Axel");
  m_axel = axel.get();
  m_bar->addChild(std::move(axel));
  const char* names[] = {"Rotating", "Rotating2"};
  for (int i = 0; i < 2; ++i) {
    auto h = std::make_unique<engine::AnimatedSprite>(names[i]);
    h->setPosition(Vec2{0, i == 0 ? -16.f : 16.f});
    m_heads[i] = h.get();
    m_axel->addChild(std::move(h));
  }
}

void DrillHead::applyLooks() {
  // The flag goes up before the lookups, so an image that is not found is not asked for again.
  // Without the findImage service it stays down and a later call can still try.
  if (m_looks || !m_services.findImage) return;
  m_looks = true;
  if (const ImageData* img = m_services.findImage(IMAGE_BAR)) img->applySprite(m_bar);
  if (const ImageData* img = m_services.findImage(IMAGE_AXEL)) img->applySprite(m_axel);
  if (const ImageData* img = m_services.findImage(IMAGE_HEAD); img && img->getTexture()) {
    auto frames = std::make_shared<engine::SpriteFrames>();
    img->addSpriteFrames(*frames);
    frames->setAnimationLoop(img->animationName(), true);
    for (engine::AnimatedSprite* h : m_heads) {
      h->setSpriteFrames(frames);
      h->setCentered(true);
      if (playing) h->play(img->animationName());
    }
  }
}

void DrillHead::enterTree() {
  Node2D::enterTree();
  applyLooks();
  // Once: a chunk that comes back must not lift the bar again.
  if (!m_raised) {
    m_raised = true;
    m_bar->setPosition(m_bar->position() - Vec2{0, RAISE});
  }
}

void DrillHead::setPlaying(bool value) {
  playing = value;
  for (engine::AnimatedSprite* h : m_heads) {
    if (value) h->play();
    else h->stop();
  }
}

Vec2i DrillHead::shaftTop() const {
  const Vec2 p = globalPosition();
  // Floor, not a plain cast, because a cast rounds toward zero: at x -30 the sum is -2, and -2 / 8
  // gives column -1 where a cast would give 0.
  return {int(std::floor((p.x + SHAFT_OFFSET) / TILESIZE)), int(std::floor(p.y / TILESIZE))};
}

bool DrillHead::dig() {
  if (!m_services.blockAt || !m_services.breakTile) return false;
  const Vec2i top = shaftTop();
  for (int d = 0; d < MAX_DEPTH; ++d) {
    const Vec2i t{top.x, top.y + d};
    const BlockData* b = m_services.blockAt(t);
    if (!b || !b->collider) continue;
    if (b->hardness > STRENGTH) return false;  // the shaft ends on rock the rig cannot break
    m_services.breakTile(t, STRENGTH);
    ++tilesBroken;
    return true;
  }
  return false;
}

void DrillHead::turn() {
  bar_move = v_dist * float(bar_move_dir);
  // With hsteps 3 the bar goes three steps up, then three down. A sweep of 95 lets the bar cover
  // about 47 at half speed, so a step of 20 is finished before the next turn sets bar_move anew.
  if (++bar_move_count >= hsteps) {
    bar_move_count = 0;
    bar_move_dir = -bar_move_dir;
  }
  dig();
}

void DrillHead::process(double delta) {
  if (!playing) return;
  const float s = float(speed * delta);
  const float half = s / 2;
  if (bar_move > 0) {
    const float step = std::min(half, bar_move);
    m_bar->setPosition(m_bar->position() - Vec2{0, step});
    bar_move -= step;
  } else if (bar_move < 0) {
    const float step = std::min(half, -bar_move);
    m_bar->setPosition(m_bar->position() + Vec2{0, step});
    bar_move += step;
  }
  // The sign of axel_move is the direction and its size the distance left. It starts at 1, so the
  // first turn and the first dig come almost at once.
  if (axel_move > 0) {
    m_axel->setPosition(m_axel->position() - Vec2{s, 0});
    axel_move -= s;
    if (axel_move <= 0) {
      axel_move = -h_dist;
      turn();
    }
  } else {
    m_axel->setPosition(m_axel->position() + Vec2{s, 0});
    axel_move += s;
    if (axel_move >= 0) {
      axel_move = h_dist;
      turn();
    }
  }
  dust_time += delta;
  if (dust_time > DUST_PERIOD) {
    // Subtracting the period instead of clearing keeps the remainder, so uneven frames do not slow
    // the dust.
    dust_time -= DUST_PERIOD;
    if (m_services.dust) {
      std::uniform_real_distribution<float> u(0.f, 1.f);
      const Vec2 at = m_axel->globalPosition();
      for (const Vec2 off : {Vec2{0, 16}, Vec2{0, -16}}) {
        const float a = u(m_rng), b = u(m_rng);
        m_services.dust(at + off, Vec2{a * 2 - 1, b * 2 - 1} * DUST_SPEED);
      }
    }
  }
}

}  // namespace game
