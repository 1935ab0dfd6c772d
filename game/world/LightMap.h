#pragma once
// The short-lived light sources of the world (jetpack, beams, wandering lights,
// explosions) and their drawing. There are at most four slots; a slot holds a light
// until its lifetime runs out, fading over the last quarter second. Slot 2 is used by the
// beams and wandering lights, slot 3 by the jetpack, and explosions take any free slot.
//
// Drawing: the lights are added into a light map (a render target at the view's size);
// the light map is multiplied with a picture of the lit surfaces (the tiles, water and
// entities, drawn again into a second target) so that only those pick up light, in their
// own colours, and the product is added over the scene. Each slot also puts a faint glow
// on the back walls (a BackgroundLight under the back surface).
#include <optional>
#include <vector>

#include "engine/core/CanvasItem.h"
#include "engine/render/RenderSurface.h"
#include "engine/render/Texture.h"
#include "game/world/BackgroundLight.h"

namespace game {

class LightMap : public engine::Node2D {
 public:
  static constexpr int MAX_SLOTS = 4;
  // How strongly a light at full strength brightens the lit surfaces.
  static constexpr float INTENSITY = 0.9f;

  struct Slot {
    engine::Vec2 pos;
    engine::Color color;
    float size = 0;  // diameter of the lit circle, in world pixels
    float ttl = 0;   // seconds left
    engine::Ref<BackgroundLight> background;
  };

  LightMap();

  // Slots never shrink; an empty optional is a free slot.
  std::vector<std::optional<Slot>> lightsources;

  // Starts or replaces a light; the slot used, or -1 when all four are taken. A slot that
  // does not exist yet counts as asking for any free one.
  int onSetLightSource(engine::Vec2 pos, engine::Color color, float size, float ttl, int slot = -1);
  // Ages the lights by `delta` and keeps their glows in step; a light whose time is up
  // frees its slot and its glow.
  void updateLights(double delta);
  // Puts every drawn light out until the slots are updated again.
  void resetLights();

  // The light as drawn in slot n: colour with the current strength in alpha, transparent
  // black when none.
  engine::Color drawnColor(int n) const;

  // Where the glows go (the back surface) and what the lights fall on.
  void setBackContent(engine::Node* back) { m_back = back; }
  void setLitRoots(std::vector<engine::Ref<engine::Node>> roots) { m_litRoots = std::move(roots); }

  void draw(engine::Canvas& canvas) override;

 private:
  struct Drawn {
    engine::Vec2 pos;
    engine::Color color{0, 0, 0, 0};
    float size = 0;
  };
  void removeBackground(Slot& s);
  void drawLitRoots(engine::Canvas& canvas, const engine::Transform2D& world);

  engine::Ref<engine::Node> m_back;
  std::vector<engine::Ref<engine::Node>> m_litRoots;
  Drawn m_drawn[MAX_SLOTS];
  engine::TexturePtr m_blob;
  engine::RenderSurface m_light, m_mask;
};

}  // namespace game
