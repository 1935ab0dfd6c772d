// The files a record names (file fields), bringing them between packages, deleting package
// folders, pictures as textures, and packed values.
#include <cmath>
#include <limits>

#include "ContentFixture.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "game/content/BlockData.h"
#include "game/content/SoundData.h"
#include "game/content/SystemData.h"
#include "game/content/Utils.h"
#include "support/DeepJson.h"

using namespace contenttest;
using game::Utils;
using game::Vec2;
using engine::Json;

namespace {

// A record type whose files also sit in sub-records.
struct Frame {
  std::string picture;
  int delay = 0;
  template <class V>
  void fields(V& v) {
    // The file hint is what marks a field as naming a file; delay below has none. The hint is
    // given in the same visitor call as the value, so a new file field is found once it is listed
    // here with a hint.
    v.field("picture", picture, game::Hint::file("*.png"));
    v.field("delay", delay);
  }
};
// Test record with one file field of its own, a list of sub-records that have another, and a plain
// text field. It lets the tests tell a file field from an ordinary one at both levels.
struct AlbumData : game::RecordT<AlbumData> {
  static constexpr std::string_view kSystem = "Album";
  std::string cover;
  std::vector<Frame> frames;
  std::string title;
  template <class V>
  void fields(V& v) {
    v.field("cover", cover, game::Hint::file("*.png"));
    v.field("frames", frames);
    v.field("title", title);
  }
};

// Two user packages ("alpha", "beta") and built-in resources, with a "Sound" system whose
// records keep their files in "<package>/sounds/".
class UtilsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    root = makeTempDir("utilsfiles");
    // The built-in resources, user data and mods get separate folders under one temp root, so a
    // test can tell which tree a file was read from or written to.
    utils = std::make_unique<Utils>(game::ContentPaths{root + "/res", root + "/user", root + "/mods"});
    // These paths must agree with folder() below. With "packages" and "sounds", the files of
    // package "beta" are expected in <root>/mods/packages/beta/sounds/.
    packageSystem.name = "Package";
    packageSystem.path_user = "packages";
    sounds.name = "Sound";
    sounds.path_user = "sounds";
    sounds.path_resource = "packages/base/sounds";
  }
  // Some tests put symlinks under root, one of them pointing back at root itself. remove_all
  // deletes a link and does not follow it, so this cleanup ends normally.
  void TearDown() override { fs::remove_all(root); }

  std::string folder(const std::string& package) const { return root + "/mods/packages/" + package + "/sounds/"; }
  // Builds a record without adding it to any collection. Tests that need another record to hold on
  // to a file put that one into sounds.collection themselves.
  std::unique_ptr<game::SoundData> sound(const std::string& name, const std::string& package, const std::string& file) {
    auto s = std::make_unique<game::SoundData>();
    s->name = name;
    s->package = package;
    // Marks the record as belonging to a writable package. ReadOnlyRecordsGetNoFiles clears this
    // flag and expects the sync to be refused.
    s->external = true;
    s->file = file;
    return s;
  }
  // The record's own package is the target, while from names the source package. With copy false
  // the call is a move, and the source file may go away.
  bool sync(const game::Record& r, bool sourceExternal, const std::string& from, bool copy) {
    return utils->synchronizeObjectFiles(sounds, packageSystem, r, sourceExternal, from, copy);
  }

  std::string root;
  std::unique_ptr<Utils> utils;
  game::SystemData packageSystem;
  game::SystemData sounds;
};

}  // namespace

// --- which fields are files

TEST(UtilsFileFields, FoundThroughTheFieldListIncludingSubRecords) {
  struct Case {
    const char* label;
    std::string cover;
    std::vector<std::string> frames;
    bool hasFiles;
  } cases[] = {
      {"nothing set", "", {}, false},
      {"empty frame", "", {""}, false},
      {"cover", "cover.png", {}, true},
      {"second frame", "", {"", "f2.png"}, true},
  };
  // The cases separate a field that exists from one that is filled in: a frame with an empty
  // picture does not count, but one filled picture in the second frame is enough.
  for (const auto& c : cases) {
    AlbumData a;
    a.cover = c.cover;
    for (const auto& f : c.frames) a.frames.push_back({f, 1});
    EXPECT_EQ(Utils::isDataHasFiles(a), c.hasFiles) << c.label;
  }
  AlbumData a;
  a.frames = {{"a.png", 1}, {"b.png", 2}};
  auto found = Utils::fileFields(a);
  // The cover is empty here and is still listed, so the count is one cover plus two frame
  // pictures. fileFields reports empty fields too, in field-list order, whereas isDataHasFiles
  // needs a non-empty value.
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].field, "cover");
  EXPECT_EQ(found[1].field, "frames.picture");
  EXPECT_EQ(found[2].value, "b.png");

  // The list "frames" counts as a file property because its sub-records hold one. "framesx" makes
  // sure that a name which merely starts the same way is not accepted.
  for (auto [field, isFile] : {std::pair{"cover", true}, {"frames", true}, {"frames.picture", true},
                               {"title", false}, {"framesx", false}, {"overrides_package", false}, {"", false}})
    EXPECT_EQ(Utils::isPropertyFile(a, field), isFile) << field;

  game::SoundData s;
  EXPECT_TRUE(Utils::isPropertyFile(s, "file"));
  EXPECT_FALSE(Utils::isPropertyFile(s, "volume"));
  EXPECT_FALSE(Utils::isDataHasFiles(s));
  s.file = "boom.wav";
  EXPECT_TRUE(Utils::isDataHasFiles(s));
  game::BlockData b;
  EXPECT_FALSE(Utils::isDataHasFiles(b));
  EXPECT_TRUE(Utils::fileFields(b).empty());
}

// --- bringing files into a record's package

TEST_F(UtilsFiles, CopyKeepsTheSourceAndMoveTakesIt) {
  for (bool copy : {true, false}) {
    // Both rounds use the same paths, so the mods tree is cleared first. Otherwise the copy from
    // the first round would already sit in beta when the move is tried.
    fs::remove_all(root + "/mods");
    writeAll(folder("alpha") + "fx/boom.wav", "BOOM");
    auto s = sound("boom", "beta", "fx/boom.wav");
    EXPECT_TRUE(sync(*s, true, "alpha", copy)) << copy;
    EXPECT_EQ(readAll(folder("beta") + "fx/boom.wav"), "BOOM") << copy;
    // The source must exist exactly when copy is true: it stays after the copy and is gone after
    // the move.
    EXPECT_EQ(fs::exists(folder("alpha") + "fx/boom.wav"), copy) << copy;
    // Nothing is left behind from the temp-file write.
    for (const auto& e : fs::directory_iterator(folder("beta") + "fx"))
      EXPECT_EQ(e.path().filename(), "boom.wav");
  }
}

TEST_F(UtilsFiles, MoveCopiesAFileThatAnotherRecordOfTheOldPackageStillNames) {
  writeAll(folder("alpha") + "shared.wav", "S");
  // The collection takes ownership of this record. Its entry for alpha still names shared.wav, and
  // that turns the requested move into a copy.
  sounds.collection.put("alpha:other", sound("other", "alpha", "shared.wav"));
  auto s = sound("mine", "beta", "shared.wav");
  EXPECT_TRUE(sync(*s, true, "alpha", false));
  EXPECT_EQ(readAll(folder("beta") + "shared.wav"), "S");
  EXPECT_TRUE(fs::exists(folder("alpha") + "shared.wav"));
}

TEST_F(UtilsFiles, BuiltInFilesAreCopiedFromTheSystemFolderOrResources) {
  writeAll(root + "/res/packages/base/sounds/click.wav", "C");
  writeAll(root + "/res/sheets/ui.png", "P");
  for (const char* file : {"click.wav", "res://sheets/ui.png"}) {
    auto s = sound("x", "beta", file);
    // This asks for a move (copy is false), yet the built-in originals must survive, as the last
    // two checks confirm.
    EXPECT_TRUE(sync(*s, false, "", false)) << file;
  }
  EXPECT_EQ(readAll(folder("beta") + "click.wav"), "C");
  EXPECT_EQ(readAll(folder("beta") + "sheets/ui.png"), "P");
  EXPECT_TRUE(fs::exists(root + "/res/packages/base/sounds/click.wav"));
  EXPECT_TRUE(fs::exists(root + "/res/sheets/ui.png"));
}

TEST_F(UtilsFiles, FileAlreadyInPlaceOrNoFilesIsFine) {
  writeAll(folder("beta") + "here.wav", "H");
  auto s = sound("x", "beta", "here.wav");
  EXPECT_TRUE(sync(*s, true, "", false));  // renamed in its own package: same place
  EXPECT_EQ(readAll(folder("beta") + "here.wav"), "H");
  // alpha never had here.wav. A missing source is no failure when the target already has the file,
  // so repeating a finished move succeeds.
  EXPECT_TRUE(sync(*s, true, "alpha", false));  // moved before: nothing at the source any more
  auto none = sound("y", "beta", "");
  EXPECT_TRUE(sync(*none, true, "alpha", false));
}

TEST_F(UtilsFiles, ADifferentFileAtTheTargetIsKept) {
  writeAll(folder("alpha") + "boom.wav", "NEW");
  writeAll(folder("beta") + "boom.wav", "OLD");
  auto s = sound("boom", "beta", "boom.wav");
  engine::LogCapture log;
  // Same name but different bytes: the call reports failure and leaves both files as they were, so
  // neither content is lost.
  EXPECT_FALSE(sync(*s, true, "alpha", false));
  EXPECT_TRUE(log.contains("Not overwriting"));
  EXPECT_EQ(readAll(folder("beta") + "boom.wav"), "OLD");
  EXPECT_EQ(readAll(folder("alpha") + "boom.wav"), "NEW");  // the move did not happen either

  // The same bytes already there: the move only drops the original.
  writeAll(folder("beta") + "boom.wav", "NEW");
  EXPECT_TRUE(sync(*s, true, "alpha", false));
  EXPECT_FALSE(fs::exists(folder("alpha") + "boom.wav"));
}

TEST_F(UtilsFiles, MissingOrEscapingFilesAreSkippedWithALogLine) {
  writeAll(root + "/mods/packages/escape.wav", "X");
  writeAll(root + "/secret.wav", "X");
  fs::create_directories(folder("alpha"));
  // Lexically out/secret.wav stays inside alpha's folder, but the link resolves it to
  // <root>/secret.wav. Checking the path text alone would let it through.
  fs::create_symlink(root, folder("alpha") + "out");
  struct Case {
    const char* file;
    const char* logged;
  } cases[] = {
      {"missing.wav", "missing"},
      {"../../escape.wav", "outside"},
      {"/etc/hostname", "outside"},
      {"out/secret.wav", "outside"},  // a link inside the source package leading out of it
  };
  for (const auto& c : cases) {
    // A fresh capture for each case keeps a log line of one case from satisfying the check of the
    // next.
    engine::LogCapture log;
    auto s = sound("x", "beta", c.file);
    EXPECT_FALSE(sync(*s, true, "alpha", true)) << c.file;
    EXPECT_TRUE(log.contains(c.logged)) << c.file;
  }
  EXPECT_FALSE(fs::exists(folder("beta") + "missing.wav"));
  EXPECT_FALSE(fs::exists(folder("beta") + "out"));
  // From beta/sounds/, "../escape.wav" would land here and "../../escape.wav" one level higher,
  // beside the packages.
  EXPECT_FALSE(fs::exists(root + "/mods/packages/beta/escape.wav"));
  EXPECT_TRUE(fs::exists(root + "/mods/packages/escape.wav"));
  EXPECT_TRUE(fs::exists(root + "/secret.wav"));

  // One bad field does not stop the good ones.
  writeAll(folder("alpha") + "a.png", "A");
  AlbumData album;
  album.name = "al";
  album.package = "beta";
  album.external = true;
  album.cover = "a.png";
  album.frames = {{"gone.png", 1}};
  // The result is false because gone.png is missing, yet a.png must arrive. A false result
  // therefore does not mean that nothing was copied.
  EXPECT_FALSE(sync(album, true, "alpha", true));
  EXPECT_EQ(readAll(folder("beta") + "a.png"), "A");
}

TEST_F(UtilsFiles, ReadOnlyRecordsGetNoFiles) {
  writeAll(root + "/res/packages/base/sounds/click.wav", "C");
  auto builtin = sound("click", "base", "click.wav");
  builtin->external = false;
  auto workshop = sound("click", "beta", "click.wav");
  workshop->workshop = true;
  for (auto* r : {builtin.get(), workshop.get()}) EXPECT_FALSE(sync(*r, false, "", true));
  // Refusal comes before any write: not even an empty target folder is created for a built-in or
  // workshop record.
  EXPECT_FALSE(fs::exists(root + "/mods"));
}

TEST_F(UtilsFiles, DeletingARecordKeepsFilesOtherRecordsStillName) {
  writeAll(folder("alpha") + "mine.wav", "M");
  writeAll(folder("alpha") + "shared.wav", "S");
  writeAll(folder("alpha") + "gone.json", "{}");
  writeAll(folder("alpha") + "gone2.json", "{}");
  // keeper still names shared.wav, so deleting gone2 may remove gone2.json but not the sound.
  // mine.wav has no other user and goes together with gone.
  sounds.collection.put("alpha:keeper", sound("keeper", "alpha", "shared.wav"));
  EXPECT_TRUE(utils->deleteObjectFiles(sounds, packageSystem, *sound("gone", "alpha", "mine.wav")));
  EXPECT_TRUE(utils->deleteObjectFiles(sounds, packageSystem, *sound("gone2", "alpha", "shared.wav")));
  EXPECT_FALSE(fs::exists(folder("alpha") + "gone.json"));
  EXPECT_FALSE(fs::exists(folder("alpha") + "mine.wav"));
  EXPECT_TRUE(fs::exists(folder("alpha") + "shared.wav"));
  writeAll(root + "/mods/packages/keep.wav", "K");
  // The path climbs from alpha/sounds/ to packages/keep.wav. Only the survival of that file is
  // checked here, not the return value.
  utils->deleteObjectFiles(sounds, packageSystem, *sound("gone3", "alpha", "../../keep.wav"));
  EXPECT_TRUE(fs::exists(root + "/mods/packages/keep.wav"));
}

// --- deleting folders

TEST_F(UtilsFiles, DeleteDirectoryStaysStrictlyInsideItsRoot) {
  const std::string packs = root + "/mods/packages";
  writeAll(packs + "/alpha/sounds/a.wav", "A");
  writeAll(packs + "/note.txt", "N");
  writeAll(root + "/outside/keep.txt", "K");
  fs::create_symlink(root + "/outside", packs + "/out");
  // This link points to a folder inside the root, unlike "out". It is refused as well, since
  // following it would delete alpha under another name.
  fs::create_symlink(packs + "/alpha", packs + "/alias");
  // The list covers the root itself ("", ".", "./"), climbing paths, an absolute path, links with
  // and without a trailing slash, a plain file and a missing name. For example, alpha/../..
  // resolves to <root>/mods, above the packages folder.
  for (const char* bad : {"", ".", "./", "..", "../outside", "alpha/../..", "/tmp", "out", "out/", "alias",
                          "note.txt", "nothing"}) {
    EXPECT_FALSE(Utils::deleteDirectory(packs, bad)) << bad;
  }
  EXPECT_TRUE(fs::exists(packs + "/alpha/sounds/a.wav"));
  EXPECT_TRUE(fs::exists(root + "/outside/keep.txt"));
  EXPECT_TRUE(fs::exists(packs + "/note.txt"));
  EXPECT_FALSE(Utils::deleteDirectory("", "alpha"));

  // The successful delete comes last, because the refused cases above need alpha to be present to
  // show that it was left alone.
  EXPECT_TRUE(Utils::deleteDirectory(packs, "alpha"));
  EXPECT_FALSE(fs::exists(packs + "/alpha"));
  EXPECT_TRUE(fs::exists(packs + "/note.txt"));
}

// --- pictures

TEST_F(UtilsFiles, PicturesLoadAsTexturesOrNothing) {
  engine::Image img(3, 2, {10, 20, 30, 255});
  ASSERT_TRUE(img.savePng(root + "/pic.png"));
  auto t = Utils::loadImageTexture(root + "/pic.png");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->size(), engine::Vec2i(3, 2));
  // PNG is lossless, so the loaded pixels can be compared for exact equality with the image that
  // was saved.
  EXPECT_EQ(t->image(), img);

  writeAll(root + "/broken.png", "not a picture");
  for (std::string bad : {root + "/broken.png", root + "/missing.png", std::string()}) {
    engine::LogCapture log;
    EXPECT_EQ(Utils::loadImageTexture(bad), nullptr) << bad;
    // For an empty path only the null result is required; a broken or missing file must also leave
    // a log line.
    if (!bad.empty()) {
      EXPECT_FALSE(log.lines().empty()) << bad;
    }
  }
}

// --- packed values

TEST(UtilsPackValue, VectorsSurviveJsonIncludingTheZeroVector) {
  for (Vec2 v : {Vec2(0, 0), Vec2(-1.5f, -2000.25f), Vec2(0.001f, -0.0004f), Vec2(123456.75f, 0), Vec2(-0.0f, 7)}) {
    Json packed = Utils::packValue(v);
    ASSERT_FALSE(packed.is_null()) << v.x << "," << v.y;
    // Going through text, not just the Json object, shows that the packed form survives being
    // written out and read back.
    Json wire = *engine::json::parse(packed.dump());
    auto back = Utils::unpackValue(wire, Utils::ValueKind::Vector2);
    ASSERT_TRUE(back) << v.x << "," << v.y;
    const Vec2 b = std::get<Vec2>(*back);
    // The tolerance leaves room for rounding: -0.0004 may come back as 0 and still pass, while
    // 123456.75 must keep its fraction.
    EXPECT_NEAR(b.x, v.x, 1e-3);
    EXPECT_NEAR(b.y, v.y, 1e-3);
  }
  EXPECT_EQ(Utils::packValue(Vec2(0, 0)), Json::array({0, 0}));
  // With the second argument true, a zero vector packs to null instead of [0, 0]. packVector2 does
  // this without being asked, so the two packers differ for zero.
  EXPECT_TRUE(Utils::packValue(Vec2(0, 0), true).is_null());
  // One packer: the same form as packVector2 for every vector it carries.
  EXPECT_EQ(Utils::packValue(Vec2(2.5f, -3)), Utils::packVector2(Vec2(2.5f, -3)));
  EXPECT_TRUE(Utils::packVector2(Vec2(0, 0)).is_null());
}

TEST(UtilsPackValue, ValuesNestedTooDeepAreRefusedWithoutRecursion) {
  engine::LogCapture log;
  EXPECT_TRUE(Utils::packValue(Utils::PackableValue(testutil::deepJson())).is_null());
  EXPECT_TRUE(log.contains("Not packing"));
  const Json deep = testutil::deepJson();
  // Depth is refused for each of these kinds, including Any, which otherwise accepts an object as
  // it is.
  for (auto kind : {Utils::ValueKind::Any, Utils::ValueKind::Int, Utils::ValueKind::Real, Utils::ValueKind::Vector2})
    EXPECT_FALSE(Utils::unpackValue(deep, kind));
  // A value nested exactly kMaxDepth deep is still accepted, which pins the limit as inclusive.
  Json limit = testutil::deepJson(engine::json::kMaxDepth);
  EXPECT_TRUE(Utils::unpackValue(limit, Utils::ValueKind::Any)) << "the deepest allowed value still passes";
}

TEST(UtilsPackValue, AbsentAndNonFiniteGiveNull) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(Utils::packValue(std::nullopt).is_null());
  EXPECT_TRUE(Utils::packValue(Json()).is_null());
  // 1e30 is finite and fits a float, yet it is refused like the others. Packing has a range limit
  // of its own, tighter than that of float.
  for (Vec2 v : {Vec2(nan, 0), Vec2(0, inf), Vec2(-inf, 1), Vec2(1e30f, 0)}) {
    engine::LogCapture log;
    EXPECT_TRUE(Utils::packValue(v).is_null()) << v.x << "," << v.y;
    EXPECT_TRUE(Utils::packVector2(v).is_null()) << v.x << "," << v.y;
    EXPECT_FALSE(log.lines().empty());
  }
  EXPECT_TRUE(Utils::packValue(Json(double(nan))).is_null());
  // A single infinite number nested inside an object and an array turns the whole result into
  // null; the rest is not packed without it.
  EXPECT_TRUE(Utils::packValue(Json{{"a", Json::array({1.0, double(inf)})}}).is_null());
  // A packed number so large that it leaves float range is no vector either.
  EXPECT_FALSE(Utils::unpackValue(Json::array({1e300, 0}), Utils::ValueKind::Vector2));
  // 1e300 is a valid double but exceeds the float maximum of about 3.4e38, so it has no finite
  // Vec2 component.
  EXPECT_FALSE(Utils::unpackVector2(Json::array({1e300, 0})));
}

TEST(UtilsPackValue, OtherValuesPassThroughAndWrongKindsAreAbsent) {
  using K = Utils::ValueKind;
  const Json obj = {{"a", 1}, {"b", "x"}};
  EXPECT_EQ(Utils::packValue(obj), obj);
  EXPECT_EQ(Utils::packValue(Json(3.5)), Json(3.5));
  // The present column says whether unpacking yields a value at all. Kinds are not converted: 1 is
  // no Bool and "3" is no Int, but 3.0 passes as Int because it is whole, while 3.5 does not.
  struct Case {
    Json packed;
    K kind;
    bool present;
  } cases[] = {
      {Json("x"), K::Vector2, false},
      {Json::array({1}), K::Vector2, false},
      {Json::array({1, 2, 3}), K::Vector2, false},
      {Json::array({1, "2"}), K::Vector2, false},
      {Json{{"x", 1}, {"y", 2}}, K::Vector2, false},
      {Json(true), K::Vector2, false},
      {Json(), K::Vector2, false},
      {Json(), K::Any, false},
      {Json(true), K::Bool, true},
      {Json(1), K::Bool, false},
      {Json(3), K::Int, true},
      {Json(3.0), K::Int, true},
      {Json(3.5), K::Int, false},
      {Json("3"), K::Int, false},
      {Json(3.5), K::Real, true},
      {Json("3.5"), K::Real, false},
      {Json("s"), K::Text, true},
      {Json(1), K::Text, false},
      {obj, K::Any, true},
      {Json::array({1, 2}), K::Vector2, true},
  };
  for (const auto& c : cases) {
    auto back = Utils::unpackValue(c.packed, c.kind);
    EXPECT_EQ(back.has_value(), c.present) << c.packed.dump() << " kind " << int(c.kind);
    // Vector2 results hold a Vec2, so std::get<Json> would throw for them. The other kinds must
    // give back the Json they were handed.
    if (back && c.kind != K::Vector2) {
      EXPECT_EQ(std::get<Json>(*back), c.packed) << c.packed.dump();
    }
  }
}
