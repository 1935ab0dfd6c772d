// Equipment, module, projectile, beam and explosion records: stored fields, links and
// the few operations that need only the content database.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/content/BeamData.h"
#include "game/content/EquipmentData.h"
#include "game/content/ExplosionData.h"
#include "game/content/ImageData.h"
#include "game/content/ModuleData.h"
#include "game/content/ProjectileData.h"
#include "game/content/SoundData.h"
#include "game/content/TradeData.h"
#include "support/RecordWorld.h"

namespace {

using engine::Json;
using namespace game;

// The values are picked to differ from the defaults where those are known: type "weapon" against
// "jetpack", special "hover" against "none". A field that loading skipped would fall back to its
// default, so an equal value here would hide the loss. A field added to one of these records needs
// a key here with a value unlike its default.
TEST(EquipmentRecords, KeepEveryFieldThroughSaveAndLoad) {
  expectRoundTrip<EquipmentData>(Json::parse(R"({"category": "tools", "title": "Gel", "description": "d",
      "type": "weapon", "trades": ["a", "b"], "special": "hover", "projectile": "p", "beam": "b", "image": "i",
      "thrust": 2.5, "special_thrust": 3.0, "fuel": 1.5, "special_fuel": 4.0, "fuel_leak": 0.5, "shoot_delay": 0.25,
      "light_color": [0.5, 0.25, 0.0, 1.0], "fire_sound": "f", "loop_sound": "l"})"));
  expectRoundTrip<ModuleData>(Json::parse(R"({"title": "t", "description": "d", "type": "drone", "image": "i",
      "blip_image": "b", "placement_snap_distance": 40, "filter": "sell"})"));
  // gravity 50, launch_speed 300 and remove_time 3.0 stand against defaults of 100, 150 and 10.0.
  expectRoundTrip<ProjectileData>(Json::parse(R"({"hit_sound": "h", "image": "i", "bounce_projectile": "bp",
      "explosion": "e1", "explosion2": "e2", "explosion3": "e3", "trail_explosion": "t", "collide_with_actors": true,
      "bounce_spread": 0.5, "bounce_coefficient": 0.5, "bounce_duplicates": 3, "gravity": 50, "launch_speed": 300,
      "paint_amount": 0.5, "glow_size": 16, "rotation_speed": 2.0, "remove_time": 3.0, "explode_on_remove": true,
      "fall_to_water": true, "color": [0.5, 0.5, 0.5, 1.0], "decal_color": [0.0, 1.0, 0.0, 0.5]})"));
  expectRoundTrip<BeamData>(Json::parse(R"({"light_color": [1.0, 0.0, 0.0, 1.0], "decal_color": [0.0, 0.0, 1.0, 1.0],
      "size": 2.0, "secondary_size": 0.0, "length": 50.0, "curve_amplitude": 3.0, "curve_frequency": 0.5,
      "curve_speed": 2.0, "secondary_curve_amplitude": 1.0, "charge_time": 1.5, "explosion": "e"})"));
  expectRoundTrip<ExplosionData>(Json::parse(R"({"sound": "s", "image": "i", "projectile": "p", "projectile_count": 4,
      "shockwave_scale": 0.5, "particles1": {"amount": 8, "emission_radius": 1.0}, "radius": 32, "tile_radius": 3,
      "strength": 80, "light_color": [1.0, 1.0, 1.0, 0.5], "light_radius": 200.0, "rock_sound_enabled": false,
      "elemental": "corrosive"})"));
}

TEST(EquipmentRecords, DefaultsMatchAFreshRecord) {
  // The records below are built without readFields or postLoad, so these values come from
  // construction alone. Content that leaves a key out depends on them.
  EquipmentData e;
  EXPECT_EQ(e.type, "jetpack");
  EXPECT_EQ(e.special, "none");
  EXPECT_FALSE(e.hasLight());
  ModuleData m;
  EXPECT_EQ(m.placement_snap_distance, 90);
  EXPECT_EQ(m.filter, "craft");
  EXPECT_TRUE(m.type.empty());
  ProjectileData p;
  EXPECT_EQ(p.gravity, 100);
  EXPECT_EQ(p.launch_speed, 150);
  EXPECT_DOUBLE_EQ(p.remove_time, 10.0);
  ExplosionData x;
  EXPECT_FALSE(x.particles1.has_value());
  EXPECT_FALSE(x.writeFields().contains("particles1"));  // an unset burst stays out of the file
  EXPECT_EQ(x.light_color, Color(1.0f, 0.6f, 0.3f, 1));
  // The presence of the key decides that a burst exists, not its contents. The object is empty,
  // yet the optional becomes set and amount takes its own default of 16.
  Json withBurst = Json::parse(R"({"particles2": {}})");
  x.readFields(withBurst);
  ASSERT_TRUE(x.particles2.has_value());
  EXPECT_EQ(x.particles2->amount, 16);
}

using Db = RecordWorld;  // a tiny database for link tests

TEST(EquipmentRecords, LinksResolveAndMissingOnesGiveNone) {
  // Addresses taken here are compared after later add calls, so the test needs the database to
  // keep each record in place as it grows.
  Db db;
  auto* trade = &db.add<TradeData>("t1");
  auto* proj = &db.add<ProjectileData>("p");
  auto* beam = &db.add<BeamData>("b");
  auto* img = &db.add<ImageData>("i");
  auto* snd = &db.add<SoundData>("s");
  auto* boom = &db.add<ExplosionData>("e");

  EquipmentData e;
  // A name list keeps its resolved records in a separate vector and drops names that match
  // nothing. Three names give one pointer, so an index into names must not be used on datas.
  e.trades.names = {"missing", "t1", "gone"};
  e.projectile.name = "p"; e.beam.name = "b"; e.image.name = "i"; e.fire_sound.name = "s"; e.loop_sound.name = "nope";
  e.connect(db.lookup());
  EXPECT_EQ(e.trades.datas, std::vector<TradeData*>{trade});
  EXPECT_TRUE(e.isConstructionTool());
  EXPECT_EQ(e.projectile.data, proj);
  EXPECT_EQ(e.beam.data, beam);
  EXPECT_EQ(e.image.data, img);
  EXPECT_EQ(e.fire_sound.data, snd);
  EXPECT_EQ(e.loop_sound.data, nullptr);
  // Connecting the same record again has to rebuild datas from scratch. If it appended, t1 would
  // remain and the record would still count as a construction tool. The name "missing" is not
  // enough, as the resolved links decide.
  e.trades.names = {"missing"};
  e.connect(db.lookup());
  EXPECT_TRUE(e.trades.datas.empty());
  EXPECT_FALSE(e.isConstructionTool());

  ProjectileData p;
  // The bounce target is the database record "p", not this local p, which was never added. "s"
  // does exist, but as a sound, so the image link must look up by record type as well as by name.
  p.bounce_projectile.name = "p"; p.explosion.name = "e"; p.explosion2.name = "x"; p.trail_explosion.name = "e"; p.image.name = "s";
  p.connect(db.lookup());
  EXPECT_EQ(p.bounce_projectile.data, proj);
  EXPECT_EQ(p.explosion.data, boom);
  EXPECT_EQ(p.explosion2.data, nullptr);
  EXPECT_EQ(p.trail_explosion.data, boom);
  EXPECT_EQ(p.image.data, nullptr);  // names of the wrong system resolve to nothing

  BeamData b;
  b.explosion.name = "e";
  b.connect(db.lookup());
  EXPECT_EQ(b.explosion.data, boom);
  // The link held boom a moment ago. An empty name has to reset the pointer, otherwise the beam
  // would keep an explosion it no longer names.
  b.explosion.name = "";
  b.connect(db.lookup());
  EXPECT_EQ(b.explosion.data, nullptr);

  ModuleData m;
  m.image.name = "i"; m.blip_image.name = "missing";
  m.connect(db.lookup());
  EXPECT_EQ(m.image.data, img);
  EXPECT_EQ(m.blip_image.data, nullptr);

  ExplosionData x;
  x.sound.name = "s"; x.image.name = "i"; x.projectile.name = "p";
  x.connect(db.lookup());
  EXPECT_EQ(x.sound.data, snd);
  EXPECT_EQ(x.image.data, img);
  EXPECT_EQ(x.projectile.data, proj);
  // sound was resolved by the previous connect, so the null below shows that old pointers are
  // cleared even when there is nothing to search.
  x.connect(nullptr);  // no lookup at all: nothing resolves, nothing breaks
  EXPECT_EQ(x.sound.data, nullptr);
}

TEST(EquipmentRecords, ExplosionChoosesBareAnimationOnlyWhenItTouchesNothing) {
  struct Case { const char* what; const char* json; bool animationOnly; };
  // The rows set shockwave and light explicitly because a plain record is not bare: the default
  // light_color has alpha 1, which already counts as a flash. Even alpha 0.01 or scale 0.1 is
  // enough to need the full prefab, while a projectile link is not. connect is not called, so the
  // sound row shows that the name alone counts.
  const Case cases[] = {
      {"image only", R"({"image": "i", "shockwave_scale": 0, "light_color": [1, 1, 1, 0]})", true},
      {"radius 1", R"({"image": "i", "shockwave_scale": 0, "light_color": [1, 1, 1, 0], "radius": 1})", false},
      {"tile radius", R"({"shockwave_scale": 0, "light_color": [1, 1, 1, 0], "tile_radius": 1})", false},
      {"sound", R"({"sound": "s", "shockwave_scale": 0, "light_color": [1, 1, 1, 0]})", false},
      {"shockwave 0.1", R"({"shockwave_scale": 0.1, "light_color": [1, 1, 1, 0]})", false},
      {"flash alpha 0.01", R"({"shockwave_scale": 0, "light_color": [1, 1, 1, 0.01]})", false},
      {"fragments alone", R"({"projectile": "p", "shockwave_scale": 0, "light_color": [1, 1, 1, 0]})", true},
      {"defaults", R"({})", false},
  };
  for (const Case& c : cases) {
    ExplosionData x;
    x.readFields(Json::parse(c.json));
    // The prefab choice depends on loaded fields, so postLoad has to follow readFields.
    x.postLoad();
    EXPECT_EQ(x.isAnimationOnly(), c.animationOnly) << c.what;
    EXPECT_EQ(x.prefab, c.animationOnly ? ExplosionData::kAnimationPrefab : ExplosionData::kFullPrefab) << c.what;
  }
}

TEST(EquipmentRecords, OperationsOnTheDatabaseAlone) {
  EquipmentData e;
  e.name = "gel_weapon_1";
  // Underscores become spaces and each word gets a capital; the digit stays as it is.
  EXPECT_EQ(e.getDisplayName(), "Gel Weapon 1");
  EXPECT_EQ(e.get_tooltips()["fuel"], "Fuel consumption per second when equipment is used.");
  // The exact count means that adding or removing a tooltip also needs a change here.
  EXPECT_EQ(e.get_tooltips().size(), 10u);

  ProjectileData p;
  p.pan = "base:gel"; p.bounce_projectile.name = "gel2"; p.explosion.name = "boom"; p.paint_amount = 0.5;
  // Links appear by name, so no connect is needed first. The line ends with a comma, which leaves
  // the last column empty, and paint_amount is not part of it.
  EXPECT_EQ(p.getCSV(), "base:gel,gel2,boom,");
  EXPECT_TRUE(p.paints());  // paints on impact even with an explosion set
  EXPECT_EQ(p.getEditorInfo(), Json({{"showPreview", true}}));

  BeamData b;
  EXPECT_EQ(b.get_tooltips()["explosion"], "Explosion prefab.");
  EXPECT_FALSE(b.lightsWorld());
  // One weak channel, blue at 0.1, is enough to light the world.
  b.light_color = {0, 0, 0.1f, 1};
  EXPECT_TRUE(b.lightsWorld());
}

}  // namespace
