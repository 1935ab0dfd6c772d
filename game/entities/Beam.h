#pragma once
// The hit-scan effect of a beam record (the scene "beam"). Its owner (a weapon, a creature's
// attack, a vehicle) places and turns it at the muzzle and fires it tick by tick: each tick
// casts a ray of the record's length against layers 1 and 2, leaving the shooter out,
// draws the beam as wavy lines up to the first obstacle, hits what it struck (the first
// object up the struck body's parent chain that offers `hit`; tiles through the tile
// world, which paints beam heat), fires sparks and a glow there and lights the world
// along the beam in light slot 2. Between ticks the owner fades it every frame.
//
// The lines are drawn in the node's own space, x along the beam: an outer band (wide,
// faint), and inside a container whose transparency is set as a whole an inner band and a
// second inner band. The wave is gradient noise along the beam that travels with time,
// flat at the muzzle and at full height after five points (50 px).
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/CanvasItem.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/noise/OpenSimplexNoise.h"
#include "engine/render/Texture.h"
#include "game/content/ShotNodes.h"
#include "game/world/TilePaint.h"

namespace engine {
class LineStrip;
class Particles;
class PhysicsWorld;
class Sprite;
}  // namespace engine

namespace game {

class Globals;

struct BeamServices {
  std::function<engine::PhysicsWorld*()> physicsWorld;
  // What a ray that strikes a tile hits (the tile world); unset: tiles take no hits.
  std::function<engine::Node*()> tileWorld;
  engine::TexturePtr glowPicture;  // unset: made when needed
};

class Beam : public engine::Node2D, public BeamNode, public TileHitter {
 public:
  static constexpr uint32_t RAY_MASK = 3;   // layers 1 and 2
  static constexpr float STEP = 10;         // pixels between the points of the lines
  static constexpr int TAPER_POINTS = 5;
  static constexpr double MAX_VISIBILITY = 1.2;
  static constexpr double FADE_PER_SECOND = 4;
  static constexpr int LIGHT_SLOT = 2;
  static constexpr float LIGHT_SECONDS = 0.3f;
  static constexpr float OUTER_WIDTH = 50;

  Beam(Globals& globals, BeamServices services);

  void setData(const BeamData* data) override;
  void updateBeam(double delta, double charge) override;
  void spawnBeam(double delta, engine::Node* shooter, double tick, double charge, engine::Vec2 worldpos,
                 double angle) override;
  void hideBeam() override;
  // The content editor's still preview: full length, full charge, fully visible.
  void editorUpdate(double delta);

  const BeamData* data() const { return m_data; }
  // What the tiles it heats are painted with: its record.
  const Record* hitData() const override;
  engine::Node* hitCause() const override { return m_shooter.get(); }
  double beamVisibility() const { return m_visibility; }
  // The last tick: the length drawn, the point struck (when something was) and what was hit.
  double beamLength() const { return m_length; }
  bool struck() const { return m_struck; }
  engine::Vec2 hitPoint() const { return m_hitPoint; }
  engine::Node* lastHit() const { return m_lastHit.get(); }

  engine::LineStrip* outerLine() const { return m_outer; }
  engine::LineStrip* innerLine() const { return m_inner; }
  engine::LineStrip* innerLine2() const { return m_inner2; }
  engine::Node2D* innerContainer() const { return m_innerGroup; }
  engine::Particles* sparks() const { return m_sparks; }
  engine::Sprite* glow() const { return m_glow; }

  // Lays out the three lines for a beam of length `length` at `charge`.
  void drawLines(double length, double charge);

 private:
  void applyFade(double charge);

  Globals& m_globals;
  BeamServices m_services;
  const BeamData* m_data = nullptr;
  engine::OpenSimplexNoise m_noise;
  double m_visibility = 0;
  double m_length = 0;
  bool m_struck = false;
  engine::Vec2 m_hitPoint;
  engine::Ref<engine::Node> m_lastHit;
  engine::Ref<engine::Node> m_shooter;  // of the latest tick
  engine::LineStrip* m_outer = nullptr;
  engine::Node2D* m_innerGroup = nullptr;
  engine::LineStrip* m_inner = nullptr;
  engine::LineStrip* m_inner2 = nullptr;
  engine::Particles* m_sparks = nullptr;
  engine::Sprite* m_glow = nullptr;
};

}  // namespace game
