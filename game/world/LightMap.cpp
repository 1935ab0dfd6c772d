/*
 * Keeps a small set of fading lights and adds them over the finished scene. Requests fill the
 * slots, updateLights ages them and copies each occupied one into m_drawn, and draw reads m_drawn
 * alone, so a new light shows only after the next update. The slot index ties both arrays
 * together. Drawing goes through two off-screen targets, first the surfaces and then the lights
 * multiplied by them.
 */
#include "game/world/LightMap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneTree.h"
#include "engine/render/Canvas.h"
#include "game/world/SubtreeDraw.h"

namespace game {


LightMap::LightMap() : engine::Node2D("LightMap"), m_blob(BackgroundLight::makeBlob(64)) {}

int LightMap::onSetLightSource(engine::Vec2 pos, engine::Color color, float size, float ttl, int slot) {
  Slot fresh{pos, color, size, ttl, {}};
  if (slot >= 0 && slot < int(lightsources.size())) {
    // The old glow has to go first: the assignment below overwrites the slot's only reference to
    // it, and the node would stay under the back surface.
    if (lightsources[size_t(slot)]) removeBackground(*lightsources[size_t(slot)]);
    lightsources[size_t(slot)] = fresh;
    return slot;
  }
  for (size_t i = 0; i < lightsources.size(); ++i)
    if (!lightsources[i]) {
      lightsources[i] = fresh;
      return int(i);
    }
  // This cap also keeps the index within m_drawn, which updateLights uses without a bounds check.
  if (lightsources.size() < size_t(MAX_SLOTS)) {
    lightsources.push_back(fresh);
    return int(lightsources.size()) - 1;
  }
  return -1;
}

void LightMap::removeBackground(Slot& s) {
  if (BackgroundLight* b = s.background.get()) b->queueFree();
  s.background.reset();
}

void LightMap::updateLights(double delta) {
  for (size_t n = 0; n < lightsources.size(); ++n) {
    auto& opt = lightsources[n];
    if (!opt) continue;
    Slot& s = *opt;
    s.ttl = float(s.ttl - delta);
    // Full strength down to 0.25 s left, then linear: 0.1 s left gives 0.4.
    const float fade = std::clamp(4.f * s.ttl, 0.f, 1.f);
    // The glow is made on the first update that finds a back node; until then the light works
    // without one and this is tried again.
    if (!s.background.get())
      if (engine::Node* back = m_back.get())
        s.background = static_cast<BackgroundLight*>(back->addChild(std::make_unique<BackgroundLight>(m_blob)));
    if (BackgroundLight* b = s.background.get()) {
      b->setScale({s.size / 200.f, s.size / 200.f});
      b->setPosition(s.pos);
      b->setColor({s.color.r, s.color.g, s.color.b, 0.3f * fade});
    }
    // Written before the expiry test, so a light that ends leaves alpha 0 here and draw skips it.
    // Later updates pass over the freed slot and leave this entry alone.
    m_drawn[n] = {s.pos, {s.color.r, s.color.g, s.color.b, fade}, s.size};
    if (s.ttl <= 0) {
      removeBackground(s);
      opt.reset();
    }
  }
}

void LightMap::resetLights() {
  for (Drawn& d : m_drawn) d.color = {0, 0, 0, 0};
}

engine::Color LightMap::drawnColor(int n) const {
  return n >= 0 && n < MAX_SLOTS ? m_drawn[n].color : engine::Color{0, 0, 0, 0};
}

void LightMap::drawLitRoots(engine::Canvas& canvas, const engine::Transform2D& world) {
  std::vector<engine::Node*> roots;
  for (auto& ref : m_litRoots) {
    engine::Node* root = ref.get();
    auto* ci = dynamic_cast<engine::CanvasItem*>(root);
    // A root that is no CanvasItem has no visibility to ask for and counts as visible.
    if (root && root->isInsideTree() && (!ci || ci->isVisibleInTree())) roots.push_back(root);
  }
  drawSubtree(canvas, gatherSubtree(roots, world));
}

void LightMap::draw(engine::Canvas& canvas) {
  if (!canvas.hasRenderer() || !tree()) return;
  const engine::Vec2 view = tree()->viewportSize();
  const engine::Transform2D world = tree()->canvasTransform();
  const float scale = world.getScale().x;
  // Only the part of the view the lights reach is worked on.
  float x0 = view.x, y0 = view.y, x1 = 0, y1 = 0;
  // The box starts inside out, so with no light in a 640 wide view ax0 is 640 and ax1 is 0, and
  // the test below returns before either target is touched.
  for (const Drawn& d : m_drawn) {
    if (d.color.a <= 0 || d.size <= 0) continue;
    const float radius = d.size * 0.5f * scale;
    const engine::Vec2 c = world.xform(d.pos);
    x0 = std::min(x0, c.x - radius), y0 = std::min(y0, c.y - radius);
    x1 = std::max(x1, c.x + radius), y1 = std::max(y1, c.y + radius);
  }
  const int ax0 = std::max(0, int(std::floor(x0))), ay0 = std::max(0, int(std::floor(y0)));
  const int ax1 = std::min(int(std::ceil(view.x)), int(std::ceil(x1)));
  const int ay1 = std::min(int(std::ceil(view.y)), int(std::ceil(y1)));
  if (ax1 <= ax0 || ay1 <= ay0) return;
  const engine::Rect2i area{ax0, ay0, ax1 - ax0, ay1 - ay0};
  const engine::Rect2 part{float(area.position.x), float(area.position.y), float(area.size.x), float(area.size.y)};
  const engine::Vec2i size{int(std::ceil(view.x)), int(std::ceil(view.y))};

  // The lit surfaces as they look, on transparent black.
  if (!m_mask.begin(canvas, size)) return;
  m_mask.setClip(area);
  m_mask.clear(area, {0, 0, 0, 0});
  drawLitRoots(canvas, world);
  m_mask.end();

  // The light map: the lights summed on black.
  if (!m_light.begin(canvas, size)) return;
  m_light.setClip(area);
  m_light.clear(area, {0, 0, 0, 1});
  // The light positions below are already in view pixels through world.xform, so a transform left
  // on the canvas would apply twice.
  canvas.setTransform({});
  canvas.setModulate({});
  const engine::Rect2 src{0, 0, float(m_blob->width()), float(m_blob->height())};
  for (const Drawn& d : m_drawn) {
    if (d.color.a <= 0 || d.size <= 0) continue;
    const float radius = d.size * 0.5f * scale;
    const engine::Vec2 c = world.xform(d.pos);
    // The fade goes into the colour, as alpha stays 1: at strength 0.4 a full channel adds 0.9 *
    // 0.4 = 0.36.
    const float k = INTENSITY * d.color.a;
    canvas.drawTextureBlended(*m_blob, src, {c - engine::Vec2{radius, radius}, {2 * radius, 2 * radius}},
                              engine::BlendMode::Add, {d.color.r * k, d.color.g * k, d.color.b * k, 1});
  }
  // Light times the surfaces' own colours; nothing where no surface is.
  m_mask.draw(canvas, part, part, engine::BlendMode::Multiply);
  m_light.end();

  m_light.draw(canvas, part, part, engine::BlendMode::Add);
}

}  // namespace game
