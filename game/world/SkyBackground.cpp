/*
 * Turns one clock into the look of the whole sky. Each frame process() picks the game clock or a
 * fixed time of day, and updateTime() makes from it a keyframe phase, the sky colour and its
 * tints, the star fade and the ridge drift. follow() then places the layers from the tree's canvas
 * transform and skips those hidden behind another. It has to run last, because placing a layer
 * uses the drift set just before.
 */
#include "game/world/SkyBackground.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "game/content/Collections.h"
#include "game/content/ImageData.h"
#include "game/content/MediaCaptureData.h"
#include "game/session/Globals.h"
#include "game/world/SkyLayer.h"
#include "game/world/SkyStars.h"

namespace game {

using engine::Color;
using engine::Vec2;

namespace {

engine::TextureRegion picture(const Collections& c, std::string_view name) {
  const ImageData* img = c.find<ImageData>(name);
  engine::TextureRegion r = img ? img->getAtlas() : engine::TextureRegion{};
  if (!r) engine::Log::warn("Sky: no picture \"" + std::string(name) + "\"; that part of the sky is left out");
  return r;
}

Color shifted(Color c, float dr, float dg, float db) {
  return {std::clamp(c.r + dr, 0.f, 1.f), std::clamp(c.g + dg, 0.f, 1.f), std::clamp(c.b + db, 0.f, 1.f), c.a};
}

}  // namespace

SkyBackground::Pictures SkyBackground::picturesFrom(const Collections& c) {
  return {picture(c, "sky_far"),       picture(c, "sky_layer1"), picture(c, "sky_layer2"), picture(c, "clouds"),
          picture(c, "moon"),          picture(c, "stars_twinkle"), picture(c, "star_small"), picture(c, "star_pixel")};
}

SkyBackground::SkyBackground(Deps deps)
    : engine::CanvasLayer("ParallaxBackground", LAYER),
      m_globals(deps.globals),
      m_setClearColor(std::move(deps.setClearColor)),
      m_mediaCapture(deps.mediaCapture) {
  colors = {
      Color::rgba8(0x74, 0xb4, 0xec),  // 0 day
      Color::rgba8(0xe8, 0x9c, 0x62),  // 1 afternoon into sunset
      Color::rgba8(0x3c, 0x2c, 0x6a),  // 2 dusk
      Color::rgba8(0x0e, 0x12, 0x34),  // 3 midnight
      Color::rgba8(0xd0, 0x7c, 0x78),  // 4 dawn
      Color::rgba8(0x9c, 0xcc, 0xf0),  // 5 morning
  };
  Pictures& p = deps.pictures;
  // Back to front; the scroll rates grow toward the viewer.
  m_stars = makeChild<SkyStars>(p.star, p.starSmall, p.starPixel);
  m_stars->motionScale = {0.005f, 0.005f};
  m_stars->baseOffset = {0, -300};
  m_moon = makeChild<SkyLayer>("Moon", p.moon);
  m_moon->repeatX = false;
  m_moon->motionScale = {0.01f, 0.01f};
  m_moon->baseOffset = {150, -125};
  m_far = makeChild<SkyLayer>("Far", p.far);
  m_far->motionScale = {0.05f, 0.02f};
  m_far->baseOffset = {0, -80};
  m_far->fillBelow = true;
  m_layer1 = makeChild<SkyLayer>("Layer1", p.layer1);
  m_layer1->motionScale = {0.1f, 0.04f};
  m_layer1->baseOffset = {0, -90};
  m_layer1->fillBelow = true;
  m_layer2 = makeChild<SkyLayer>("Layer2", p.layer2);
  m_layer2->motionScale = {0.2f, 0.06f};
  m_layer2->baseOffset = {0, -80};
  m_layer2->fillBelow = true;
  m_clouds = makeChild<SkyLayer>("Clouds", p.clouds);
  m_clouds->motionScale = {0.08f, 0.03f};
  m_clouds->baseOffset = {0, -150};

  // The far layer's pictures are light greys made to take the sky's tint.
  m_far->setModulate({1, 1, 1, 1});
  m_starTint = m_stars->modulate();
}

SkyBackground::~SkyBackground() = default;

void SkyBackground::enterTree() {
  m_globals.parallaxBackground = this;
  // The hook is taken only when it is free, and m_ownsSkyHook records that, so exitTree() never
  // clears a function another object had installed first.
  if (m_mediaCapture && !m_mediaCapture->updateSkyTime) {
    // Below 0 the sky follows the clock again from the next frame; as a fraction it would
    // flash an unrelated phase for one frame.
    m_mediaCapture->updateSkyTime = [this](double fraction) {
      if (fraction >= 0) updateTime(fraction, true);
    };
    m_ownsSkyHook = true;
  }
}

void SkyBackground::exitTree() {
  // Another sky may have registered itself by now, and its pointer has to survive this one
  // leaving.
  if (m_globals.parallaxBackground.get() == this) m_globals.parallaxBackground = nullptr;
  if (m_ownsSkyHook && m_mediaCapture) m_mediaCapture->updateSkyTime = nullptr;
  m_ownsSkyHook = false;
  // The scenes after the game (menu, editor) expect the black they started with.
  if (m_setClearColor) m_setClearColor({0, 0, 0, 1});
}

void SkyBackground::process(double) {
  const size_t n = colors.size();
  const double fixed = engine::json::as<double>(m_globals.services.mediaCaptureOr("time_of_day", -0.1)).value_or(-0.1);
  // A fixed time is turned back into seconds, so both cases take the same path: with six keyframes
  // 0.5 becomes 0.5 * 6 / 0.02 = 150 s. A negative value means the clock runs.
  const double time = fixed >= 0 ? fixed * double(n) / CYCLE_SPEED : m_globals.timeSinceStart;
  const bool shown = engine::json::as<bool>(m_globals.services.mediaCaptureOr("show_background", true)).value_or(true);
  // This has to come before updateTime(), which hides the stars outside the night but never shows
  // them again.
  for (engine::CanvasItem* item : std::initializer_list<engine::CanvasItem*>{m_stars, m_moon, m_far, m_layer1, m_layer2, m_clouds})
    item->setVisible(shown);
  updateTime(time, false);
  follow();
}

void SkyBackground::updateTime(double time, bool normalized) {
  const size_t n = colors.size();
  // The list is public and may be emptied; going on would take a remainder by zero and index an
  // empty vector.
  if (n == 0) {
    m_stars->hide();
    return;
  }
  if (normalized) time *= double(n) / CYCLE_SPEED;
  // At 100 s this is 100 * 0.02 + 2.7 = 4.7, so the sky is 0.7 of the way from keyframe 4 to 5.
  // fmod keeps the sign of a negative time, hence the step up below.
  double d = std::fmod(time * CYCLE_SPEED + PHASE_OFFSET, double(n));
  if (d < 0) d += double(n);
  if (!(d >= 0 && d < double(n))) d = 0;  // a non-finite clock, or -tiny + n rounding up to n
  m_phase = d;
  const size_t a = size_t(std::floor(d)) % n;
  const size_t b = a + 1 >= n ? 0 : a + 1;
  applyColor(colors[a].lerp(colors[b], float(d - std::floor(d))));

  if (d > 2 && d < 4) {
    // Rises from 0 to 1 between phases 2 and 3 and falls back by 4: 2.25 gives 0.25, 3 gives 1,
    // 3.75 gives 1 - 0.75 = 0.25.
    const double fade = std::clamp(d - 2, 0.0, 1.0) - std::clamp(d - 3, 0.0, 1.0);
    Color tint = m_starTint;
    tint.a = float(m_starTint.a * fade);
    m_stars->setModulate(tint);
  } else {
    m_stars->hide();
  }
  // The drift takes the unwrapped time, so the ridges do not jump when the colour cycle starts
  // over. At rates 0.1 and 0.2 they move 0.7 and 1.4 pixels a second.
  m_layer1->setDrift(time * m_layer1->motionScale.x * 7);
  m_layer2->setDrift(time * m_layer2->motionScale.x * 7);
}

void SkyBackground::applyColor(Color c) {
  m_skyColor = c;
  if (m_setClearColor) m_setClearColor(c);
  m_far->setModulate(shifted(c, -17 / 255.f, -17 / 255.f, -11 / 255.f));
  const Color light = shifted(c, 25 / 255.f, 20 / 255.f, 15 / 255.f);
  m_clouds->setModulate(light);
  m_moon->setModulate(light);
}

void SkyBackground::follow() {
  engine::SceneTree* t = tree();
  if (!t) return;
  const engine::Transform2D& xf = t->canvasTransform();
  const float scale = std::max(1e-6f, xf.getScale().x);
  const Vec2 view = t->viewportSize();
  // The world point at the middle of the view.
  const Vec2 centre = (view * 0.5f - xf.origin) / scale;
  m_stars->follow(centre, view);
  for (SkyLayer* l : {m_moon, m_far, m_layer1, m_layer2, m_clouds}) l->follow(centre, view);
  // Deep underground a ridge's fill covers the whole view: nothing behind it can show, so
  // the layers behind it are skipped.
  bool covered = false;
  // Front to back, the reverse of the drawing order. Each layer is told about those in front of it
  // before its own cover counts, so the covering layer itself is still drawn.
  for (SkyLayer* l : {m_clouds, m_layer2, m_layer1, m_far, m_moon}) {
    l->setCovered(covered);
    covered = covered || l->coversView();
  }
  m_stars->setCovered(covered);
}

}  // namespace game
