/*
 * Exercises a template that composes an 8 by 8 grid of smaller block templates with machines and
 * constructs placed by tile. Painting goes through setData, which answers with the name of the
 * changed field or an empty string. Entries get their record pointers either from setData directly
 * or, when read or written by name, from connect, and only linked entries stamp blocks or build
 * entities. The fixture supplies a small store of records, which the tests paint, stamp, save and
 * preview.
 */
#include "game/content/MasterTemplateData.h"

#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "engine/core/Node.h"
#include "game/content/BiomeData.h"

using namespace game;
using worldtest::Store;

namespace {

// The records live in the store and the members are references to them, so tests can compare the
// pointers a template hands back with &rock, &pump and so on.
struct MasterFixture : testing::Test {
  Store store;
  BlockData& rock = store.block("rock");
  TemplateData& corner = store.add<TemplateData>("corner");  // rock at (0, 0) only
  TemplateData& full = store.add<TemplateData>("full");      // rock everywhere
  MachineData& pump = store.add<MachineData>("pump");
  MachineData& drill = store.add<MachineData>("drill");
  ConstructData& spikes = store.add<ConstructData>("spikes");

  void SetUp() override {
    // The names must be in place before connect, which looks them up in the store.
    corner.blocks = {"rock"};
    corner.connect(store.lookup());
    full.blocks.assign(64, "rock");
    full.connect(store.lookup());
    spikes.prefab_path = "spikes";  // a construct is made from the scene its record names
    spikes.postLoad();
  }
};

}  // namespace

TEST_F(MasterFixture, PaintingTemplatesKeysByCellAndReportsOnlyChanges) {
  MasterTemplateData m;
  struct Step {
    Vec2i tile;
    const Record* data;
    int code;
    std::string result;
  };
  // The rows run in order on one template, so each expected result depends on what the rows before
  // it left behind. A tile maps to its cell by floor division by 8: (23, 31) gives (2, 3), the
  // same cell as (16, 24).
  const Step steps[] = {
      {{16, 24}, &corner, 5, "chunks"},  // cell (2, 3)
      {{23, 31}, &corner, 5, ""},        // same cell, same template and code
      {{20, 30}, &corner, 0, "chunks"},  // new code replaces the entry
      {{20, 30}, &full, 0, "chunks"},
      {{64, 0}, &corner, 0, ""},         // cell 8 is outside
      {{-1, 0}, &corner, 0, ""},
      {{0, 0}, nullptr, 0, ""},          // clearing an empty cell
      {{20, 30}, nullptr, 0, "chunks"},
  };
  for (const auto& s : steps)
    EXPECT_EQ(m.setData(s.tile, s.data, "chunks", s.code), s.result) << s.tile.x << "," << s.tile.y;
  // The last row cleared the one cell in use, and the rejected rows outside the grid must not have
  // left entries either.
  EXPECT_TRUE(m.chunks.empty());
  // An empty or unknown field name changes nothing, even with a valid tile and template.
  EXPECT_EQ(m.setData({16, 24}, &corner, "", 0), "");
  EXPECT_EQ(m.setData({16, 24}, &corner, "nonsense", 0), "");
  m.setData({16, 24}, &corner, "chunks", 5);
  ASSERT_TRUE(m.chunks.count({2, 3}));
  EXPECT_EQ(m.chunks.at({2, 3}).template_name.name, "corner");
  EXPECT_EQ(m.chunks.at({2, 3}).alignment, 5);
}

TEST_F(MasterFixture, MachinesAreKeyedByTileInsideTheGrid) {
  MasterTemplateData m;
  EXPECT_EQ(m.setData({0, 0}, &pump, "machines"), "machines");
  // Machines use the tile itself as key, not its cell, so the valid range is 0 to 63 on both axes.
  EXPECT_EQ(m.setData({63, 63}, &pump, "machines"), "machines");
  EXPECT_EQ(m.setData({64, 10}, &pump, "machines"), "");
  EXPECT_EQ(m.machines.size(), 2u);
  EXPECT_TRUE(m.machines.count({0, 0}));
  EXPECT_TRUE(m.machines.count({63, 63}));
  // Clearing a position without an entry still reports the field.
  EXPECT_EQ(m.setData({5, 5}, nullptr, "machines"), "machines");
  EXPECT_EQ(m.setData({0, 0}, &spikes, "machines"), "");  // not a machine
}

TEST_F(MasterFixture, RepaintingTheSameMachineKeepsItsProbabilityAndBrokenFlag) {
  MasterTemplateData m;
  // The settings arrive under the short key "prob" but are kept, and later saved, as probability.
  EXPECT_EQ(m.setData({3, 4}, &pump, "machines", 0, Json{{"broken", true}, {"prob", 0.3}}), "machines");
  EXPECT_EQ(m.setData({3, 4}, &pump, "machines", 0, Json{{"broken", false}, {"prob", 0.9}}), "");
  EXPECT_TRUE(m.machines.at({3, 4}).broken);
  EXPECT_DOUBLE_EQ(m.machines.at({3, 4}).probability, 0.3);
  // A different machine replaces the whole entry. With no settings given it falls back to unbroken
  // and probability 1.0 instead of inheriting 0.3 from the pump.
  EXPECT_EQ(m.setData({3, 4}, &drill, "machines", 0, Json::object()), "machines");
  EXPECT_FALSE(m.machines.at({3, 4}).broken);
  EXPECT_DOUBLE_EQ(m.machines.at({3, 4}).probability, 1.0);
  // Clearing first and painting again takes the new settings.
  m.setData({3, 4}, nullptr, "machines");
  m.setData({3, 4}, &drill, "machines", 0, Json{{"prob", 0.5}});
  EXPECT_DOUBLE_EQ(m.machines.at({3, 4}).probability, 0.5);
  EXPECT_EQ(m.machines.at({3, 4}).machine.name, "drill");

  EXPECT_EQ(m.setData({1, 1}, &spikes, "constructs", 0, Json{{"prob", 0.2}}), "constructs");
  EXPECT_EQ(m.setData({1, 1}, &spikes, "constructs", 0, Json{{"prob", 0.7}}), "");
  EXPECT_DOUBLE_EQ(m.constructs.at({1, 1}).probability, 0.2);
}

TEST_F(MasterFixture, StampsEachResolvedCellAtItsOwnPlaceIgnoringTheOffset) {
  MasterTemplateData m;
  // These entries are written straight into the map with names only, so they have no record until
  // connect runs.
  m.chunks[{1, 0}] = {{"corner"}, 3};
  m.chunks[{0, 2}] = {{"corner"}, 0};
  m.chunks[{5, 5}] = {{"modpack.missing"}, 0};
  m.connect(store.lookup());
  EXPECT_EQ(m.chunks.at({5, 5}).template_name.data, nullptr);
  TileBlocks blocks, backs;
  TileAlignments codes;
  // The position and the number passed first have no effect: the blocks below come out at the
  // template's own tiles.
  m.getAllBlocks({999, 999}, 7, blocks, backs, codes);
  // Two resolved cells of 8 by 8 tiles each make 128 entries.
  EXPECT_EQ(blocks.size(), 128u);  // the unresolved cell stamps nothing
  // The rock sits at (0, 0) in the template. Code 3 moves it to (7, 7), and cell (1, 0) starts at
  // tile (8, 0), which gives (15, 7).
  EXPECT_EQ(blocks.at({15, 7}), &rock);  // corner flipped both ways in cell (1, 0)
  // An empty tile of a stamped cell is present with a null block; at() would throw if it were
  // missing.
  EXPECT_EQ(blocks.at({8, 0}), nullptr);
  EXPECT_EQ(blocks.at({0, 16}), &rock);
  EXPECT_FALSE(blocks.count({40, 40}));
}

TEST_F(MasterFixture, SingleTileLookupRewritesItsWholeTemplateCell) {
  MasterTemplateData m;
  // No connect is needed here, since setData was given the record itself.
  m.setData({8, 8}, &full, "chunks", 0);
  TileBlocks blocks, backs;
  TileAlignments codes;
  // Tile (9, 10) lies in cell (1, 1), so tiles 8 to 15 on both axes are written, not just the one
  // asked for.
  m.getBlocksInPos({9, 10}, blocks, backs, codes);
  EXPECT_EQ(blocks.size(), 64u);
  EXPECT_EQ(blocks.at({8, 8}), &rock);
  EXPECT_EQ(blocks.at({15, 15}), &rock);

  TileBlocks b2, k2;
  TileAlignments a2;
  // An empty cell inside the grid still writes all its 64 tiles, as nulls, to both block maps.
  m.getBlocksInPos({30, 2}, b2, k2, a2);  // empty cell (3, 0)
  EXPECT_EQ(b2.size(), 64u);
  EXPECT_EQ(k2.size(), 64u);
  for (auto& [p, b] : b2) {
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(p.floorDiv(8), (Vec2i{3, 0}));
  }
}

TEST_F(MasterFixture, JoinsEachConnectedBiomeOnce) {
  BiomeData& caves = store.add<BiomeData>("caves");
  BiomeData& ice = store.add<BiomeData>("ice");
  // The template has to be in the store under this name, because the ice biome looks up "ruin" and
  // must find this very object.
  MasterTemplateData& m = store.add<MasterTemplateData>("ruin");
  // Covers a repeated name, one that matches no biome, an empty one, and one whose biome already
  // lists this template. None may add a second or a null entry.
  m.biome_connections = {"caves", "caves", "nowhere", "", "ice"};
  ice.templates = {"ruin"};
  ice.connect(store.lookup());  // already holds the record through its own list
  m.connect(store.lookup());
  EXPECT_EQ(caves.template_datas, (std::vector<const MasterTemplateData*>{&m}));
  EXPECT_EQ(ice.template_datas, (std::vector<const MasterTemplateData*>{&m}));
  EXPECT_TRUE(caves.ground_template_datas.empty());
  EXPECT_TRUE(caves.ground_below_template_datas.empty());
}

TEST_F(MasterFixture, SaveWritesTheResolvedTemplateNames) {
  MasterTemplateData m;
  m.setData({0, 0}, &corner, "chunks", 2);
  m.setData({10, 20}, &pump, "machines", 0, Json{{"broken", true}});
  m.setData({1, 2}, &spikes, "constructs");
  // Painting stored the name "corner", so the save has to take the current name from the linked
  // record.
  corner.pan = "base.corner";  // renamed in its package
  m.preSave();
  Json j = m.writeFields();
  EXPECT_EQ(j["chunks"]["0,0"], (Json{{"template_name", "base.corner"}, {"alignment", 2}}));
  EXPECT_EQ(j["machines"]["10,20"], (Json{{"machine", "pump"}, {"broken", true}, {"probability", 1.0}}));
  EXPECT_EQ(j["constructs"]["1,2"], (Json{{"construct", "spikes"}, {"probability", 1.0}}));
  // Never connected: reading and writing back works on names alone and must lose nothing.
  MasterTemplateData back;
  back.readFields(j);
  EXPECT_EQ(back.writeFields(), j);
}

TEST_F(MasterFixture, PreviewMarksOccupiedCells) {
  MasterTemplateData m;
  m.setData({0, 0}, &corner, "chunks");
  // The preview has one pixel per cell, so tile (63, 8) lights pixel (7, 1).
  m.setData({63, 8}, &full, "chunks");
  engine::Image img = m.getPrevewTexture();
  ASSERT_EQ(img.size(), (Vec2i{8, 8}));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool on = (x == 0 && y == 0) || (x == 7 && y == 1);
      EXPECT_EQ(img.pixel(x, y), on ? (engine::Rgba8{255, 255, 255, 255}) : (engine::Rgba8{0, 0, 0, 255}));
    }
}

TEST_F(MasterFixture, EditorPreviewBuildsMachinesThenConstructsAtPixelPositions) {
  MasterTemplateData m;
  m.setData({2, 3}, &pump, "machines", 0, Json{{"broken", true}});
  m.setData({4, 4}, &spikes, "constructs");
  m.constructs[{9, 9}] = {{"modpack.gone"}, 1.0};  // unresolved: builds nothing
  ConstructData sceneless;                                // no scene: builds nothing
  m.constructs[{10, 10}] = {{"sceneless", &sceneless}, 1.0};
  std::vector<EntityBuildRequest> calls;
  engine::Node parent;
  // The callback stands in for the code that creates entities. It only records the requests, so
  // their order and contents can be checked.
  m.addEntities(parent, [&](engine::Node& p, const EntityBuildRequest& r) {
    EXPECT_EQ(&p, &parent);
    calls.push_back(r);
  });
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].record, &pump);
  // Entity positions are in pixels at 8 per tile: tile (2, 3) becomes (16, 24).
  EXPECT_EQ(calls[0].position, (Vec2{16, 24}));
  EXPECT_EQ(calls[0].conf, (Json{{"broken", true}}));
  EXPECT_TRUE(calls[0].alwaysSetConf);
  EXPECT_EQ(calls[1].record, &spikes);
  EXPECT_EQ(calls[1].position, (Vec2{32, 32}));
  EXPECT_FALSE(calls[1].alwaysSetConf);
  m.constructs.erase({10, 10});
  EXPECT_EQ(m.toString(), " : 2");
}

TEST_F(MasterFixture, CellsOfABrokenFileOutsideTheGridStampNothingButAreKept) {
  MasterTemplateData m;
  // Reading accepts keys beyond cells 0 to 7, and entries without an alignment.
  m.readFields(Json{{"chunks", {{"9,0", {{"template_name", "full"}}}, {"-1,2", {{"template_name", "full"}}},
                                {"1,1", {{"template_name", "corner"}}}}}});
  m.connect(store.lookup());
  TileBlocks blocks, backs;
  TileAlignments codes;
  m.getAllBlocks({0, 0}, 0, blocks, backs, codes);
  EXPECT_EQ(blocks.size(), 64u);
  for (auto& [p, b] : blocks) EXPECT_EQ(p.floorDiv(8), (Vec2i{1, 1}));
  TileBlocks b2, k2;
  TileAlignments a2;
  // Tile (-5, 20) floors to cell (-1, 2), which does have an entry. Being outside the grid, it
  // yields no tiles at all, not even the nulls an empty inner cell gives.
  m.getBlocksInPos({-5, 20}, b2, k2, a2);
  EXPECT_TRUE(b2.empty());
  m.preSave();
  // All three entries are written back, so opening and saving such a file does not drop data.
  EXPECT_EQ(m.writeFields()["chunks"].size(), 3u);
}
