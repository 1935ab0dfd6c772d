// The built-in package "korvanshade" as the game loads it: the names the code looks up exist,
// nothing in it fails to link or to find its file, and its blocks and biomes are complete.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "game/content/BeamData.h"
#include "game/content/BiomeData.h"
#include "game/content/BlockData.h"
#include "game/content/Collections.h"
#include "game/content/ConstructData.h"
#include "game/content/EnemyData.h"
#include "game/content/EquipmentData.h"
#include "game/content/ExplosionData.h"
#include "game/content/ImageData.h"
#include "game/content/LayoutData.h"
#include "game/content/MachineData.h"
#include "game/content/MediaCaptureData.h"
#include "game/content/ModuleData.h"
#include "game/content/SettingsData.h"
#include "game/content/MasterTemplateData.h"
#include "game/content/ProjectileData.h"
#include "game/content/ScenarioData.h"
#include "game/content/SheetData.h"
#include "game/content/SoundData.h"
#include "game/content/TemplateData.h"
#include "game/content/TileSets.h"
#include "game/content/TradeData.h"
#include "game/hud/ConstructionPanel.h"
#include "game/session/Settings.h"
#include "support/Translations.h"
#include "game/online/SteamService.h"
#include "game/packages/PackageManager.h"
#include "tests/support/BuiltinContent.h"
#include "game/world/MapGenerator.h"

namespace {

namespace fs = std::filesystem;

// kPackage is built from this string, so it has to stay above it: constants of one source file are
// initialised from top to bottom.
const std::string kRes = std::string(KORVAN_SOURCE_DIR) + "/res";
const std::string kPackage = kRes + "/packages/korvanshade";

// One load of the real res/ folder for the whole program, with its own user folders.
struct Loaded : builtin::BuiltinContent {
  // Lines of every level that the capture hands over, while warnings below keeps only those at
  // Warning or above.
  std::vector<std::string> log;
  std::vector<std::string> warnings;

  // The load is started here, after the base is constructed, because the listener and the capture
  // have to be in place before the first line is logged.
  Loaded() : BuiltinContent("builtin", false) {
    // Only this thread logs during the load.
    int listener = engine::Log::addListener([this](engine::LogLevel level, std::string_view, std::string_view text) {
      // The text arrives as a string_view, so it is copied into a string that outlives the call.
      if (level >= engine::LogLevel::Warning) warnings.emplace_back(text);
    });
    engine::LogCapture capture;
    load();
    // The listener holds this and would go on collecting warnings from later tests, so it is
    // removed as soon as the load ends.
    engine::Log::removeListener(listener);
    log = capture.lines();
  }
  // Collects the records of one type by the system name the type itself declares. Entries that are
  // null or of another class fail the cast and are left out, so callers can use each pointer
  // unchecked. The records stay owned by the collections.
  template <class T>
  std::vector<T*> all() {
    std::vector<T*> out;
    for (auto [key, r] : collections->collection(T::kSystem))
      if (auto* t = dynamic_cast<T*>(r)) out.push_back(t);
    return out;
  }
};

// Built on the first call, so a test run alone still gets a full load. All tests share this one
// instance, and what one changes, such as a scenario's setup, is still there for the next.
Loaded& content() {
  static Loaded* l = new Loaded();  // lives for the program, like the game's content
  return *l;
}

// name is a string rather than a literal, because some names are put together with a number at run
// time.
struct Named {
  const char* system;
  std::string name;
};

// Names that appear as text in the game's code, where no record link would report them as
// unresolved. A new lookup by name belongs here too.
std::vector<Named> namesTheGameLooksUp() {
  std::vector<Named> n;
  for (const char* s : {"tileset", "icons", "dynamic_tiles", "achievements", "prompts", "stars"}) n.push_back({"Spritesheet", s});
  for (const char* s : {"direction_home", "direction_flag", "direction_bag", "direction_boss", "direction_target",
                        "direction_player", "enemy_health_top", "enemy_health_middle", "enemy_health_bottom", "pointer", "lock"})
    n.push_back({"Image", s});
  // Counted from 1, so this adds "fuelbar1" to "fuelbar5"; the health and game sounds below follow
  // the same pattern.
  for (int i = 1; i <= 5; ++i) n.push_back({"Image", "fuelbar" + std::to_string(i)});
  for (int i = 1; i <= 4; ++i) n.push_back({"Image", "healthblip" + std::to_string(i)});
  for (const char* s : {"default", "defaultBack", "generated", "fuel", "money", "block_polished", "wall_box", "wall_grill",
                        "bunker_wall", "bunker_floor", "blastdoor_1"})
    n.push_back({"Block", s});
  for (const char* s : {"custom", "GDC_demo", "testing"}) n.push_back({"Scenario", s});
  // Sky pictures, the background sound, the debris and tool sounds, the stats traded and
  // counted by name.
  for (const char* s : {"sky_far", "sky_layer1", "sky_layer2", "clouds", "moon", "stars_twinkle", "star_small", "star_pixel"})
    n.push_back({"Image", s});
  for (const char* s : {"cave_ambience", "menu", "debris", "stone", "tool_select", "tool_select_empty", "rock_explosion"})
    n.push_back({"Sound", s});
  for (int i = 1; i <= 5; ++i) n.push_back({"Sound", "game_" + std::to_string(i)});
  for (const char* s : {"blocks_destroyed", "max_tools", "fuel", "money_earnt"}) n.push_back({"Stat", s});
  // The equipment the reset gives and the media-capture keys hand out, the charging beam's
  // overheat sound and the digging blast that never hurts its miner.
  for (const char* s : {"jetpack_1", "gel_weapon_1", "gel_weapon_3", "gel_weapon_4", "bombweapon_1", "bombweapon_2",
                        "rocketweapon_1", "rocketweapon_2"})
    n.push_back({"Equipment", s});
  n.push_back({"Sound", "beam_end_1"});
  n.push_back({"Explosion", "blast_drill"});
  // The look of the play script's blast.
  n.push_back({"Explosion", "explosion_blast"});
  // An empty module slot's frame, and the module removal card's ghost, which is drawn plain.
  for (const char* s : {"module_slot", "module_slot_highlighted"}) n.push_back({"Image", s});
  n.push_back({"Module", "remove_module"});
  return n;
}

// Settings and capture options read by name, and the messages shown by key.
const char* const kSettingsTheGameReads[] = {"tileanimations", "lighting", "water", "darkness", "camera_speed",
                                             "screenshake", "volume", "music", "lang"};
const char* const kCaptureOptionsTheGameReads[] = {"camera_mode", "time_of_day", "show_background"};
const char* const kMessagesTheGameShows[] = {"NEW_WEAPON_RECEIVED", "NEW_JETPACK_RECEIVED", "MSG_DELETE_CONSTRUCTION"};

TEST(BuiltinPackage, FindsEveryNameTheGameLooksUp) {
  auto& c = content();
  for (const auto& [system, name] : namesTheGameLooksUp()) {
    game::Record* r = c.collections->findData(system, name);
    // Stops at the first unknown name, since the record is used right after.
    ASSERT_NE(r, nullptr) << system << " \"" << name << "\"";
    EXPECT_EQ(r->package, "korvanshade") << name;
    EXPECT_FALSE(r->external) << name;
  }
  // Pictures the game opens by path rather than by record.
  EXPECT_TRUE(std::filesystem::exists(kRes + "/" + game::Settings::CURSOR_IMAGE));
}

TEST(BuiltinPackage, EveryWeaponFiresAndEveryShotLinksResolve) {
  auto& c = content();
  int weapons = 0;
  for (auto* e : c.all<game::EquipmentData>()) {
    // Construction tools are weapons by type but fire nothing, so the rules for shots do not apply
    // to them.
    if (!e->isWeapon() || e->isConstructionTool()) continue;
    ++weapons;
    EXPECT_TRUE(e->projectile.data || e->beam.data) << e->pan << " fires nothing";
    EXPECT_GT(e->shoot_delay, 0) << e->pan;
    EXPECT_NE(e->image.data, nullptr) << e->pan;
    // Both sides are true for a sound left out and both false for one that resolved; only a name
    // that leads nowhere makes them differ.
    EXPECT_EQ(e->fire_sound.name.empty(), e->fire_sound.data == nullptr) << e->pan;
    EXPECT_EQ(e->loop_sound.name.empty(), e->loop_sound.data == nullptr) << e->pan;
  }
  // Keeps the loop from passing because the filter let too few weapons through.
  EXPECT_GE(weapons, 8);
  for (auto* p : c.all<game::ProjectileData>()) {
    EXPECT_NE(p->image.data, nullptr) << p->pan;
    // The four blast links are optional, so each may be empty but none may name a record that does
    // not exist.
    for (const auto* link : {&p->explosion, &p->explosion2, &p->explosion3, &p->trail_explosion})
      EXPECT_EQ(link->name.empty(), link->data == nullptr) << p->pan << " -> " << link->name;
    EXPECT_EQ(p->bounce_projectile.name.empty(), p->bounce_projectile.data == nullptr) << p->pan;
    EXPECT_EQ(p->hit_sound.name.empty(), p->hit_sound.data == nullptr) << p->pan;
    // A painting shot goes off by its grades; every grade has its blast.
    if (p->paints()) {
      EXPECT_TRUE(p->explosion.data && p->explosion2.data && p->explosion3.data) << p->pan;
    }
  }
  // Every scenario starts its players with a tool and a jetpack.
  for (auto* s : c.all<game::ScenarioData>()) {
    EXPECT_NE(s->start_weapon.data, nullptr) << s->pan;
    EXPECT_NE(s->start_jetpack.data, nullptr) << s->pan;
  }
}

TEST(BuiltinPackage, EverySettingAndMessageTheGameNamesExists) {
  // Default objects rather than loaded ones: the names must exist without any saved settings. get
  // is expected to return a null value for an unknown name.
  game::SettingsData settings;
  for (const char* n : kSettingsTheGameReads) EXPECT_FALSE(settings.get(n).is_null()) << "setting \"" << n << "\"";
  game::MediaCaptureData capture;
  for (const char* n : kCaptureOptionsTheGameReads)
    EXPECT_FALSE(capture.get(n).is_null()) << "capture option \"" << n << "\"";
  // Every language one can choose carries every message.
  testsupport::expectTranslatedInEveryLanguage(kMessagesTheGameShows);
}

TEST(BuiltinPackage, LoadsWithoutAnyComplaint) {
  // Any warning of the load (a missing link, file or picture, a field of the wrong type, a
  // broken record file) is a fault of the package.
  for (const auto& line : content().warnings) ADD_FAILURE() << line;
  // An empty log would let the search below pass without having looked at anything.
  EXPECT_FALSE(content().log.empty()) << "the load logs its progress, so the capture works";
  for (const auto& line : content().log) {
    // Covers lines logged below Warning as well, which the warnings list leaves out.
    for (const char* bad : {"missing", "no picture", "outside", "not found", "unknown", "cannot", "broken record",
                            "wrong type", "ignored", "no such", "failed"})
      EXPECT_EQ(line.find(bad), std::string::npos) << line;
  }
}

TEST(BuiltinPackage, EverySheetHasItsPictureAndEveryImageFitsOnIt) {
  auto& c = content();
  for (auto* s : c.all<game::SheetData>()) EXPECT_TRUE(s->hasPicture()) << s->pan << " -> " << s->file;
  for (auto* i : c.all<game::ImageData>()) {
    // The checks go from link to sheet picture to size, and each must hold before the next line
    // can follow the pointer.
    ASSERT_NE(i->sheet.data, nullptr) << i->pan;
    ASSERT_TRUE(i->sheet.data->hasPicture()) << i->pan;
    const auto& tex = i->sheet.data->file_data;
    EXPECT_GT(i->rect.size.x, 0) << i->pan;
    EXPECT_GT(i->rect.size.y, 0) << i->pan;
    // The right and lower edges may touch the border: a 16 pixel cell at x = 48 fits a sheet 64
    // pixels wide.
    EXPECT_LE(i->rect.position.x + i->rect.size.x, float(tex->width())) << i->pan;
    EXPECT_LE(i->rect.position.y + i->rect.size.y, float(tex->height())) << i->pan;
  }
}

TEST(BuiltinPackage, EverySoundFileIsThereAndNamedLikeItsRecord) {
  auto& c = content();
  auto sounds = c.all<game::SoundData>();
  // Every generated file has its record.
  size_t files = 0;
  // directory_iterator does not descend into folders, so the music folder is listed separately and
  // no file is counted twice.
  for (const char* dir : {"/sounds", "/sounds/music"})
    for (const auto& e : fs::directory_iterator(kPackage + dir))
      if (e.path().extension() == ".wav") {
        ++files;
        EXPECT_NE(c.collections->findData("Sound", e.path().stem().string()), nullptr) << e.path();
      }
  // Together with the lookup by file name above, equal counts mean there is no record left without
  // a file of its own.
  EXPECT_EQ(sounds.size(), files);
  for (auto* s : sounds) {
    ASSERT_FALSE(s->file_path.empty()) << s->pan;
    EXPECT_TRUE(fs::is_regular_file(s->file_path)) << s->file_path;
    EXPECT_EQ(fs::path(s->file).stem().string(), s->name);
    bool music = s->file.starts_with("music/");
    // The folder in the file name decides the bus: "music/menu.wav" would play on "Music", a file
    // outside that folder on "Sounds". cave_ambience is the one exception, stored with the music
    // but played on "Atmos".
    EXPECT_EQ(s->bus, music ? (s->name == "cave_ambience" ? "Atmos" : "Music") : "Sounds") << s->pan;
  }
}

TEST(BuiltinPackage, EveryBlockTileResolvesToATileIdAfterTheTileSetsAreBuilt) {
  auto& c = content();
  ASSERT_FALSE(c.sets.blocks().empty());
  for (auto* b : c.all<game::BlockData>()) {
    EXPECT_GE(b->id, 0) << b->pan;
    ASSERT_NE(b->sheet.data, nullptr) << b->pan;
    for (const auto& t : b->tiles) {
      // Ids are filled in when the tile sets are built and stay at -1 for an entry that found no
      // place there.
      EXPECT_GE(t.id, 0) << b->pan << " cell " << t.spos.x << "," << t.spos.y;
      // An id alone is not enough: the tile set must know it and have a texture for it.
      const engine::TileDef* def = c.sets.tileset->tile(t.id);
      ASSERT_NE(def, nullptr) << b->pan;
      EXPECT_TRUE(def->texture) << b->pan;
    }
  }
}

TEST(BuiltinPackage, BlocksAreCompleteForTheirRole) {
  auto& c = content();
  int ores = 0, loot = 0, backs = 0;
  std::vector<std::string> specials;
  for (auto* b : c.all<game::BlockData>()) {
    // The link is optional, but a block that names a broken form must name one that exists. The
    // special sound and explosion below are treated the same way.
    if (!b->broken.name.empty()) {
      EXPECT_NE(b->broken.data, nullptr) << b->pan;
    }
    for (const auto& d : b->drop_table) EXPECT_NE(d.block.data, nullptr) << b->pan << " drops " << d.block.name;
    if (!b->special_sound.name.empty()) {
      EXPECT_NE(b->special_sound.data, nullptr) << b->pan;
    }
    if (!b->special_explosion.name.empty()) {
      EXPECT_NE(b->special_explosion.data, nullptr) << b->pan;
    }
    // Stricter than the check above: these two kinds go off, so for them an empty explosion name
    // is a fault as well.
    if (b->special == "explode" || b->special == "proximity") {
      EXPECT_NE(b->special_explosion.data, nullptr) << b->pan;
    }
    // Gathered over all blocks, so that the end of the test can ask for at least one block of each
    // special kind.
    if (!b->special.empty()) specials.push_back(b->special);
    ASSERT_NE(b->icon_sheet.data, nullptr) << b->pan;
    // What a player carries shows its icon; walls and plants are never carried.
    bool carried = b->category != "back" && b->category != "decoration" && !b->name.ends_with("_broken");
    if (carried) {
      EXPECT_TRUE(b->icon.has_value()) << b->pan << " has no icon";
    }
    // The comparison adds 0 or 1, which counts the blocks of this category.
    ores += b->category == "ore";
    loot += b->category == "loot";
    // A fragment of a block with a broken form is a falling rock that turns into that form
    // where it lands; what a player mines or digs must drop as pieces that stay.
    if (b->category == "ore" || b->category == "loot" || b->category == "rock") {
      EXPECT_EQ(b->broken.data, nullptr) << b->pan << " would drop as falling rock";
      for (const auto& d : b->drop_table) {
        if (d.block.data) {
          EXPECT_EQ(d.block.data->broken.data, nullptr) << b->pan << " drops " << d.block.name;
        }
      }
    }
    if (b->category == "back") {
      ++backs;
      EXPECT_FALSE(b->collider) << b->pan;
    }
    // A drop is picked up as its icon: the blocks that have pictures of the dig also show them.
    if (b->category == "ore" || b->category == "rock") {
      // The broken forms of ore and rock have none, all others exactly four.
      EXPECT_EQ(b->small_icons.size(), b->name.ends_with("_broken") ? 0u : 4u) << b->pan;
    }
  }
  EXPECT_GE(ores, 4);
  EXPECT_GE(loot, 1);
  EXPECT_GE(backs, 2);
  for (const char* s : {"explode", "fall", "spawn", "damage", "proximity"})
    EXPECT_NE(std::find(specials.begin(), specials.end(), s), specials.end()) << s;
}

TEST(BuiltinPackage, RockHardnessRisesAndEachRockDropsItself) {
  auto& c = content();
  // Starts at 0, so even the softest rock needs a hardness above zero, and two rocks of equal
  // hardness fail.
  int last = 0;
  for (const char* n : {"rock_soft", "rock", "rock_hard", "rock_dense"}) {
    auto* b = c.collections->find<game::BlockData>(n);
    ASSERT_NE(b, nullptr) << n;
    EXPECT_GT(b->hardness, last) << n;
    last = b->hardness;
    ASSERT_EQ(b->drop_table.size(), 1u) << n;
    // Compares the records themselves and not their names, so a drop that was never linked fails
    // too.
    EXPECT_EQ(b->drop_table[0].block.data, b) << n << " drops " << b->drop_table[0].block.name;
    EXPECT_EQ(b->broken.data, nullptr) << n << " would drop as falling rock";
  }
}

TEST(BuiltinPackage, LooseRockFallsAsRockThatHurtsAndLandsAsRubble) {
  auto* b = content().collections->find<game::BlockData>("rock_falling");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->special, "fall");
  ASSERT_FALSE(b->drop_table.empty());
  for (const auto& d : b->drop_table) {
    ASSERT_NE(d.block.data, nullptr) << d.block.name;
    // The reverse of the rule for ore and rock: these drops need a broken form, as that is what
    // turns them into rubble on landing.
    EXPECT_NE(d.block.data->broken.data, nullptr) << d.block.name << " would lie to be picked up";
  }
}

TEST(BuiltinPackage, EveryBiomeLinkResolves) {
  auto& c = content();
  auto biomes = c.all<game::BiomeData>();
  ASSERT_GE(biomes.size(), 4u);
  for (auto* b : biomes) {
    // g points to an optional, so the test first asks whether the field is set and only then
    // whether its block was found.
    for (auto* g : {&b->block, &b->back1, &b->back2}) {
      ASSERT_TRUE(g->has_value()) << b->pan;
      EXPECT_NE((*g)->block_data, nullptr) << b->pan << " " << (*g)->block;
    }
    EXPECT_FALSE(b->resources.empty()) << b->pan;
    for (const auto& r : b->resources) EXPECT_NE(r.block_data, nullptr) << b->pan << " " << r.block;
    // Two lists filled separately: if linking leaves out a template it cannot find, the sizes
    // differ and show it.
    EXPECT_EQ(b->template_datas.size(), b->templates.size()) << b->pan;
    EXPECT_EQ(b->ground_template_datas.size(), b->ground_templates.size()) << b->pan;
    EXPECT_EQ(b->ground_below_template_datas.size(), b->ground_below_templates.size()) << b->pan;
    EXPECT_FALSE(b->templates.empty()) << b->pan;
    for (auto* m : b->template_datas) EXPECT_NE(m, nullptr) << b->pan;
  }
}

TEST(BuiltinPackage, EveryDistanceFromTheLandingSiteHasABiome) {
  auto& c = content();
  auto biomes = c.all<game::BiomeData>();
  // Includes 0 and 1e6 as the two ends, with values between them where a gap between two bands
  // could lie.
  for (double d : {0.0, 1.0, 150.0, 299.0, 500.0, 1000.0, 1300.0, 5000.0, 1e6}) {
    bool any = false;
    for (auto* b : biomes) any = any || b->inBand(d);
    EXPECT_TRUE(any) << "distance " << d;
  }
  // Each scenario's own bands cover every distance as well.
  for (auto* s : c.all<game::ScenarioData>()) {
    for (double d : {0.0, 250.0, 700.0, 1300.0, 1e6}) {
      bool any = false;
      // A scenario gives its own start and end for each biome, so the biome's band is not used
      // here. An entry whose biome did not resolve covers nothing.
      for (const auto& b : s->biomes) any = any || (b.biome.data && game::BiomeData::bandContains(b.start_distance, b.end_distance, d));
      EXPECT_TRUE(any) << s->pan << " distance " << d;
    }
  }
}

TEST(BuiltinPackage, TemplatesAndMasterTemplatesResolveEveryCell) {
  auto& c = content();
  for (auto* t : c.all<game::TemplateData>()) {
    EXPECT_EQ(t->blocks.size(), 64u) << t->pan;
    EXPECT_EQ(t->backs.size(), 64u) << t->pan;
    // An ASSERT, because the loop below reads all four lists with one index and would run past the
    // end of a shorter one.
    ASSERT_EQ(t->block_datas.size(), 64u) << t->pan;
    ASSERT_EQ(t->back_datas.size(), 64u) << t->pan;
    for (size_t i = 0; i < 64; ++i) {
      // An empty name means that the template leaves this cell alone, so it needs no block.
      if (!t->blocks[i].empty()) {
        EXPECT_NE(t->block_datas[i], nullptr) << t->pan << " cell " << i << " " << t->blocks[i];
      }
      if (!t->backs[i].empty()) {
        EXPECT_NE(t->back_datas[i], nullptr) << t->pan << " cell " << i << " " << t->backs[i];
      }
    }
  }
  for (auto* m : c.all<game::MasterTemplateData>()) {
    EXPECT_FALSE(m->chunks.empty()) << m->pan;
    for (const auto& [cell, g] : m->chunks) {
      EXPECT_NE(g.template_name.data, nullptr) << m->pan << " " << g.template_name.name;
      // A master template is laid out on 8 by 8 places, numbered 0 to 7 in each direction.
      EXPECT_TRUE(cell.x >= 0 && cell.x < 8 && cell.y >= 0 && cell.y < 8) << m->pan;
    }
  }
  for (auto* l : c.all<game::LayoutData>())
    for (const auto& [cell, e] : l->master_chunks) EXPECT_NE(e.template_name.data, nullptr) << l->pan << " " << e.template_name.name;
}

TEST(BuiltinPackage, ScenariosLinkTheirLayoutKitAndLocations) {
  auto& c = content();
  for (auto* s : c.all<game::ScenarioData>()) {
    EXPECT_NE(s->layout.data, nullptr) << s->pan;
    EXPECT_FALSE(s->start_resources.empty()) << s->pan;
    for (const auto& r : s->start_resources) EXPECT_NE(r.block.data, nullptr) << s->pan << " " << r.block.name;
    for (const auto& b : s->biomes) EXPECT_NE(b.biome.data, nullptr) << s->pan << " " << b.biome.name;
    for (const auto& l : s->locations) {
      EXPECT_NE(l.master_template.data, nullptr) << s->pan;
      EXPECT_NE(l.biome.data, nullptr) << s->pan;
    }
  }
  auto* demo = c.collections->find<game::ScenarioData>("GDC_demo");
  ASSERT_NE(demo, nullptr);
  // The demo has a seed of its own and so the same world each time, while the normal game below
  // must leave it empty.
  EXPECT_FALSE(demo->world_seed.empty());
  auto* normal = c.collections->find<game::ScenarioData>("custom");
  ASSERT_NE(normal, nullptr);
  EXPECT_TRUE(normal->world_seed.empty()) << "the normal game gets a new world each time";
}

TEST(BuiltinPackage, ANormalWorldHoldsEveryBiomeOresAndLootDownToTheDeepRock) {
  // A column from the landing site down past the last band, as the game generates it.
  auto& c = content();
  auto* sc = c.collections->find<game::ScenarioData>("custom");
  ASSERT_NE(sc, nullptr);
  // Fixed, so that the counts below come out the same in each run.
  const int64_t seed = 424242;
  // The scenario has to be set up with the seed before it is handed to the generator, which uses
  // the same seed in init.
  sc->setup(seed, true);
  game::GenContent gc = game::GenContent::fromCollections(*c.collections);
  gc.scenario = sc;
  game::MapGenerator gen;
  gen.init(seed);
  gen.layout = sc->layout.data;
  gen.content = &gc;
  std::set<std::string> biomes;
  std::map<std::string, int> blocks;
  const engine::Json names = engine::Json::object();
  // Seven chunks wide and 91 deep, 637 in all. With 16 tiles to a chunk this reaches row 1455.
  for (int cy = 0; cy <= 90; ++cy)
    for (int cx = -3; cx <= 3; ++cx) {
      auto chunk = gen.generate({cx, cy}, nullptr, names, true);
      ASSERT_TRUE(chunk) << cx << "," << cy;
      ASSERT_NE(chunk->biome, nullptr) << cx << "," << cy;
      biomes.insert(chunk->biome->name);
      for (const auto& [pos, id] : chunk->datatiles) {
        // Cells whose id belongs to no block are passed over, so blocks counts only what has a
        // record.
        auto it = c.collections->blocksbyid.find(id);
        if (it != c.collections->blocksbyid.end() && it->second) ++blocks[it->second->name];
      }
    }
  for (const char* b : {"underground", "meadow", "desert", "frost", "volcanic"}) EXPECT_TRUE(biomes.count(b)) << b;
  int oreKinds = 0;
  // Reading a name that was never counted adds it with 0, so an ore that did not turn up simply
  // does not raise the number of kinds.
  for (const char* o : {"ore_coal", "ore_copper", "ore_iron", "ore_gold", "ore_emerald", "ore_crystal"}) oreKinds += blocks[o] > 0;
  EXPECT_GE(oreKinds, 4);
  EXPECT_GT(blocks["loot_crate"], 0);
  for (const char* r : {"rock_soft", "rock", "rock_hard", "rock_dense", "sandstone", "permafrost", "basalt"}) EXPECT_GT(blocks[r], 0) << r;
  // Ores stay a find: far fewer than the rock around them.
  EXPECT_LT(blocks["ore_copper"] * 10, blocks["rock"] + blocks["rock_soft"] + blocks["sandstone"]);
}

// What a new player sees around the landing site, on a few seeds: 2,048 tiles across
// from the sky down to row 255.
TEST(BuiltinPackage, TheLandsAroundTheLandingSiteHaveHillsEveryBiomeAndOpenCaves) {
  auto& c = content();
  auto* sc = c.collections->find<game::ScenarioData>("custom");
  ASSERT_NE(sc, nullptr);
  for (const int64_t seed : {7, 12, 99}) {
    // Adds the seed to each failure message, which would not show otherwise which world went
    // wrong.
    SCOPED_TRACE(seed);
    // The scenario is shared between the tests and the seeds, so it is set up again for each
    // world.
    sc->setup(seed, true);
    game::GenContent gc = game::GenContent::fromCollections(*c.collections);
    gc.scenario = sc;
    game::MapGenerator gen;
    gen.init(seed);
    gen.layout = sc->layout.data;
    gen.content = &gc;
    // 128 by 20 chunks, which makes 2,048 by 320 tiles: columns -1024 to 1023 and rows -64 to 255.
    constexpr int cx0 = -64, cx1 = 63, cy0 = -4, cy1 = 15;
    const int w = (cx1 - cx0 + 1) * 16, h = (cy1 - cy0 + 1) * 16;
    // One byte per tile, stored row by row, so tile (x, y) of the window is at y * w + x.
    std::vector<uint8_t> solid(size_t(w) * size_t(h), 0);
    std::set<std::string> biomes;
    const engine::Json names = engine::Json::object();
    for (int cy = cy0; cy <= cy1; ++cy)
      for (int cx = cx0; cx <= cx1; ++cx) {
        auto chunk = gen.generate({cx, cy}, nullptr, names, true);
        ASSERT_TRUE(chunk && chunk->biome) << cx << "," << cy;
        biomes.insert(chunk->biome->name);
        for (const auto& [pos, id] : chunk->datatiles) {
          // Shifts world positions into the window: column -1024 becomes 0 and row -64 becomes 0.
          const int x = pos.x - cx0 * 16, y = pos.y - cy0 * 16;
          // Tiles of the chunk itself only: the layers may reach into the border.
          if (game::Vec2i{pos.x, pos.y}.floorDiv(16) != game::Vec2i{cx, cy} || x < 0 || y < 0 || x >= w || y >= h) continue;
          // Ids below the first solid one can be walked through, so they count as open along with
          // cells that were never written.
          if (id >= gc.firstSolidTileId) solid[size_t(y) * size_t(w) + size_t(x)] = 1;
        }
      }
    std::vector<int> surface;
    long under = 0, open = 0;
    for (int x = 0; x < w; ++x) {
      // Rows grow downwards, so the first solid tile from above is the surface. It stays -1 in a
      // column with no solid tile, which is then left out.
      int top = -1;
      for (int y = 0; y < h && top < 0; ++y)
        if (solid[size_t(y) * size_t(w) + size_t(x)]) top = y;
      if (top < 0) continue;
      surface.push_back(top);
      // Everything below the surface counts as under, and what is not solid there counts as open,
      // whether it is a cave or a gap below an overhang.
      for (int y = top + 1; y < h; ++y, ++under) open += !solid[size_t(y) * size_t(w) + size_t(x)];
    }
    // At least 1,844 of the 2,048 columns must have ground, so that the figures below describe the
    // land as a whole.
    ASSERT_GT(surface.size(), size_t(w) * 9 / 10);
    std::vector<int> sorted = surface;
    std::sort(sorted.begin(), sorted.end());
    // The median is the usual ground, as a few peaks or pits hardly move it. The highest point is
    // the smallest row: ground at 80 and a peak at 55 give hills of 25 rows.
    const int ground = sorted[sorted.size() / 2], highest = sorted.front();
    EXPECT_GT(ground - highest, 20) << "hills rise above the usual ground";
    EXPECT_GE(biomes.size(), 5u);
    const double caves = double(open) / double(under);
    // Open tiles as a share of all tiles under the surface. The two limits rule out both rock
    // without caves and ground that is nearly hollow.
    EXPECT_GT(caves, 0.15);
    EXPECT_LT(caves, 0.45);
  }
}

// Every link of one record field: the name is empty, or it resolved.
#define EXPECT_LINKED(link, what) \
  do {                            \
    if (!(link).name.empty()) {   \
      EXPECT_NE((link).data, nullptr) << what << " -> \"" << (link).name << "\""; \
    }                             \
  } while (0)

TEST(BuiltinPackage, EveryTradeTakesResolvedInputsAndGivesSomething) {
  auto& c = content();
  auto trades = c.all<game::TradeData>();
  ASSERT_FALSE(trades.empty());
  for (auto* t : trades) {
    const std::string& n = t->pan;
    // Gives the three inputs, whose count sits in a separate field, one shape with the name and
    // data members that EXPECT_LINKED reads.
    struct In { const std::string& name; const game::BlockData* data; int count; };
    int inputs = 0;
    for (const In& in : {In{t->in_block_1.name, t->in_block_1.data, t->in_count_1}, In{t->in_block_2.name, t->in_block_2.data, t->in_count_2},
                         In{t->in_block_3.name, t->in_block_3.data, t->in_count_3}}) {
      EXPECT_LINKED(in, n << " input");
      // An unused input slot has no name, and its count is of no interest.
      if (in.name.empty()) continue;
      ++inputs;
      EXPECT_GT(in.count, 0) << n << " takes no " << in.name;
    }
    // Only the build tool's removal cards and the trades that open a mode cost nothing:
    // they take away or open a panel, they give nothing.
    if (t->out_action != "remove" && t->type != "mode") EXPECT_GT(inputs, 0) << n << " is free";
    EXPECT_LINKED(t->out_block, n << " out_block");
    EXPECT_LINKED(t->out_equipment, n << " out_equipment");
    EXPECT_LINKED(t->out_machine, n << " out_machine");
    EXPECT_LINKED(t->out_construct, n << " out_construct");
    EXPECT_LINKED(t->out_module, n << " out_module");
    // One kind of result is enough: something getOutput returns, a piece of equipment, or an
    // action by name.
    EXPECT_TRUE(t->getOutput() || t->out_equipment.data || !t->out_action.empty()) << n << " gives nothing";
    if (t->out_block.data) {
      EXPECT_GT(t->out_count, 0) << n;
    }
    EXPECT_LINKED(t->trade_sound, n << " trade_sound");
    EXPECT_LINKED(t->end_sound, n << " end_sound");
    EXPECT_LINKED(t->error_sound, n << " error_sound");
    EXPECT_LINKED(t->finish_sound, n << " finish_sound");
    // A negative cell means that the trade has no icon of its own, so only a chosen cell is
    // checked.
    if (t->icon_pos.x >= 0) {
      EXPECT_TRUE(t->hasIcon()) << n << " icon cell";
    }
    EXPECT_TRUE(t->getPrevewTexture()) << n << " shows no picture";
  }
}

TEST(BuiltinPackage, BlastsBeamsAndBeamWeaponsResolveWhatTheyShowAndPlay) {
  auto& c = content();
  struct Blast {
    const char* name;
    bool full;
    bool corrosive;
  };
  for (const Blast& b : {Blast{"explosion_rock", true, false}, Blast{"explosion_mine", true, false},
                         Blast{"explosion_corrosive", true, true}, Blast{"explosion_heat", true, false},
                         Blast{"explosion_blast", true, false}}) {
    // The list names the blasts other content relies on, so a renamed record fails here first.
    auto* e = c.collections->find<game::ExplosionData>(b.name);
    ASSERT_NE(e, nullptr) << b.name;
    EXPECT_LINKED(e->sound, b.name << " sound");
    EXPECT_LINKED(e->image, b.name << " image");
    EXPECT_LINKED(e->projectile, b.name << " projectile");
    EXPECT_NE(e->image.data, nullptr) << b.name << " shows no animation";
    if (e->image.data) {
      // A looping animation would never come to an end, and one with a single frame would show no
      // movement.
      EXPECT_FALSE(e->image.data->looping) << b.name << ": a blast plays once";
      EXPECT_GT(e->image.data->hFrames(), 1) << b.name;
    }
    // full means that the blast does more than play its animation, hence the negation.
    EXPECT_EQ(e->isAnimationOnly(), !b.full) << b.name;
    EXPECT_EQ(e->isCorrosive(), b.corrosive) << b.name;
  }
  EXPECT_EQ(c.collections->find<game::ExplosionData>("explosion_blast")->radius, 0)
      << "the script breaks its own circle; its look must push and break nothing";
  // The blocks that go off name a real blast.
  for (const char* block : {"explosive", "proximity_mine"}) {
    auto* b = c.collections->find<game::BlockData>(block);
    ASSERT_NE(b, nullptr) << block;
    EXPECT_NE(b->special_explosion.data, nullptr) << block;
  }
  struct Weapon {
    const char* name;
    const char* beam;
  };
  for (const Weapon& w : {Weapon{"beam_weapon_1", "beam_1"}, Weapon{"beam_weapon_2", "beam_2"}}) {
    auto* e = c.collections->find<game::EquipmentData>(w.name);
    ASSERT_NE(e, nullptr) << w.name;
    EXPECT_EQ(e->type, "weapon") << w.name;
    // A beam weapon is held to the same rule as one that shoots: without a delay above zero it
    // does not fire.
    EXPECT_GT(e->shoot_delay, 0) << w.name << " would never fire";
    ASSERT_NE(e->beam.data, nullptr) << w.name;
    EXPECT_EQ(e->beam.data->pan, w.beam);
    EXPECT_TRUE(e->beam.data->charges()) << w.name;
    EXPECT_TRUE(e->beam.data->lightsWorld()) << w.name;
    EXPECT_NE(e->beam.data->explosion.data, nullptr) << w.name << ": heated tiles burst";
    EXPECT_EQ(e->beam.data->prefab, "beam");
    // EXPECT_LINKED lets an empty name pass, so this first makes sure that the picture and both
    // sounds are named at all.
    for (const auto* link : {&e->image.name, &e->fire_sound.name, &e->loop_sound.name}) EXPECT_FALSE(link->empty()) << w.name;
    EXPECT_LINKED(e->image, w.name << " image");
    EXPECT_LINKED(e->fire_sound, w.name << " fire_sound");
    EXPECT_LINKED(e->loop_sound, w.name << " loop_sound");
    EXPECT_TRUE(e->image.data && e->image.data->getPreviewRegion()) << w.name << " has no icon";
  }
}

TEST(BuiltinPackage, EveryMachineResolvesItsTradesAndPictures) {
  auto& c = content();
  auto machines = c.all<game::MachineData>();
  ASSERT_GE(machines.size(), 3u);
  auto* smallIcons = c.collections->find<game::SheetData>("dynamic_tiles");
  ASSERT_NE(smallIcons, nullptr);
  for (auto* m : machines) {
    const std::string& n = m->pan;
    ASSERT_FALSE(m->image.name.empty()) << n << " has no look";
    EXPECT_LINKED(m->image, n << " image");
    EXPECT_LINKED(m->broken_image, n << " broken_image");
    EXPECT_LINKED(m->inactive_image, n << " inactive_image");
    EXPECT_LINKED(m->deactivate_image, n << " deactivate_image");
    EXPECT_LINKED(m->completed_image, n << " completed_image");
    // Refers to the machine's name and does not copy it, which is enough because the records
    // outlive the loop.
    struct Anim { const std::string& name; const game::ImageData* data; };
    for (const Anim& a : {Anim{m->anim_idle_image.name, m->anim_idle_image.data}, Anim{m->anim_running_image.name, m->anim_running_image.data},
                          Anim{m->anim_broken_image.name, m->anim_broken_image.data}}) {
      EXPECT_LINKED(a, n << " animation");
      if (a.data) {
        // The frames are stored under the animation name of the picture, so finding them shows
        // that the machine has built its set from this link.
        EXPECT_TRUE(m->animated_spriteframes.hasAnimation(a.data->animationName())) << n << " " << a.name;
        EXPECT_GT(m->animated_spriteframes.getFrameCount(a.data->animationName()), 1) << n << " " << a.name << " does not move";
        // Overlays are drawn over the look, so they share its frame size.
        EXPECT_EQ(a.data->getSpriteSize(), m->image.data->getSpriteSize()) << n << " " << a.name;
      }
    }
    EXPECT_TRUE(m->getPrevewTexture()) << n;
    EXPECT_LINKED(m->trade, n << " trade");
    // Names without a record are found by comparing the sizes: with three names and two trades,
    // one of them leads nowhere.
    EXPECT_EQ(m->trades.datas.size(), m->trades.names.size()) << n << " lists a trade that does not exist";
    if (m->trade.data && !m->trades.datas.empty()) {
      EXPECT_NE(std::find(m->trades.datas.begin(), m->trades.datas.end(), m->trade.data), m->trades.datas.end())
          << n << ": the first trade is one of its panel's";
    }
    EXPECT_TRUE(m->reactsToEntering()) << n << " can never be used";
    // Only the literal name "null" marks a machine that cannot be repaired. An empty name does
    // not, so such a machine still has to have a broken picture.
    if (m->repair_trade.name != "null") {
      EXPECT_LINKED(m->repair_trade, n << " repair_trade");
      if (m->repair_trade.data) {
        EXPECT_EQ(m->repair_trade.data->out_action, "repair") << n;
      }
      EXPECT_NE(m->broken_image.data, nullptr) << n << " can be repaired but never looks broken";
    }
    EXPECT_EQ(m->displays.datas.size(), m->displays.names.size()) << n;
    EXPECT_EQ(m->tasks.datas.size(), m->tasks.names.size()) << n;
    EXPECT_LINKED(m->loop_sound, n << " loop_sound");
    EXPECT_LINKED(m->ringing_sound, n << " ringing_sound");
    if (m->hasIcon()) {
      // Cells are counted from 0, so on a sheet 4 cells wide the last column is 3 and 4 is already
      // outside.
      const auto cells = smallIcons->cellCounts();
      EXPECT_TRUE(m->icon.x < cells.x && m->icon.y < cells.y) << n << " icon off the small-icon sheet";
    }
  }
  // What a player who lands, digs and sells needs: somewhere to sell every ore, to buy fuel
  // and to turn rock into building blocks over time.
  std::set<std::string> sold, crafted;
  bool fuel = false;
  for (auto* m : machines) {
    std::vector<game::TradeData*> offered = m->trades.datas;
    // A machine can offer its single trade without listing it in its panel, so both places are
    // gathered.
    if (m->trade.data) offered.push_back(m->trade.data);
    for (auto* t : offered) {
      // An ore counts as sold only when it is the first input, which is the place a sale uses.
      if (t->out_block.name == "money" && t->in_block_1.data) sold.insert(t->in_block_1.name);
      if (t->out_block.name == "fuel" && t->in_block_1.name == "money") fuel = true;
      // Building blocks count as crafted only if the trade takes time, so buying them at once does
      // not meet this.
      if (t->out_block.data && t->out_block.data->category == "build" && t->isTimed()) crafted.insert(t->out_block.name);
    }
  }
  for (auto* b : c.all<game::BlockData>()) {
    if (b->category == "ore") {
      EXPECT_TRUE(sold.count(b->name)) << "no machine buys " << b->pan;
    }
  }
  EXPECT_TRUE(fuel) << "no machine sells fuel";
  EXPECT_FALSE(crafted.empty()) << "no machine makes building blocks";
}

// The module types the machines and the equipment act on; "slot" adds nothing but a slot.
const std::set<std::string> kModuleTypes = {"speed", "power", "fuel", "drone", "slot"};

TEST(BuiltinPackage, EveryModuleTheConstructionPanelOffersIsAModuleWithAPictureOfAKnownType) {
  auto& c = content();
  int modules = 0;
  // The panel keeps its trades as plain names, so a misspelt one is only noticed when it is looked
  // up.
  for (const char* name : game::ConstructionPanel::trades) {
    auto* t = c.collections->find<game::TradeData>(name);
    ASSERT_NE(t, nullptr) << "the construction panel lists \"" << name << "\"";
    // The removal card is in the same list but gives no module to fit, so it is checked on its own
    // and the rules for modules are skipped.
    if (std::string_view(name) == "build_remove_module") {
      ASSERT_NE(t->out_module.data, nullptr);
      EXPECT_EQ(t->out_module.name, "remove_module");
      EXPECT_EQ(t->out_action, "remove");
      EXPECT_TRUE(t->hasIcon()) << "the removal card has an icon of its own";
      EXPECT_NE(t->out_module.data->image.data, nullptr) << "the removal ghost shows a picture";
      continue;
    }
    // rfind with position 0 matches only at the start of the name, so the panel's other trades are
    // passed over here.
    if (std::string_view(name).rfind("build_module_", 0) != 0) continue;
    ++modules;
    const game::ModuleData* m = t->out_module.data;
    ASSERT_NE(m, nullptr) << name << " gives no module";
    EXPECT_TRUE(kModuleTypes.count(m->type)) << name << " gives a module of type \"" << m->type << "\"";
    ASSERT_NE(m->image.data, nullptr) << name << ": " << m->pan << " has no picture";
    EXPECT_EQ(m->image.data->getSpriteSize(), (engine::Vec2i{8, 8})) << m->pan << " does not fit its slot";
    EXPECT_TRUE(t->getPrevewTexture()) << name << " shows no card";
    EXPECT_EQ(t->in_block_1.name, "money") << name;
    EXPECT_TRUE(t->out_action.empty()) << name;
  }
  // Changes whenever a module is added to the panel or taken from it, which makes sure the new
  // card went through the checks above.
  EXPECT_EQ(modules, 6);
  // Fitted modules name their record in saves and slot presets, so every record is one the
  // code can act on, and a drone's filter is one its drone knows.
  for (auto* m : c.all<game::ModuleData>()) {
    if (m->pan == "remove_module") continue;
    EXPECT_TRUE(kModuleTypes.count(m->type)) << m->pan << ": \"" << m->type << "\"";
    EXPECT_NE(m->image.data, nullptr) << m->pan;
    if (m->type == "drone") {
      // Only a drone uses its filter, so it has to be one of these three words; other types may
      // leave it empty.
      EXPECT_TRUE(m->filter == "craft" || m->filter == "sell" || m->filter == "store") << m->pan;
    }
  }
  // The info panel shows a module's title and description in the game's language.
  for (auto* m : c.all<game::ModuleData>())
    testsupport::expectTranslatedInEveryLanguage(std::vector<std::string>{m->title, m->description}, " of " + m->pan);
}

TEST(BuiltinPackage, MachineSlotsSitClearOfTheMachineItsEntryAndEachOther) {
  auto& c = content();
  auto* frame = c.collections->find<game::ImageData>("module_slot");
  ASSERT_NE(frame, nullptr);
  const engine::Vec2 fs{float(frame->getSpriteSize().x), float(frame->getSpriteSize().y)};
  struct Box { float x0, y0, x1, y1; };
  // The comparisons are strict, so boxes that only touch do not overlap: 0 to 8 and 8 to 16 share
  // an edge and pass.
  auto overlaps = [](Box a, Box b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; };
  int withSlots = 0;
  for (auto* m : c.all<game::MachineData>()) {
    if (m->slots.empty() || !m->image.data) continue;
    ++withSlots;
    const game::ImageData* img = m->image.data;
    const Box picture{img->rect.position.x - img->origin.x, img->rect.position.y - img->origin.y,
                      img->rect.position.x - img->origin.x + img->rect.size.x, img->rect.position.y - img->origin.y + img->rect.size.y};
    const engine::Vec2i half = m->colliderHalfExtents(false);
    // The area a player enters is centred on the machine in x and stands on its origin. Half
    // extents of 8 by 12 give -8 to 8 across and -24 to 0 in height.
    const Box entry{float(-half.x), float(-2 * half.y), float(half.x), 0};
    std::vector<Box> frames;
    for (const auto& sd : m->slots) {
      // A slot's position is the middle of its frame: at (20, -10), a frame of 10 by 10 covers 15
      // to 25 and -15 to -5.
      const Box b{sd.pos.x - fs.x / 2, sd.pos.y - fs.y / 2, sd.pos.x + fs.x / 2, sd.pos.y + fs.y / 2};
      EXPECT_FALSE(overlaps(b, picture)) << m->pan << " slot at " << sd.pos.x << "," << sd.pos.y << " covers its picture";
      EXPECT_FALSE(overlaps(b, entry)) << m->pan << " slot at " << sd.pos.x << "," << sd.pos.y << " lies in its entry";
      for (const Box& o : frames) EXPECT_FALSE(overlaps(b, o)) << m->pan << " slots overlap";
      // Added only after the comparison, so a frame is never tested against itself and each pair
      // is tested once.
      frames.push_back(b);
      // mode names the module a slot starts with; an empty one means the slot starts free.
      if (!sd.mode.empty()) {
        EXPECT_NE(sd.module_data, nullptr) << m->pan << " presets a slot with \"" << sd.mode << "\", no module record";
      }
    }
  }
  // Where modules make sense: the crafting machines, the fuel machine, research, the stores.
  for (const char* n : {"furnace", "furnace_small", "furnace_primitive", "assembler", "advanced_assembler", "fuel_machine",
                        "research", "advanced_research", "container", "tool_station", "armor_station", "drill_rig"}) {
    auto* m = c.collections->find<game::MachineData>(n);
    ASSERT_NE(m, nullptr) << n;
    EXPECT_FALSE(m->slots.empty()) << n << " has no module slot";
  }
  EXPECT_GT(withSlots, 0);
}

TEST(BuiltinPackage, OreSellPricesRiseWithOreValue) {
  auto& c = content();
  // A map keeps its keys sorted, so the loop at the end walks the ores from the least to the most
  // valuable.
  std::map<int, std::pair<std::string, double>> byValue;  // ore value -> (ore, credits per ore)
  for (auto* t : c.all<game::TradeData>()) {
    if (t->out_block.name != "money" || !t->in_block_1.data || t->in_block_1.data->category != "ore") continue;
    ASSERT_TRUE(t->in_block_2.name.empty() && t->in_block_3.name.empty()) << t->pan << ": a sale takes only the ore";
    ASSERT_GT(t->in_count_1, 0) << t->pan;
    const int value = t->in_block_1.data->value;
    // Two sales for ores of the same value would overwrite each other and could not be put in
    // order, so the second one fails.
    ASSERT_FALSE(byValue.count(value)) << t->pan << " has the value of " << byValue[value].first;
    // Divided as doubles, so 3 credits for 2 ores are 1.5 each and not 1.
    byValue[value] = {t->in_block_1.name, double(t->out_count) / double(t->in_count_1)};
  }
  ASSERT_GE(byValue.size(), 4u);
  // Starting from 0 makes the cheapest ore sell for more than nothing.
  double last = 0;
  std::string lastOre = "nothing";
  for (const auto& [value, sale] : byValue) {
    EXPECT_GT(sale.second, last) << sale.first << " (value " << value << ") sells for no more than " << lastOre;
    last = sale.second;
    lastOre = sale.first;
  }
}

TEST(BuiltinPackage, EveryCreatureIsCompleteAndTheNestSpawnsOne) {
  auto& c = content();
  auto enemies = c.all<game::EnemyData>();
  ASSERT_FALSE(enemies.empty());
  using Part = game::EnemyData::enemyAttachmentData;
  // An ASSERT in here leaves only the lambda, so the creature's other parts and the rest of the
  // test are still checked.
  auto checkPart = [](const Part& a, const std::string& what) {
    EXPECT_LINKED(a.idle_image, what << " idle_image");
    EXPECT_LINKED(a.backing_image, what << " backing_image");
    EXPECT_LINKED(a.attack_image, what << " attack_image");
    EXPECT_LINKED(a.attack_up_image, what << " attack_up_image");
    EXPECT_LINKED(a.attack_down_image, what << " attack_down_image");
    EXPECT_LINKED(a.attack_recover_image, what << " attack_recover_image");
    ASSERT_NE(a.idle_image.data, nullptr) << what << " shows nothing at rest";
    ASSERT_TRUE(a.spriteFrames) << what;
    // Parts keep their frames under names of their own, so animationFor first turns "idle" into
    // the name this part uses.
    EXPECT_TRUE(a.spriteFrames->hasAnimation(a.animationFor("idle"))) << what;
    if (a.attack_image.data) {
      // The strike comes when a non-rushing attack's animation ends, so it must not loop.
      EXPECT_FALSE(a.spriteFrames->getAnimationLoop(a.animationFor("attack"))) << what;
    }
  };
  for (auto* e : enemies) {
    const std::string& n = e->pan;
    ASSERT_TRUE(e->body.has_value()) << n << " has no body";
    checkPart(*e->body, n + " body");
    for (size_t i = 0; i < e->attachments.size(); ++i) checkPart(e->attachments[i], n + " attachment " + std::to_string(i));
    for (const auto& l : e->legs) EXPECT_NE(l.image.data, nullptr) << n << " leg \"" << l.image.name << "\"";
    for (const auto& t : e->tails) EXPECT_NE(t.image.data, nullptr) << n << " tail \"" << t.image.name << "\"";
    // The health bar is optional, but a creature that has one needs all three of its pictures and
    // a width above zero.
    if (e->display) {
      EXPECT_NE(e->display->ui_health_top.data, nullptr) << n;
      EXPECT_NE(e->display->ui_health_middle.data, nullptr) << n;
      EXPECT_NE(e->display->ui_health_bottom.data, nullptr) << n;
      EXPECT_GT(e->display->fullWidth(), 0) << n;
    }
    // A creature without an attack is allowed. One that has it may leave any of these links empty,
    // as long as the ones it names exist.
    if (e->attack) {
      const auto& a = *e->attack;
      EXPECT_LINKED(a.explosion, n << " attack explosion");
      EXPECT_LINKED(a.beam, n << " attack beam");
      EXPECT_LINKED(a.projectile, n << " attack projectile");
      EXPECT_LINKED(a.sound, n << " attack sound");
    }
    EXPECT_FALSE(e->drop_table.empty()) << n << " drops nothing";
    for (const auto& d : e->drop_table) {
      EXPECT_NE(d.block.data, nullptr) << n << " drops " << d.block.name;
      EXPECT_GT(d.count, 0) << n << " drops no " << d.block.name;
    }
    EXPECT_EQ(e->replace_blocks.datas.size(), e->replace_blocks.names.size()) << n;
    EXPECT_LINKED(e->death_explosion, n << " death_explosion");
    EXPECT_LINKED(e->death_sound, n << " death_sound");
    EXPECT_LINKED(e->move_sound, n << " move_sound");
    EXPECT_LINKED(e->replace_block_sound, n << " replace_block_sound");
  }
  auto* crawler = c.collections->find<game::EnemyData>("cave_crawler");
  ASSERT_NE(crawler, nullptr);
  EXPECT_TRUE(crawler->walks());
  EXPECT_TRUE(crawler->hasHealthBar());
  auto* nest = c.collections->find<game::BlockData>("spawner_nest");
  ASSERT_NE(nest, nullptr);
  EXPECT_EQ(nest->special, "spawn");
  // Compares with the crawler record itself, so a nest that spawns some other creature fails too.
  EXPECT_EQ(nest->special_enemy.data, crawler) << "breaking a nest spawns nothing";
  // Biomes name only creatures that exist, and the caves have one.
  bool caveSpawn = false;
  for (auto* b : c.all<game::BiomeData>())
    for (const auto& s : b->enemy_spawns) {
      EXPECT_NE(s.enemy.data, nullptr) << b->pan << " spawns " << s.enemy.name;
      EXPECT_GT(s.frequency, 0) << b->pan << " " << s.enemy.name;
      // Set once a spawn entry of the biome "underground" leads to the crawler; other biomes may
      // have it as well but do not count.
      caveSpawn = caveSpawn || (b->name == "underground" && s.enemy.data == crawler);
    }
  EXPECT_TRUE(caveSpawn);
}

TEST(BuiltinPackage, EveryConstructNamesItsSceneAndPicture) {
  auto& c = content();
  auto constructs = c.all<game::ConstructData>();
  ASSERT_FALSE(constructs.empty());
  for (auto* k : constructs) {
    // The scene is stored as a name without a record behind it, so it can only be checked for
    // being there.
    EXPECT_FALSE(k->prefab.empty()) << k->pan << " names no scene";
    ASSERT_FALSE(k->image.name.empty()) << k->pan;
    EXPECT_NE(k->image.data, nullptr) << k->pan << " image " << k->image.name;
    EXPECT_TRUE(k->getPrevewTexture()) << k->pan;
    EXPECT_LINKED(k->faction, k->pan << " faction");
    for (const auto& t : k->tasks) EXPECT_NE(t.data, nullptr) << k->pan << " task " << t.name;
  }
  for (auto* b : c.all<game::BiomeData>()) EXPECT_LINKED(b->hazard, b->pan << " hazard");
}

#undef EXPECT_LINKED

}  // namespace

TEST(BuiltinPackage, LayoutsPlaceSurfacePiecesJustAboveTheSurfaceAndBuriedOnesJustBelow) {
  // The rows the generator itself gives a biome's ground and ground-below master templates.
  auto& c = content();
  // Pointers are compared instead of names, because layouts and biomes link to the same records.
  std::set<const game::MasterTemplateData*> ground, below;
  for (auto* b : c.all<game::BiomeData>()) {
    ground.insert(b->ground_template_datas.begin(), b->ground_template_datas.end());
    below.insert(b->ground_below_template_datas.begin(), b->ground_below_template_datas.end());
  }
  for (auto* l : c.all<game::LayoutData>())
    for (const auto& [cell, entry] : l->master_chunks) {
      ASSERT_NE(entry.template_name.data, nullptr) << l->pan << " " << entry.template_name.name;
      // A template that biomes use both on the ground and below it may stand in either row, so
      // only those in one of the two sets are held to a row.
      if (ground.count(entry.template_name.data) && !below.count(entry.template_name.data)) {
        // Rows of layout cells grow downwards, so -1 is the last row above the surface and 0 the
        // first one below it.
        EXPECT_EQ(cell.y, -1) << l->pan << ": " << entry.template_name.name;
      }
      if (below.count(entry.template_name.data) && !ground.count(entry.template_name.data)) {
        EXPECT_EQ(cell.y, 0) << l->pan << ": " << entry.template_name.name;
      }
    }
}
