/*
 * Checks how a layout plans master templates on a grid, saves and reloads that plan, creates its
 * placed displays and shows itself in a preview world. Painting takes tile positions, which
 * setData turns into cells of 64 by 64 tiles, while masterTemplateAt reads by cell. Links loaded
 * from JSON hold names until connect resolves them, so lookups and setup come after it. The save
 * test runs preSave before writeFields.
 */
#include "game/content/LayoutData.h"

#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "game/content/BiomeData.h"

using namespace game;
using worldtest::Store;

namespace {

// Keeps the pointers it is given without owning them, so a test can see what the layout set. clear
// does nothing and leaves no trace of being called.
struct FakeWorld : WorldPreview {
  const BiomeData* single = nullptr;
  LayoutData* layout = nullptr;
  const BiomeData* singleBiome() const override { return single; }
  void setSingleBiome(const BiomeData* b) override { single = b; }
  void clear() override {}
  void setLayout(LayoutData* l) override { layout = l; }
};

}  // namespace

TEST(LayoutData, PaintsMasterCellsWithFloorForNegativeTiles) {
  Store store;
  auto& ruin = store.add<MasterTemplateData>("ruin");
  auto& hut = store.add<MasterTemplateData>("hut");
  LayoutData l;
  struct Step {
    Vec2i tile;
    const Record* data;
    std::string result;
  };
  // The steps share one layout, so order matters. The result names the changed field, or is empty
  // when nothing changed. Tile -1 must floor to cell -1; plain integer division would give 0 and
  // merge it with the cell next to it. Tile (127, 191) is again cell (1, 2), so ruin replaces hut
  // there.
  const Step steps[] = {
      {{-1, 0}, &ruin, "master_chunks"},   // cell (-1, 0)
      {{-64, 63}, &ruin, ""},              // the same cell, the same master template
      {{-65, 0}, &ruin, "master_chunks"},  // cell (-2, 0)
      {{64, 130}, &hut, "master_chunks"},  // cell (1, 2)
      {{127, 191}, &ruin, "master_chunks"},
      {{5, 5}, nullptr, ""},               // nothing to remove
  };
  for (const auto& s : steps) EXPECT_EQ(l.setData(s.tile, s.data, "master_chunks"), s.result) << s.tile.x << "," << s.tile.y;
  EXPECT_EQ(l.setData({0, 0}, &ruin, ""), "");
  EXPECT_EQ(l.setData({0, 0}, &ruin, "locations"), "");
  EXPECT_EQ(l.masterTemplateAt({-1, 0}), &ruin);
  EXPECT_EQ(l.masterTemplateAt({-2, 0}), &ruin);
  EXPECT_EQ(l.masterTemplateAt({1, 2}), &ruin);
  // Replacing hut by ruin is not an erase, so it leaves no entry.
  EXPECT_TRUE(l.ereased.empty());

  EXPECT_EQ(l.setData({-10, -10}, nullptr, "master_chunks"), "");  // cell (-1, -1) was never planned
  EXPECT_EQ(l.setData({-1, 1}, nullptr, "master_chunks"), "master_chunks");
  // The list holds cells, not tiles: tile (-1, 1) is stored as cell (-1, 0).
  EXPECT_EQ(l.ereased, (std::vector<Vec2i>{{-1, 0}}));
  // Starts as true so that the false below must have been written by the call.
  bool found = true;
  EXPECT_EQ(l.masterTemplateAt({-1, 0}, &found), nullptr);
  EXPECT_FALSE(found);
}

TEST(LayoutData, NegativeCellsSurviveSaveAndUnresolvedEntriesStayPlanned) {
  Store store;
  auto& ruin = store.add<MasterTemplateData>("ruin");
  LayoutData l;
  // -200 / 64 is -3.125 and -70 / 64 is about -1.09, so flooring gives cell (-4, -2), the key
  // expected in the JSON.
  l.setData({-200, -70}, &ruin, "master_chunks");
  // Written straight into the map with a name and no resolved record; saving has to keep that
  // name.
  l.master_chunks[{3, 0}] = {{"modpack.gone"}};
  l.origin = {12, -4};
  l.locations = {{"gate", {100, -20}, {"sign"}}};
  l.preSave();
  Json j = l.writeFields();
  EXPECT_EQ(j["master_chunks"]["-4,-2"]["template_name"], "ruin");
  EXPECT_EQ(j["master_chunks"]["3,0"]["template_name"], "modpack.gone");

  LayoutData back;
  std::vector<std::string> problems;
  back.readFields(j, &problems);
  EXPECT_TRUE(problems.empty());
  back.connect(store.lookup());
  EXPECT_EQ(back.masterTemplateAt({-4, -2}), &ruin);
  bool found = false;
  EXPECT_EQ(back.masterTemplateAt({3, 0}, &found), nullptr);
  EXPECT_TRUE(found);  // planned, without a master template: the generator places none there
  back.preSave();
  EXPECT_EQ(back.writeFields(), j);
}

TEST(LayoutData, SetupCreatesResolvedDisplaysOnlyWithAuthority) {
  Store store;
  auto& sign = store.add<DisplayData>("sign");
  auto& board = store.add<DisplayData>("board");
  LayoutData l;
  l.locations = {{"a", {10, 20}, {"sign"}}, {"b", {0, 0}, {"modpack.gone"}}, {"c", {-5, 7}, {"board"}}};
  l.connect(store.lookup());
  struct Call {
    const Record* record;
    Vec2 pos;
    int oid;
  };
  std::vector<Call> calls;
  auto create = [&](const Record& r, Vec2 p, const Json& conf, int oid) {
    // Runs once per created display, and each gets an empty configuration.
    EXPECT_EQ(conf, Json::object());
    calls.push_back({&r, p, oid});
  };
  l.setup(/*authority=*/false, create);
  EXPECT_TRUE(calls.empty());
  l.setup(/*authority=*/true, create);
  ASSERT_EQ(calls.size(), 2u);
  // Calls follow the order of locations. The unresolved "b" is skipped, so the second call belongs
  // to "c".
  EXPECT_EQ(calls[0].record, &sign);
  EXPECT_EQ(calls[0].pos, (Vec2{10, 20}));
  EXPECT_EQ(calls[0].oid, -1);
  EXPECT_EQ(calls[1].record, &board);
}

TEST(LayoutData, ShowingInTheWorldDropsTheSingleBiome) {
  BiomeData b;
  FakeWorld w;
  w.single = &b;
  LayoutData l;
  l.addToWorld(w);
  EXPECT_EQ(w.single, nullptr);
  EXPECT_EQ(w.layout, &l);
  EXPECT_EQ(l.getEditorInfo()["markers"], Json::array({"locations"}));
  // The editor's key size has to match the 64-tile cells that setData uses.
  EXPECT_EQ(l.fieldEditor("master_chunks")["keyType"], Json::array({64, 64}));
}
