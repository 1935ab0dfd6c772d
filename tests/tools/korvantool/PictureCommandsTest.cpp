// The picture commands of korvan-tool, run on the built-in content as a developer runs them:
// the world picture shows blocks in their own colours, and every stamped block patch is
// drawn whole, its tiles touching, in the shape and turn it was stamped with.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/render/Image.h"
#include "game/content/TemplateData.h"
#include "support/Command.h"

namespace fs = std::filesystem;

namespace {

// Must stay above kBlocks, which is built from it: globals of one source file are initialised in
// the order they are written.
const std::string kRes = std::string(KORVAN_SOURCE_DIR) + "/res";
const std::string kBlocks = kRes + "/packages/korvanshade/blocks/";

fs::path tool() { return fs::path(KORVAN_BINARY_DIR) / "korvan-tool"; }

using ToolRun = testsupport::CommandRun;

std::string quote(const std::string& s) { return testsupport::shellQuote(s); }

class PictureCommands : public ::testing::Test {
 protected:
  // One scratch folder serves all tests of the suite, named by process id so that parallel runs
  // stay apart. It is emptied first, because some tests check that a file was not written.
  static void SetUpTestSuite() {
    s_dir = fs::temp_directory_path() / ("korvan-tool-test-" + std::to_string(::getpid()));
    fs::remove_all(s_dir);
    fs::create_directories(s_dir / "user");
    fs::create_directories(s_dir / "mods");
  }
  static void TearDownTestSuite() { fs::remove_all(s_dir); }
  void SetUp() override {
    ASSERT_TRUE(fs::exists(tool())) << "korvan-tool is not built";
  }

  // Runs one command on the built-in content with empty user and mods folders.
  static ToolRun run(const std::vector<std::string>& args, const std::string& res = kRes) {
    std::string cmd = quote(tool().string());
    for (const auto& a : args) cmd += " " + quote(a);
    cmd += " --res " + quote(res) + " --user " + quote((s_dir / "user").string()) + " --mods " +
           quote((s_dir / "mods").string()) + " 2>/dev/null";
    return testsupport::runCommand(cmd);
  }
  static std::string file(const std::string& name) { return (s_dir / name).string(); }

  static inline fs::path s_dir;
};

// A file that is missing or does not parse gives an empty object and no failure here, so a problem
// shows only where the caller uses the values.
engine::Json readJson(const std::string& path) {
  return engine::json::parse(engine::files::readText(path).value_or("{}")).value_or(engine::Json::object());
}

// Mean colour of a block's first tile picture, straight from the sheet file, over its
// opaque pixels.
engine::Rgba8 firstPictureMean(const std::string& block) {
  const engine::Json b = readJson(kBlocks + block + ".json");
  // The position counts 8 pixel cells of the sheet, so a value of [3, 2] puts the picture's corner
  // at (24, 16).
  const engine::Json& spos = b["tiles"][0]["spos"];
  const engine::Json sheet = readJson(kRes + "/packages/korvanshade/spritesheets/tileset.json");
  const engine::Image img = engine::Image::load(kRes + "/" + sheet["file"].get<std::string>());
  const int x0 = spos[0].get<int>() * 8, y0 = spos[1].get<int>() * 8;
  double r = 0, g = 0, bl = 0, a = 0;
  for (int y = y0; y < y0 + 8; ++y)
    for (int x = x0; x < x0 + 8; ++x) {
      const engine::Rgba8 p = img.pixel(x, y);
      // Weighted by alpha: a clear pixel adds nothing, whatever colour is stored in it, and a half
      // clear one counts half.
      r += double(p.r) * p.a;
      g += double(p.g) * p.a;
      bl += double(p.b) * p.a;
      a += p.a;
    }
  // A fully transparent picture has no mean, and dividing by its zero weight must not happen.
  if (a <= 0) return {};
  // Adding 0.5 rounds to the nearest value where the cast alone would cut off: 100.5 becomes 101
  // and 100.4 becomes 100.
  auto c = [a](double v) { return uint8_t(v / a + 0.5); };
  return {c(r), c(g), c(bl), 255};
}

// The tolerance applies to each colour channel by itself, while alpha has to match exactly.
bool near(engine::Rgba8 p, engine::Rgba8 q, int tol) {
  return std::abs(p.r - q.r) <= tol && std::abs(p.g - q.g) <= tol && std::abs(p.b - q.b) <= tol && p.a == q.a;
}

int countNear(const engine::Image& img, engine::Rgba8 c, int tol) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += near(img.pixel(x, y), c, tol);
  return n;
}

// One colour per file in the biomes folder, in whatever order the directory lists them, so callers
// may search the list but not rely on positions.
std::vector<engine::Rgba8> biomeColours() {
  std::vector<engine::Rgba8> out;
  for (const auto& e : fs::directory_iterator(kRes + "/packages/korvanshade/biomes")) {
    const engine::Json biome = readJson(e.path().string());
    const engine::Json& c = biome["map_color"];
    out.push_back(engine::Rgba8::from(engine::Color{c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c[3].get<float>()}));
  }
  return out;
}

}  // namespace

// A 4 x 3 chunk area at the landing site, which holds coal near the surface.
TEST_F(PictureCommands, WorldPictureColoursBlocksByTheirPictures) {
  // Worked out from the sheet and not from the tool's output, so the picture is held against an
  // independent value.
  const engine::Rgba8 coal = firstPictureMean("ore_coal");
  const std::vector<engine::Rgba8> biomes = biomeColours();
  struct Case {
    const char* what;
    std::vector<std::string> extra;
    int scale;
    bool blockColours;
  };
  const Case cases[] = {
      {"one pixel per tile", {}, 1, true},
      {"scaled", {"--scale", "3"}, 3, true},
      {"on one thread", {"--threads", "1"}, 1, true},
      {"biome colours", {"--biomes"}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"world-png", "--seed", "12", "--scenario", "custom", "--from", "-2,-1",
                                     "--to",      "1,1",    file("world.png")};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    // The other runs use two threads; the case that sets its own count is left alone so that the
    // option is not given twice.
    if (!c.extra.empty() && c.extra[0] != "--threads") args.insert(args.end(), {"--threads", "2"});
    const ToolRun r = run(args);
    ASSERT_EQ(r.status, 0);
    // It says where the picture went and what its colours mean.
    EXPECT_NE(r.out.find("wrote " + fs::absolute(file("world.png")).string()), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("legend:"), std::string::npos) << r.out;
    const engine::Image img = engine::Image::load(file("world.png"));
    // The chunk range includes both ends: -2 to 1 is 4 across and -1 to 1 is 3 down. At 16 tiles a
    // chunk that is 64 x 48 pixels, or 192 x 144 at scale 3.
    ASSERT_EQ(img.width(), 4 * 16 * c.scale);
    ASSERT_EQ(img.height(), 3 * 16 * c.scale);
    if (c.blockColours) {
      // The tolerance of 1 allows for a mean that was rounded another way.
      EXPECT_GT(countNear(img, coal, 1), 0) << "no coal coloured tile";
      // The two leading spaces and the line break tie the match to a whole legend name, so "rock"
      // is not found inside a longer one.
      for (const char* entry : {"  sky\n", "  ore_coal\n", "  rock\n"}) EXPECT_NE(r.out.find(entry), std::string::npos) << entry;
      // Rock, caves and sky, not one flat biome colour.
      std::map<uint32_t, int> distinct;
      for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
          const engine::Rgba8 p = img.pixel(x, y);
          ++distinct[uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b];
          ASSERT_EQ(p.a, 255) << "every tile shows something, at least the sky";
        }
      EXPECT_GT(distinct.size(), 8u);
    } else {
      // Shows that --biomes really switches the colouring, as no coal colour may be left in the
      // picture.
      EXPECT_EQ(countNear(img, coal, 1), 0);
      // Every pixel is a biome's colour or the air's, which the legend names and no biome uses.
      const std::smatch air = [&] {
        std::smatch m;
        std::regex_search(r.out, m, std::regex("#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})  air"));
        return m;
      }();
      // Without a match the groups are empty and std::stoi would throw below.
      ASSERT_FALSE(air.empty()) << r.out;
      const engine::Rgba8 airColour{uint8_t(std::stoi(air[1], nullptr, 16)), uint8_t(std::stoi(air[2], nullptr, 16)),
                                    uint8_t(std::stoi(air[3], nullptr, 16)), 255};
      // The pixel loop tests for air first, so a biome of the same colour would be counted as open
      // sky.
      for (const auto& b : biomes) ASSERT_FALSE(b == airColour);
      EXPECT_NE(r.out.find("  biome meadow\n"), std::string::npos) << r.out;
      int painted = 0, open = 0;
      for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
          const engine::Rgba8 p = img.pixel(x, y);
          ASSERT_EQ(p.a, 255) << "pixel " << x << "," << y;
          if (p == airColour) {
            ++open;
            continue;
          }
          ++painted;
          bool isBiome = false;
          for (const auto& b : biomes) isBiome = isBiome || p == b;
          ASSERT_TRUE(isBiome) << "pixel " << x << "," << y << " is no biome colour";
        }
      EXPECT_GT(painted, 0);
      EXPECT_GT(open, 0) << "the sky above the landing site is air";
    }
    if (c.scale > 1) {
      // Visits the top left pixel of each tile and compares the diagonal below it: at scale 3 the
      // tile at (6,9) is checked at (7,10) and (8,11). The other pixels of the square are not
      // looked at.
      for (int y = 0; y < img.height(); y += c.scale)
        for (int x = 0; x < img.width(); x += c.scale)
          for (int k = 1; k < c.scale; ++k)
            ASSERT_EQ(img.pixel(x + k, y + k), img.pixel(x, y)) << "tile " << x / c.scale << "," << y / c.scale;
    }
  }
}

TEST_F(PictureCommands, WorldPictureRefusesBadArguments) {
  // A single chunk with otherwise complete arguments, so that the added option is what gets each
  // command refused.
  const std::vector<std::string> area = {"world-png", "--seed", "12", "--scenario", "none", "--from", "0,0", "--to", "0,0"};
  // The lone --scale is followed by the --res that run() appends, so there too the tool finds no
  // number after it.
  const std::vector<std::vector<std::string>> bad = {
      {"--scale", "0"}, {"--scale", "9"}, {"--scale", "two"}, {"--scale"}, {"--biomes", "--scale", "-1"},
  };
  for (const auto& extra : bad) {
    std::vector<std::string> args = area;
    args.push_back(file("bad.png"));
    args.insert(args.end(), extra.begin(), extra.end());
    // Status 2 stands for refused arguments, as opposed to the 1 expected for unusable content.
    EXPECT_EQ(run(args).status, 2) << extra[0] << (extra.size() > 1 ? " " + extra[1] : "");
  }
  // Scaling counts toward the size limit: 512 x 512 chunks fit at one pixel per tile only.
  std::vector<std::string> big = {"world-png", "--seed", "12", "--scenario", "none", "--from", "0,0", "--to",
                                  "511,511",   file("big.png"), "--scale", "2"};
  // 512 chunks of 16 tiles are 8192 pixels a side at scale 1 and 16384 at scale 2, four times as
  // many pixels in all.
  EXPECT_EQ(run(big).status, 2);
  EXPECT_FALSE(fs::exists(file("bad.png")));
  EXPECT_FALSE(fs::exists(file("big.png")));
  EXPECT_EQ(run({"chunk-hash", "--seed", "1", "--from", "0,0", "--to", "0,0", "--threads", "1", "--scale", "2"}).status, 2);
}

// Content without blocks or biomes is an error of the content, not a cue to draw something else.
TEST_F(PictureCommands, EmptyContentFailsAndWritesNothing) {
  // The folder exists but holds nothing, so the commands meet missing content and not a wrong
  // path.
  const std::string empty = file("empty-res");
  fs::create_directories(empty);
  const std::vector<std::string> area = {"--seed", "1", "--scenario", "none", "--from", "0,0", "--to", "0,0"};
  const std::vector<std::vector<std::string>> commands = {
      {"tileset-png", file("e1.png")},
      {"blocks-png", file("e2.png")},
      {"world-png", file("e3.png")},
      {"chunk-hash", "--threads", "1"},
  };
  for (auto args : commands) {
    // The area goes right behind the command name, ahead of the output file or the other options.
    // The loop takes args by value because it changes them here.
    if (args[0] == "world-png" || args[0] == "chunk-hash") args.insert(args.begin() + 1, area.begin(), area.end());
    const ToolRun r = run(args, empty);
    EXPECT_EQ(r.status, 1) << args[0];
    // A failed command must not print a legend or a hash that a script could take for a result.
    EXPECT_EQ(r.out, "") << args[0];
  }
  for (const char* f : {"e1.png", "e2.png", "e3.png"}) EXPECT_FALSE(fs::exists(file(f))) << f;
}

namespace {

// The patch every block is stamped as, inside its 8 x 8 slot (the tool's layout).
constexpr int kPatchX = 1, kPatchY = 2;
// '#' is a filled cell and '.' a hole. The holes sit so that no turn or mirroring maps the patch
// onto itself, which makes a wrong alignment show up in the cells.
constexpr std::array<const char*, 4> kPatch = {"#.####", "######", "###.##", "#####."};
// Takes a cell of the slot. The patch covers columns 1 to 6 and rows 2 to 5, so (1,2) is filled,
// (2,2) is the first row's hole and (0,0) lies outside. The bounds are tested before the table is
// indexed.
bool inPatch(game::Vec2i c) {
  const int px = c.x - kPatchX, py = c.y - kPatchY;
  return px >= 0 && py >= 0 && px < 6 && py < 4 && kPatch[size_t(py)][px] == '#';
}
// The tests take a pixel of exactly this colour as background that no tile covers.
constexpr engine::Rgba8 kGround{32, 32, 40, 255};

}  // namespace

// Opaque blocks of every kind of stamp: rock with its special pictures, an ore, a built
// block and a back wall (stamped into the back layer).
TEST_F(PictureCommands, BlockPatchesAreWholeInEveryAlignment) {
  const ToolRun r = run({"blocks-png", file("blocks.png")});
  ASSERT_EQ(r.status, 0);
  const engine::Image img = engine::Image::load(file("blocks.png"));
  ASSERT_FALSE(img.empty());
  std::map<std::string, int> rowY;
  std::istringstream lines(r.out);
  // Takes the pixel row and the block name from the printed legend: "row 3 (y 216): rock "
  // followed by more text gives rowY["rock"] = 216. Lines of another form are skipped.
  const std::regex row(R"(^row \d+ \(y (\d+)\): (\S+) )");
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, row)) rowY[m[2]] = std::stoi(m[1]);
  }
  for (const char* block : {"rock", "ore_gold", "dirt", "block_polished", "back_cave"}) {
    SCOPED_TRACE(block);
    // Needed before the lookup below, where operator[] would quietly add a missing block at y = 0
    // and the wrong row would be examined.
    ASSERT_TRUE(rowY.count(block)) << "no legend row";
    for (int code = 0; code < 8; ++code) {
      SCOPED_TRACE("alignment " + std::to_string(code));
      // The slots start 8 pixels in and repeat every 72, a 64 pixel slot and an 8 pixel gap, so
      // alignment 2 begins at x = 152.
      const int x0 = 8 + 72 * code, y0 = rowY[block];
      for (int cy = 0; cy < 8; ++cy)
        for (int cx = 0; cx < 8; ++cx) {
          // Works backwards from the drawn cell to the cell of the unturned patch that belongs
          // there, so one table describes all eight alignments.
          const bool filled = inPatch(game::orientedSourceCell({cx, cy}, code, 8));
          int ground = 0;
          for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) ground += img.pixel(x0 + cx * 8 + x, y0 + cy * 8 + y) == kGround;
          if (filled) {
            // Not one background pixel may show in a filled cell, and an empty one must show all
            // 64. A tile shifted by a single pixel therefore fails, as a gap on one side or a
            // spill on the other.
            EXPECT_EQ(ground, 0) << "gap in cell " << cx << "," << cy;
          } else {
            EXPECT_EQ(ground, 64) << "cell " << cx << "," << cy << " should be empty";
          }
        }
    }
  }
}
