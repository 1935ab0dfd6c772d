// The map: chunk pictures, the rings drawn one per frame outward until a ring with no
// chunk, darkness, panning and zoom.
#include <set>

#include "HudFixture.h"
#include "game/hud/MapPanel.h"

using namespace hudtest;
using game::MapChunk;
using game::MapPanel;

namespace {

engine::Rgba8 rgba(engine::Color c) { return engine::Rgba8::from(c); }

}  // namespace

TEST(MapPanel, ChunkPicturesColourTilesByKind) {
  HudFixture f;
  MapPanel* map = f.hud->mapPanel();
  // The ore and loot cases below depend on this call, so it has to come before chunkPicture.
  map->showMap();  // fills the ore and loot table
  const int ore = f.block("ore_coal")->id, loot = f.block("loot_crate")->id;
  const int solid = f.records.firstSolidTileId, open = f.block("back_cave")->id, rock = f.block("rock")->id;
  // The picture tells open from solid by comparing ids with firstSolidTileId, so the cases need
  // one id below it, the boundary itself and one above it.
  ASSERT_LT(open, solid);
  ASSERT_GT(rock, solid);
  MapChunk c;
  c.generated = true;
  c.biomeColor = engine::Color{0.5f, 0.25f, 1.0f, 1};
  // The darker shade for open tiles is 0.8 of the biome colour in each channel: 0.5, 0.25 and 1.0
  // become 0.4, 0.2 and 0.8.
  const engine::Color base = *c.biomeColor, darker{0.4f, 0.2f, 0.8f, 1};
  struct Case {
    const char* what;
    int id;
    engine::Color colour;
  };
  const Case cases[] = {
      {"no block", -1, {0, 0, 0, 1}},
      {"an open tile", open, darker},
      {"the first solid id, solid for the world too", solid, base},
      {"a solid tile", rock, base},
      {"ore", ore, MapPanel::ORE_COLOR},
      {"loot", loot, MapPanel::LOOT_COLOR},
  };
  // Case i is tile i of the first row and is read back at pixel (i, 0), one pixel a tile. The
  // cases must stay below 12, where the dark cell begins.
  for (size_t i = 0; i < std::size(cases); ++i) c.ids[i] = cases[i].id;
  c.dark[3] = true;  // cell (3, 0): tiles 12-15 of the first rows
  c.darkCount = 1;
  const engine::Image img = map->chunkPicture(c, solid);
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(img.pixel(int(i), 0), rgba(cases[i].colour)) << cases[i].what;
  EXPECT_EQ(img.pixel(13, 1).a, 0) << "dark cells stay transparent";
  // Pixel 3 is the solid rock tile, which took the biome colour above, so only the missing biome
  // can change it.
  MapChunk noBiome = c;
  noBiome.biomeColor.reset();
  EXPECT_EQ(map->chunkPicture(noBiome, solid).pixel(3, 0), rgba(MapPanel::NO_BIOME_COLOR));
}

TEST(MapPanel, EachRingVisitsItsChunksOnce) {
  for (int d = 1; d <= 4; ++d) {
    const auto ring = MapPanel::ring(d);
    std::set<std::pair<int, int>> seen;
    for (Vec2i c : ring) {
      EXPECT_EQ(std::max(std::abs(c.x), std::abs(c.y)), d);
      seen.insert({c.x, c.y});
    }
    // A ring is the outline of a square 2d + 1 chunks wide, which has 8d chunks: 8 for d = 1, 16
    // for d = 2. With the distance check and no duplicates, this count proves the ring complete.
    EXPECT_EQ(ring.size(), size_t(8 * d));
    EXPECT_EQ(seen.size(), ring.size()) << d;
  }
}

TEST(MapPanel, DrawsOneRingPerFrameUntilARingWithNoChunk) {
  HudFixture f;
  // A chunk is 16 tiles of 8 units, so x = 260 lies in chunk 260 / 128 = 2. On the map a tile is
  // one pixel, which puts the player 32.5 pixels in and the map at 320 - 32.5 = 287.5.
  f.body->setPosition({8 * 16 * 2 + 4, 4});  // in chunk (2, 0)
  const Vec2i pc{2, 0};
  auto at = [&](int dx, int dy) { return Vec2i{pc.x + dx, pc.y + dy}; };
  f.world.add(at(0, 0));
  f.world.add(at(1, 0));
  f.world.add(at(-1, 1), 6, false);  // still generating: not drawn, but the ring counts
  f.world.add(at(2, 2));
  MapChunk& dark = f.world.add(at(-2, 0));
  dark.dark.fill(true);
  dark.darkCount = 16;
  f.world.add(at(0, 4));  // beyond the hole at ring 3: never reached
  f.state->onSetMode.emit("inventory", true);
  f.hud->tabs()->selectTabByName("MapTab");
  MapPanel* map = f.hud->mapPanel();
  EXPECT_EQ(map->player_chunk, pc);
  EXPECT_EQ(map->distance, 0);
  std::vector<size_t> drawn;
  for (int i = 0; i < 5; ++i) {
    f.frame();
    drawn.push_back(map->tiles()->childCount());
  }
  // Ring 0 adds the player's chunk, ring 1 only the generated one, ring 2 only the one that is not
  // fully dark. Ring 3 is empty and sets distance to -1, so later frames add nothing.
  EXPECT_EQ(drawn, (std::vector<size_t>{1, 2, 3, 3, 3}));
  EXPECT_EQ(map->distance, -1);
  // The player's tile sits in the middle of the screen.
  EXPECT_EQ(map->mapLocation()->position(), Vec2(-(8 * 16 * 2 + 4) / 8.f + 320, -0.5f + 180));
  EXPECT_EQ(map->players()->childCount(), 1u) << "the local player's marker";
}

TEST(MapPanel, PanningMovesAgainstTheInputAndZoomRecentres) {
  HudFixture f;
  f.world.add({0, 0});
  f.state->onSetMode.emit("inventory", true);
  f.hud->tabs()->selectTabByName("MapTab");
  MapPanel* map = f.hud->mapPanel();
  const Vec2 start = map->mapLocation()->position();
  f.held = {"RIGHT"};
  f.seconds(1);
  EXPECT_LT(map->mapLocation()->position().x, start.x - 100) << "100 a second, faster the longer it is held";
  EXPECT_GT(map->acceleration, 0.4);
  f.held = {"LEFT", "RIGHT"};
  const Vec2 still = map->mapLocation()->position();
  f.frame();
  EXPECT_EQ(map->mapLocation()->position(), still) << "opposite directions cancel";
  f.held.clear();
  f.frame();
  EXPECT_EQ(map->acceleration, 0);
  // With the player at the origin the centred position is the same at any scale, so this also
  // shows that the earlier panning is dropped.
  map->zoomButton()->setPressed(true);
  EXPECT_EQ(map->zoom, 2);
  EXPECT_EQ(map->tiles()->scale(), Vec2(2, 2));
  EXPECT_EQ(map->mapLocation()->position(), Vec2(320, 180)) << "the player at the origin, centred again";
}

TEST(MapPanel, WithoutAWorldTheMapStaysEmpty) {
  HudFixture f;
  f.hud->context();
  game::HudContext ctx = f.context();
  // The context is a copy with its world callback replaced, and the panel is built on its own, so
  // the fixture's HUD keeps its world.
  ctx.mapWorld = [] { return nullptr; };
  MapPanel map(ctx);
  map.showMap();
  EXPECT_EQ(map.distance, -1);
  EXPECT_FALSE(map.drawNextRing());
}
