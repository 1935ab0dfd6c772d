#pragma once
// Stand-ins for the shot scenes (explosion, projectile, beam), registered with a scene tree
// under the records' prefab names: each records what it was asked to do in a shared log,
// and the explosion can carry a blast out through a callback (breaking tiles, say).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/CanvasItem.h"
#include "engine/core/SceneTree.h"
#include "game/content/BeamData.h"
#include "game/content/ExplosionData.h"
#include "game/content/ProjectileData.h"
#include "game/content/ShotNodes.h"

namespace shotscenes {

struct Blast {
  std::string name;
  engine::Vec2 at;
  engine::Node* cause = nullptr;
};

struct Launch {
  std::string name;
  engine::Vec2 at;
  double angle = 0;
  engine::Node* shooter = nullptr;
};

struct BeamTick {
  double delta, tick, charge, angle;
  engine::Vec2 at;
  engine::Node* shooter;
};

struct Log {
  std::vector<Blast> blasts;
  std::vector<Launch> launches;
  std::vector<BeamTick> ticks;
  std::vector<double> fades;  // charge sizes given to updateBeam
  int hides = 0;
  const game::BeamData* beamData = nullptr;
  // Run by every fake explosion as it goes off.
  std::function<void(const game::ExplosionData&, engine::Vec2)> onBlast;
};

struct FakeExplosion : engine::Node2D, game::ExplosionNode {
  std::shared_ptr<Log> log;
  const game::ExplosionData* data = nullptr;
  explicit FakeExplosion(std::shared_ptr<Log> l) : engine::Node2D("Explosion"), log(std::move(l)) {}
  void setData(const game::ExplosionData& d, bool) override { data = &d; }
  void explode(engine::Vec2 at, engine::Node* cause) override {
    log->blasts.push_back({data ? data->pan : "", at, cause});
    if (log->onBlast && data) log->onBlast(*data, at);
    queueFree();
  }
};

struct FakeProjectile : engine::Node2D, game::ProjectileNode {
  std::shared_ptr<Log> log;
  const game::ProjectileData* data = nullptr;
  explicit FakeProjectile(std::shared_ptr<Log> l) : engine::Node2D("Projectile"), log(std::move(l)) {}
  void setData(const game::ProjectileData& d, bool) override { data = &d; }
  void start(engine::Vec2 at, double angle, engine::Node* shooter) override {
    log->launches.push_back({data ? data->pan : "", at, angle, shooter});
  }
};

struct FakeBeam : engine::Node2D, game::BeamNode {
  std::shared_ptr<Log> log;
  explicit FakeBeam(std::shared_ptr<Log> l) : engine::Node2D("Beam"), log(std::move(l)) {}
  void setData(const game::BeamData* d) override { log->beamData = d; }
  void updateBeam(double, double charge) override { log->fades.push_back(charge); }
  void spawnBeam(double delta, engine::Node* shooter, double tick, double charge, engine::Vec2 at, double angle) override {
    log->ticks.push_back({delta, tick, charge, angle, at, shooter});
  }
  void hideBeam() override { ++log->hides; }
};

// Registers the chosen fakes and returns their shared log.
inline std::shared_ptr<Log> registerFakes(engine::SceneTree& tree, bool explosion, bool projectile, bool beam) {
  auto log = std::make_shared<Log>();
  if (explosion) {
    auto make = [log] { return std::make_unique<FakeExplosion>(log); };
    tree.registerScene(std::string(game::ExplosionData::kFullPrefab), make);
    tree.registerScene(std::string(game::ExplosionData::kAnimationPrefab), make);
  }
  if (projectile)
    tree.registerScene(std::string(game::ProjectileData::kPrefab), [log] { return std::make_unique<FakeProjectile>(log); });
  if (beam) tree.registerScene(std::string(game::BeamData::kPrefab), [log] { return std::make_unique<FakeBeam>(log); });
  return log;
}

}  // namespace shotscenes
