// The built-in creatures, built from their records: a crawler and a walker on legs, a
// flyer with a tail, each with the animations its sprite parts name, a touch attack, drops
// and a harmless death burst.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/SceneTree.h"
#include "game/content/Collections.h"
#include "game/content/EnemyData.h"
#include "game/content/ExplosionData.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyAttachment.h"
#include "support/BuiltinContent.h"

namespace {

TEST(BuiltinCreatures, EachKindIsBuiltWithItsMovementAndAnimatedParts) {
  builtin::BuiltinContent content("creatures");
  struct Row {
    const char* name;
    bool walks, crawls;
    size_t tails;
  };
  for (const Row& r : {Row{"cave_crawler", true, true, 0}, Row{"strider", true, false, 0}, Row{"gloomwing", false, false, 3}}) {
    auto* rec = dynamic_cast<game::EnemyData*>(content.collections->findData("Enemy", r.name));
    ASSERT_NE(rec, nullptr) << r.name;
    engine::SceneTree tree;
    auto* e = static_cast<game::Enemy*>(tree.root()->addChild(std::make_unique<game::Enemy>(game::EnemyServices{})));
    e->setData(rec, false);
    EXPECT_EQ(e->walking() != nullptr, r.walks) << r.name;
    EXPECT_EQ(e->flying() != nullptr, !r.walks) << r.name;
    EXPECT_EQ(rec->is_crawling, r.crawls) << r.name;
    EXPECT_EQ(e->legs.size(), rec->legs.size()) << r.name;
    EXPECT_EQ(e->tails.size(), r.tails) << r.name;
    EXPECT_EQ(e->zIndex(), r.walks ? 10 : 0) << r.name;
    ASSERT_NE(e->body, nullptr) << r.name;
    ASSERT_TRUE(e->body->frames()) << r.name;
    for (const char* phase : {"idle", "attack"}) {
      const std::string& anim = rec->body->animationFor(phase);
      EXPECT_GT(e->body->frames()->getFrameCount(anim), 0) << r.name << " " << phase;
    }
    EXPECT_GT(rec->move_speed, 1.0) << r.name << " moves visibly";
    ASSERT_TRUE(rec->attack.has_value()) << r.name;
    EXPECT_TRUE(rec->attack->attack_on_touch && rec->attack->touch_damage > 0) << r.name;
    // Each dies in a burst that is seen and heard and breaks and pushes nothing.
    const game::ExplosionData* burst = rec->death_explosion.data;
    ASSERT_NE(burst, nullptr) << r.name;
    EXPECT_EQ(burst->radius, 0) << r.name;
    EXPECT_EQ(burst->tile_radius, 0) << r.name;
    EXPECT_TRUE(burst->image.data && burst->sound.data) << r.name;
    EXPECT_FALSE(rec->drop_table.empty()) << r.name;
  }
}

}  // namespace
