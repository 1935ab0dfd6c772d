// A creature's state as it arrives from the host or a saved chunk: any bytes that parse as
// JSON go to setState of a flyer, of a walker and of bait. Nothing may crash, a refused
// state changes nothing, and an accepted one leaves finite positions, a health and bites
// in range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzCheck.h"
#include "engine/core/Json.h"
#include "engine/core/SceneTree.h"
#include "game/content/EnemyData.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/Food.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const engine::Json state =
      engine::Json::parse(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size, nullptr, false);
  if (state.is_discarded()) return 0;
  for (bool walker : {false, true}) {
    game::EnemyData rec;
    rec.health = 8;
    rec.attack = game::EnemyData::enemyAttackData{};
    if (walker) rec.legs.push_back({});
    engine::SceneTree tree;
    game::EnemyServices services;
    services.authority = [] { return false; };
    auto* e = static_cast<game::Enemy*>(tree.root()->addChild(std::make_unique<game::Enemy>(services)));
    e->setData(&rec, true);
    const bool valid = game::Enemy::validState(state, rec.maxHealth());
    e->setState(state);
    for (int i = 0; i < 3; ++i) e->process(1.0 / 60);
    if (!valid) FUZZ_CHECK(e->health() == 8);
    FUZZ_CHECK(e->health() >= 0 && e->health() <= 8);
    FUZZ_CHECK(std::isfinite(e->globalPosition().x) && std::isfinite(e->globalPosition().y));
    tree.flushEndOfFrame();
  }
  game::Food bait;
  bait.setState(state);
  FUZZ_CHECK(bait.bites >= 1 && bait.bites <= game::Food::BITES);
  FUZZ_CHECK(bait.getState().size() == 1);
  return 0;
}
