#pragma once
// The star field of the sky background: 100 stars scattered over a 1024 x 512 field that
// repeats sideways. The stars come from a generator of their own with a fixed seed, so the
// night sky looks the same in every game and on every machine.
#include <cstdint>
#include <vector>

#include "engine/core/CanvasItem.h"
#include "engine/render/Texture.h"

namespace game {

class SkyStars : public engine::Node2D {
 public:
  static constexpr int STAR_COUNT = 100;
  static constexpr int64_t STAR_SEED = 3;
  static constexpr float FIELD_WIDTH = 1024;
  static constexpr float FIELD_HEIGHT = 512;

  struct Star {
    engine::Vec2 position;
    // 0: the star picture's own cut, 1: the 3 x 3 star, 2: the single pixel.
    int kind = 0;
  };

  // `star` is the field's own star picture, `small` the 3 x 3 star, `pixel` the 1 x 1 one;
  // a missing one leaves its stars out.
  SkyStars(engine::TextureRegion star, engine::TextureRegion small, engine::TextureRegion pixel);

  // The field, made once: star i takes the generator's draws 2i (x) and 2i + 1 (y).
  static std::vector<Star> makeStars();
  // Draw `index` of the star generator, in [0, 1).
  static double generatorDraw(int64_t index);

  const std::vector<Star>& stars() const { return m_stars; }
  engine::Vec2 motionScale{0, 0};
  engine::Vec2 baseOffset{0, 0};
  void follow(engine::Vec2 cameraCentre, engine::Vec2 viewSize);
  void draw(engine::Canvas& canvas) override;
  // Behind a sky layer that covers the view the field draws nothing.
  void setCovered(bool covered) { m_covered = covered; }
  bool covered() const { return m_covered; }

 private:
  engine::TextureRegion m_pictures[3];
  std::vector<Star> m_stars;
  engine::Vec2 m_viewSize{0, 0};
  bool m_covered = false;
};

}  // namespace game
