#pragma once
// Builds creatures for the running game: registers the "enemy" scene (and "food", the bait
// creatures go for) with the entity builders and fills each creature's services from the App's singletons (tile world,
// network mode, sounds, drops, the local player's kill count).
//
// `describeEnemies` lists the creatures in the world for reports.
#include <memory>

#include "engine/core/Json.h"
#include "game/enemies/EnemyServices.h"

namespace game {

class App;
class Enemy;
class Food;

class EnemyFactory {
 public:
  explicit EnemyFactory(App& app);
  EnemyServices services();
  std::unique_ptr<Enemy> makeEnemy();
  std::unique_ptr<Food> makeFood();

 private:
  App& m_app;
};

// Every creature in the entity table: {"oid", "name", "position" [x, y], "health"}, by oid.
engine::Json describeEnemies(App& app);

}  // namespace game
