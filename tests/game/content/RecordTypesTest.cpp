/*
 * Runs the registered record classes through load, link and save, using each class's own field
 * description to generate its input, so a newly registered class is covered without a new test.
 * One pass uses plausible values and another puts an unsuitable value into one field at a time.
 * The remaining tests cover the package record, the generic setter, links between records, and the
 * route of a sound from its record to the audio backend. Those that need real content take it from
 * the fixture's loaded collections.
 */
#include "ContentFixture.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"
#include "game/content/BlockData.h"
#include "game/content/RecordFactories.h"
#include "game/content/SoundData.h"
#include "game/session/AudioClipGroup.h"

using namespace contenttest;
using engine::Json;

namespace {
// A value unlike the default for each stored kind, so a dropped field shows.
Json sampleFor(const Json& d, int salt) {
  std::string kind = d.value("kind", "");
  if (kind == "bool") return true;
  // The salt makes neighbouring fields of the same kind differ, so values that end up in each
  // other's place show.
  if (kind == "int") return 7 + salt;
  if (kind == "real") return 2.5 + salt;
  if (kind == "text") return "t" + std::to_string(salt);
  if (kind == "vector2") return Json::array({3 + salt, -4});
  if (kind == "rect2") return Json::array({1, 2, 3 + salt, 4});
  if (kind == "color") return Json::array({0.25, 0.5, 0.75, 1.0});
  if (kind == "json") return Json{{"k", salt}};
  if (kind == "record") {
    Json o = Json::object();
    int i = 0;
    // Sub-fields are numbered afresh from 1: a text followed by an int gives "t1" and 9.
    for (auto& f : d["fields"]) o[f.value("name", "")] = sampleFor(f, ++i);
    return o;
  }
  if (kind == "array") return Json::array({sampleFor(d["element"], salt), sampleFor(d["element"], salt + 1)});
  if (kind == "dictionary") {
    // Dictionaries keyed by a position store the key as "x,y" text; the negative number checks
    // that the sign is parsed.
    std::string key = d.value("keyKind", "") == "vector2" ? "-2,5" : "k";
    return Json{{key, sampleFor(d["element"], salt)}};
  }
  // A kind not handled above gets null, so a new field kind needs its own branch here to be tested
  // with a real value.
  return nullptr;
}
}  // namespace

TEST(RecordTypes, EveryRegisteredClassKeepsEveryStoredFieldThroughSaveAndLoad) {
  auto names = game::recordClassNames();
  for (const char* required : {"PackageData", "SoundData", "BlockData", "SheetData", "ImageData", "AchievementData",
                               "BeamData", "ConstructData", "DisplayData", "EnemyData", "EquipmentData",
                               "ExplosionData", "FactionData", "MachineData", "ModuleData", "ProjectileData",
                               "stateData", "TaskData", "TradeData", "VehicleData"})
    EXPECT_NE(std::find(names.begin(), names.end(), required), names.end()) << required;
  for (const auto& cls : names) {
    // The factory can be called unchecked because the name comes from the registry; unknown names
    // give null, as the end of this test shows.
    auto a = game::findRecordFactory(cls)();
    Json stored = Json::object();
    int salt = 0;
    for (auto& f : a->describeFields()) stored[f.value("name", "")] = sampleFor(f, ++salt);
    std::vector<std::string> problems;
    a->readFields(stored, &problems);
    EXPECT_TRUE(problems.empty()) << cls;
    Json written = a->writeFields();
    auto b = game::findRecordFactory(cls)();
    b->readFields(written, &problems);
    EXPECT_TRUE(problems.empty()) << cls;
    // A second record loaded from the first one's output must save exactly the same JSON.
    EXPECT_EQ(b->writeFields(), written) << cls;
    EXPECT_EQ(b->system, a->system) << cls;
  }
  EXPECT_EQ(game::findRecordFactory("NoSuchData"), nullptr);
  EXPECT_EQ(game::findRecordFactory(""), nullptr);
}

namespace {
// Values a hand-edited or hostile record file may hold where any field stands.
const std::vector<Json>& hostileValues() {
  // The numbers include 2147483648, one more than a 32-bit int can hold, and 1e300, far beyond the
  // range of a float. The strings include paths that lead out of a package folder.
  static const std::vector<Json> v = {nullptr,       -1,          0,         2147483648.0, -1e300,
                                      1e300,         "",          "../../x", "/etc/passwd", Json::array(),
                                      Json::array({nullptr, -5}), Json::object(), true};
  return v;
}

// The whole life of a record read from `stored`: load, link against the content, save,
// the editor's questions, and a load of what was saved. Nothing may crash or throw.
void liveThrough(const std::string& cls, const Json& stored, game::Collections& c) {
  auto r = game::findRecordFactory(cls)();
  r->name = r->pan = "hostile";
  r->package = "alpha";
  r->external = true;
  std::vector<std::string> problems;
  r->readFields(stored, &problems);
  r->postLoad();
  r->connectData(c);
  // Only some classes have this second linking step, which comes after the first one.
  if (r->offersPostConnectData()) r->postConnectData(c);
  r->preSave();
  Json written = r->writeFields();
  // The answers of these calls are dropped; they are made only to see that they cope with the
  // values.
  r->getEditorInfo();
  r->get_tooltips();
  r->getCSV();
  r->getDisplayName();
  r->prefabName();
  for (auto& f : r->describeFields()) r->fieldEditor(f.value("name", ""));
  auto again = game::findRecordFactory(cls)();
  again->readFields(written, &problems);
  again->postLoad();
}
}  // namespace

TEST_F(ContentTest, EveryRegisteredClassSurvivesHostileValuesInEveryField) {
  auto& c = loaded();
  // Must stay in scope for the whole loop, since each run may log.
  engine::LogCapture log;  // the complaints are expected; only a crash fails
  for (const auto& cls : game::recordClassNames()) {
    SCOPED_TRACE(cls);
    const Json desc = game::findRecordFactory(cls)()->describeFields();
    Json baseline = Json::object();
    int salt = 0;
    for (auto& f : desc) baseline[f.value("name", "")] = sampleFor(f, ++salt);
    // The plausible record goes first, so a failure here is not caused by an unsuitable value.
    liveThrough(cls, baseline, c);
    for (auto& f : desc) {
      const std::string name = f.value("name", "");
      for (const Json& h : hostileValues()) {
        // Starts from a fresh copy each time, so just one field is wrong and the others still lead
        // the code into its deeper paths.
        Json stored = baseline;
        stored[name] = h;
        liveThrough(cls, stored, c);
        // Inside a sub-record, or in every element of a list of them, too.
        const bool list = f.value("kind", "") == "array";
        const Json& inner = list ? f["element"] : f;
        // For other kinds there are no inner fields to spoil, so replacing the whole value was
        // enough.
        if (inner.value("kind", "") != "record") continue;
        for (auto& g : inner["fields"]) {
          Json sub = sampleFor(inner, 1);
          sub[g.value("name", "")] = h;
          // In a list both elements carry the bad value, so code that looks beyond the first entry
          // meets it too.
          stored[name] = list ? Json::array({sub, sub}) : sub;
          liveThrough(cls, stored, c);
        }
      }
    }
  }
}

TEST(RecordTypes, PackageRecordStoresOnlyExportedFields) {
  auto p = game::findRecordFactory("PackageData")();
  // The factory returns the base type, so a cast is needed to reach the package's own members.
  auto* pkg = dynamic_cast<game::PackageData*>(p.get());
  ASSERT_NE(pkg, nullptr);
  EXPECT_EQ(pkg->system, "Package");
  EXPECT_EQ(pkg->package_identifier, "new");
  EXPECT_EQ(pkg->steam_workshop_id, -1);
  // Both are set to values that would be noticed, yet neither may appear among the saved keys.
  pkg->package_enabled = true;
  pkg->steam_workshop_download_path = "/x";
  Json j = pkg->writeFields();
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  // The comparison covers order too: keys are written in the order listed here.
  EXPECT_EQ(keys, (std::vector<std::string>{"title", "description", "steam_visibility", "steam_workshop_id",
                                            "package_identifier", "category"}));
  // Hidden means hidden in the editor only; these four are among the keys saved above.
  for (const char* hidden : {"title", "description", "steam_workshop_id", "steam_visibility"})
    EXPECT_EQ(pkg->fieldEditor(hidden)["hidden"], true) << hidden;
}

TEST(RecordTypes, GenericSetterChangesKnownFieldsOnly) {
  game::SoundData s;
  EXPECT_TRUE(s.changeData("volume", -6));
  EXPECT_EQ(s.volume, -6);
  // A value of the wrong type is refused and the earlier -6 stays.
  EXPECT_FALSE(s.changeData("volume", "loud"));
  EXPECT_EQ(s.volume, -6);
  EXPECT_FALSE(s.changeData("nosuchfield", 1));
  // The setter reaches base class fields too.
  EXPECT_TRUE(s.changeData("overrides_package", "base"));
  EXPECT_EQ(s.overrides_package, "base");
}

namespace {
// A link is a name plus a pointer to the record. Loading fills in the name, and connectData sets
// the pointer.
struct LinkingData : game::RecordT<LinkingData> {
  static constexpr std::string_view kSystem = "Linking";
  game::Link<const game::BlockData> block;
  std::vector<game::Link<const game::SoundData>> sounds;
  template <class V>
  void fields(V& v) {
    v.field("block", block, game::Hint::link("Block"));
    v.field("sounds", sounds, game::Hint::link("Sound"));
  }
};
}  // namespace

TEST_F(ContentTest, LinksResolveToRecordsOrNothingKeepingListOrder) {
  auto& c = loaded();
  LinkingData d;
  d.block.name = "alpha:rock";
  // In turn: a plain name, an empty one, one that matches nothing, and one qualified by its
  // package.
  d.sounds = {{"click"}, {""}, {"missing"}, {"alpha:loud"}};
  d.connectData(c);
  EXPECT_EQ(d.block.data, c.findData("Block", "alpha:rock"));
  ASSERT_EQ(d.sounds.size(), 4u);
  EXPECT_EQ(d.sounds[0].data, c.findData("Sound", "click"));
  // A name that finds nothing keeps its slot with a null pointer, so list positions still match
  // the stored names.
  EXPECT_EQ(d.sounds[1].data, nullptr);
  EXPECT_EQ(d.sounds[2].data, nullptr);
  EXPECT_EQ(d.sounds[3].data, c.findData("Sound", "alpha:loud"));
  // The link still points at the rock from the first round, so connecting again has to clear it,
  // not just leave it alone.
  for (const char* empty : {"", "nope"}) {
    d.block.name = empty;
    d.connectData(c);
    EXPECT_EQ(d.block.data, nullptr);
  }
}

TEST_F(ContentTest, PlaySoundPlaysRecordFromItsPackageFolder) {
  // Declared before the clip group, which is constructed on it, so that it is destroyed after it.
  engine::SilentAudioBackend backend;
  game::AudioClipGroup audio(backend);
  packages = std::make_unique<game::PackageManager>(paths);
  collections = std::make_unique<game::Collections>(*packages);
  // The callback refers to a local clip group, while the collections belong to the fixture and
  // live longer. Sounds may therefore be played only inside this test body.
  collections->soundPlayer = [&audio](const game::Record* sound, std::optional<game::Vec2> at, float volume,
                                      float pitch) { audio.playSound(sound, at, "", volume, pitch); };
  auto& c = loaded();
  c.playSound("click", game::Vec2(10, 0), -3, 0.5f);
  c.playSound("missing");
  engine::LogCapture log;
  c.playSound("escape");  // its file names a place outside the package
  // Three sounds were requested but only "click" reaches the backend.
  ASSERT_EQ(backend.played().size(), 1u);
  const auto& p = backend.played()[0].params;
  EXPECT_EQ(p.file, root + "/res/packages/base/sounds/click.wav");
  EXPECT_EQ(p.bus, "Sounds");
  // Volumes are in decibels and the backend takes a linear factor, 10^(dB/20). The bus headroom is
  // added before converting; -6 dB alone would be about 0.5.
  EXPECT_NEAR(p.gain, std::pow(10.0f, (-6.0f + game::AudioClipGroup::busHeadroomDb("Sounds")) / 20), 1e-4);
  // The call passed a pitch of 0.5, so that argument is not itself the playback speed.
  EXPECT_FLOAT_EQ(p.speed, 1.5f);
}
