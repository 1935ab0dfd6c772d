#pragma once
// The scenery behind the tile world: a sky colour running through a day-and-night cycle of
// colour keyframes, a star field that fades in at night, a moon, far scenery, two ridges
// that drift sideways with time and a cloud layer, each scrolling at its own rate as the
// view moves. A canvas layer below the world's, so everything it draws is in screen
// pixels and lies behind the tiles; the sky colour itself is the window's clear colour.
//
// It registers as `parallaxBackground` of Globals while in the tree, and offers the
// media-capture options its `updateTime` so a fixed time of day shows at once.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/CanvasItem.h"
#include "engine/render/Texture.h"

namespace game {

class Collections;
class Globals;
class MediaCaptureData;
class SkyLayer;
class SkyStars;

class SkyBackground : public engine::CanvasLayer {
 public:
  static constexpr int LAYER = -100;
  // Keyframes per second of game time: each keyframe lasts 50 s.
  static constexpr double CYCLE_SPEED = 0.02;
  // Game time 0 stands 0.7 of the way from keyframe 2 to keyframe 3 (the middle of the night).
  static constexpr double PHASE_OFFSET = 2.7;

  struct Pictures {
    engine::TextureRegion far, layer1, layer2, clouds, moon, star, starSmall, starPixel;
  };
  // The built-in pictures by Image record name; a missing one is logged and left out.
  static Pictures picturesFrom(const Collections& collections);

  struct Deps {
    Globals& globals;
    Pictures pictures{};
    // Where the sky colour goes (the window's clear colour); unset: only kept in skyColor.
    std::function<void(engine::Color)> setClearColor;
    // Offered our updateTime while the sky is in the tree, so a fixed time of day set
    // from the media-capture panel shows at once.
    MediaCaptureData* mediaCapture = nullptr;
  };

  explicit SkyBackground(Deps deps);
  ~SkyBackground() override;

  // Day, afternoon, dusk, midnight, dawn, morning: the night lies between keyframes 2 and 4.
  std::vector<engine::Color> colors;

  // With `normalized` the time is a fraction (0..1) of the whole cycle, else game seconds.
  void updateTime(double time, bool normalized);

  double phase() const { return m_phase; }
  engine::Color skyColor() const { return m_skyColor; }
  SkyStars* stars() const { return m_stars; }
  SkyLayer* farLayer() const { return m_far; }
  SkyLayer* layer1() const { return m_layer1; }
  SkyLayer* layer2() const { return m_layer2; }
  SkyLayer* clouds() const { return m_clouds; }
  SkyLayer* moon() const { return m_moon; }
  // The star field's tint taken at start; its alpha is the base of the night fade.
  engine::Color starTint() const { return m_starTint; }

  void enterTree() override;
  void exitTree() override;
  void process(double delta) override;

 private:
  void applyColor(engine::Color c);
  void follow();

  Globals& m_globals;
  std::function<void(engine::Color)> m_setClearColor;
  MediaCaptureData* m_mediaCapture;
  SkyStars* m_stars = nullptr;
  SkyLayer* m_far = nullptr;
  SkyLayer* m_layer1 = nullptr;
  SkyLayer* m_layer2 = nullptr;
  SkyLayer* m_clouds = nullptr;
  SkyLayer* m_moon = nullptr;
  engine::Color m_starTint{1, 1, 1, 1};
  engine::Color m_skyColor{0, 0, 0, 1};
  double m_phase = 0;
  bool m_ownsSkyHook = false;
};

}  // namespace game
