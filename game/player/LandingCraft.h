#pragma once
// The landing craft: the rocket that brings the miner down at the start of a scenario
// that begins in the player mode "landing", and that the space port sends away and back.
// Two nodes: the craft, which stands in the world, and the inner craft, which carries
// the pictures and is lifted two levels up the tree while it flies, so it goes on flying
// and drawing when the craft is hidden or its chunk leaves the scene.
//
// A landing: the inner craft falls from 3000 px above its resting point over 4 s (sine,
// easing out), starts its engines at 2 s, raises smoke at 2.2 s and reports the landing
// at 5 s. Carrying the player, the local player rides (hidden) at the seat until then,
// when its "landing" mode ends and it steps out. A launch rises 500 px over 4 s
// (quadratic, easing in) and hides at 5 s; a landing started meanwhile cancels it.
// Timed steps advance in process(), so they pause while the inner craft is outside the
// scene tree.
#include <functional>
#include <optional>
#include <string_view>

#include "engine/core/CanvasItem.h"
#include "engine/core/Object.h"
#include "engine/core/Signal.h"
#include "engine/render/Texture.h"
#include "game/player/BodyServices.h"
#include "game/session/Entity.h"

namespace engine {
class Particles;
}

namespace game {

class Globals;
class Smoke;

class LandingCraftInner : public engine::Node2D, public SeatProvider {
 public:
  static constexpr float DROP = 3000;   // pixels above the resting point a landing starts
  static constexpr float RISE = 500;    // pixels a launch climbs
  static constexpr double MOVE_SECONDS = 4;
  static constexpr double ENGINES_AT = 2, SMOKE_AT = 2.2, DONE_AT = 5;
  static constexpr engine::Vec2 SEAT{4, 4};
  // The picture's size when the file is missing (a plain rectangle is drawn).
  static constexpr engine::Vec2 DEFAULT_SIZE{32, 48};

  struct Deps {
    Globals& globals;
    std::function<void(std::string_view sound)> playSound;
    engine::TexturePtr picture;
  };
  explicit LandingCraftInner(Deps deps);

  std::optional<engine::Vec2> startPos;
  engine::Vec2 thrusterStartPos{0, 44};
  bool thrusterShake = false;
  bool movePlayer = false;
  engine::Signal<> onLanded;

  engine::Node2D* center() const { return m_center; }
  engine::Node2D* thrusters() const { return m_thrusters; }
  Smoke* smoke() const { return m_smoke; }
  engine::Vec2 pictureSize() const;
  bool emitting() const;
  enum class Phase { Idle, Landing, Launching };
  Phase phase() const { return m_phase; }

  void land(bool movePlayer);
  void launch();
  engine::Vec2 getPlayerPosition() const override;

  void process(double delta) override;
  void enterTree() override;

 private:
  friend class LandingCraft;
  void onStartEngines();
  void onSmokeLand();
  void onLanding(double s);
  void finishLanding();
  void onLaunched();
  void setJets(bool on, float speed = 80);

  Globals& m_globals;
  std::function<void(std::string_view)> m_playSound;
  engine::Node2D* m_center = nullptr;
  engine::Node2D* m_thrusters = nullptr;
  engine::Particles* m_jets = nullptr;
  engine::Particles* m_jets2 = nullptr;
  Smoke* m_smoke = nullptr;
  Phase m_phase = Phase::Idle;
  double m_time = 0;
  bool m_engines = false, m_smoked = false;
};

class LandingCraft : public engine::Node2D, public Entity, public SeatProvider {
 public:
  static constexpr const char* PICTURE = "landing_craft.png";
  explicit LandingCraft(LandingCraftInner::Deps deps);
  ~LandingCraft() override;

  bool movePlayer = true;
  bool landed = false;
  engine::Signal<> onLanded;

  LandingCraftInner* inner() const { return m_inner.get(); }

  void setData(Record* record, bool placedInWorld, int wantedOid = -1) override;
  // Starts a landing at once when the local player is in the mode "landing".
  void landIfAwaited();
  void land();
  void launch();
  engine::Vec2 getPlayerPosition() const override;

 private:
  void lift();
  void onInnerLanded();

  Globals& m_globals;
  engine::Ref<LandingCraftInner> m_inner;
};

}  // namespace game
