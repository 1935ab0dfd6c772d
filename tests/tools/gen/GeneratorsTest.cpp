// The content generators: same bytes on every run, the pixels and layouts the game cuts from,
// and sound files the mixer can read.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so callers notice it by content or size
// and not by an exception. Binary mode keeps the bytes exactly as they are on disk.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Relative path -> bytes of every file below a folder.
std::map<std::string, std::string> snapshot(const fs::path& root) {
  std::map<std::string, std::string> out;
  // The directory iterator throws on a folder that does not exist, so that case ends here with an
  // empty map.
  if (!fs::exists(root)) return out;
  // Keys are relative to the root, which lets the trees of two output folders be compared name by
  // name.
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) out[fs::relative(e.path(), root).string()] = readFile(e.path());
  return out;
}

fs::path generator(const char* name) { return fs::path(KORVAN_BINARY_DIR) / name; }

// Blocks until the generator exits and counts only exit status 0 as success. Its output is thrown
// away, since the tests judge just the files it leaves in the folder, which is created first if
// needed.
bool run(const char* name, const fs::path& out) {
  fs::create_directories(out);
  std::string cmd = "'" + generator(name).string() + "' '" + out.string() + "' > /dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// Both generators run once per test program into a temporary folder.
class Generated : public ::testing::Test {
 protected:
  // The process id in the folder name keeps test programs that run at the same time out of each
  // other's files.
  static void SetUpTestSuite() {
    s_root = fs::temp_directory_path() / ("korvan-gen-" + std::to_string(getpid()));
    // An earlier process may have had the same id, and files it left behind would show up in the
    // snapshots.
    fs::remove_all(s_root);
    // Kept apart from s_ran so that SetUp can tell a generator that is not built from one that
    // failed. When one is not built, neither is run.
    s_built = fs::exists(generator("gen-art")) && fs::exists(generator("gen-sounds"));
    if (!s_built) return;
    // Both write into the same folder, so res() has the pictures, the sounds and ART.md under one
    // root.
    s_ran = run("gen-art", s_root / "a") && run("gen-sounds", s_root / "a");
  }
  static void TearDownTestSuite() { fs::remove_all(s_root); }
  // A fatal failure in SetUp keeps the test body from running, so the tests can take it that both
  // generators finished.
  void SetUp() override {
    ASSERT_TRUE(s_built) << "gen-art and gen-sounds are not built";
    ASSERT_TRUE(s_ran) << "a generator failed";
  }
  static fs::path res() { return s_root / "a"; }

  static inline fs::path s_root;
  static inline bool s_built = false, s_ran = false;
};

// Owns one decoded picture. When loading or converting fails, s stays null and the size reads as 0
// x 0, but at() uses s without looking, so a test checks s before it reads pixels.
struct Picture {
  SDL_Surface* s = nullptr;
  explicit Picture(const fs::path& p) {
    SDL_Surface* raw = IMG_Load(p.string().c_str());
    if (raw) {
      // Sheets may be stored in other pixel formats. RGBA32 puts the bytes in the order R, G, B, A
      // in memory on any byte order, which at() relies on.
      s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(raw);
    }
  }
  // SDL_FreeSurface ignores null, so a picture that failed to load needs no case of its own.
  ~Picture() { SDL_FreeSurface(s); }
  // A copy would hold the same surface and free it a second time.
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  int w() const { return s ? s->w : 0; }
  int h() const { return s ? s->h : 0; }
  // RGBA bytes of a pixel.
  std::array<uint8_t, 4> at(int x, int y) const {
    // The pitch is the length of a row in bytes and may be more than 4 * w, so rows are stepped by
    // it. The position is not checked against the size.
    const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  // Counts the pixels with any alpha above 0, so a faint pixel counts as much as a solid one and a
  // filled 8 x 8 cell gives 64. The rectangle has to lie inside the picture.
  int opaqueIn(int x, int y, int w, int h) const {
    int n = 0;
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) n += at(i, j)[3] > 0;
    return n;
  }
};

struct Wav {
  bool ok = false;
  int channels = 0, rate = 0, bits = 0, format = 0;
  double seconds = 0;
};

// Accepts only the plain 44 byte header, with the data chunk at byte 36 right behind a 16 byte
// format block. Anything else, a missing file included, comes back with ok false and the other
// fields zero.
Wav readWav(const fs::path& p) {
  Wav w;
  std::string d = readFile(p);
  // Each char passes through uint8_t first, because a signed char of 0x80 or more would fill the
  // upper bits with ones.
  auto u32 = [&](size_t o) { return uint32_t(uint8_t(d[o])) | uint32_t(uint8_t(d[o + 1])) << 8 | uint32_t(uint8_t(d[o + 2])) << 16 | uint32_t(uint8_t(d[o + 3])) << 24; };
  auto u16 = [&](size_t o) { return int(uint8_t(d[o])) | int(uint8_t(d[o + 1])) << 8; };
  // The length is tested first, so every fixed offset read below exists. compare gives 0 for equal
  // text, so any other result refuses the file.
  if (d.size() < 44 || d.compare(0, 4, "RIFF") || d.compare(8, 8, "WAVEfmt ") || d.compare(36, 4, "data")) return w;
  // The RIFF size leaves out the first 8 bytes and the data size the whole header: 100 samples
  // make 200 data bytes, a 244 byte file, and sizes of 236 and 200. A cut off file fails here.
  if (u32(4) != d.size() - 8 || u32(40) != d.size() - 44) return w;
  w.format = u16(20);
  w.channels = u16(22);
  w.rate = int(u32(24));
  w.bits = u16(34);
  // Data bytes divided by bytes per second: 44100 bytes of mono 16-bit sound at 22050 Hz are 44100
  // / (2 * 22050) = 1 second.
  w.seconds = double(u32(40)) / (double(w.channels * w.bits / 8) * w.rate);
  w.ok = true;
  return w;
}

}  // namespace

TEST_F(Generated, GeneratorsWriteIdenticalBytesOnEveryRun) {
  fs::path b = s_root / "b";
  ASSERT_TRUE(run("gen-art", b) && run("gen-sounds", b));
  auto first = snapshot(res()), second = snapshot(b);
  // Two empty folders would also compare as equal, so a fair number of files is required first.
  ASSERT_GT(first.size(), 60u);
  ASSERT_EQ(first.size(), second.size());
  // With equal counts, finding each first name in the second map also proves that the second holds
  // no extra file. The count test comes first because operator[] would add a missing name.
  for (const auto& [name, bytes] : first) EXPECT_TRUE(second.count(name) && second[name] == bytes) << name << " differs";
}

TEST_F(Generated, CommittedContentMatchesTheGenerators) {
  // Only where content has been generated into the source tree; the hand-written ART.md
  // prose is not compared.
  // Pictures are compared by their pixels, since another zlib may pack the same picture
  // into other bytes.
  fs::path src = fs::path(KORVAN_SOURCE_DIR) / "res";
  int compared = 0;
  for (const auto& [name, bytes] : snapshot(res())) {
    // A generated file that the source tree lacks is passed over and does not fail; only those
    // present on both sides count as compared.
    if (name == "ART.md" || !fs::exists(src / name)) continue;
    if (fs::path(name).extension() == ".png") {
      Picture a(src / name), b(res() / name);
      ASSERT_TRUE(a.s && b.s) << name;
      bool same = a.w() == b.w() && a.h() == b.h();
      // Unequal sizes leave same false, so the loops never start and at() is not asked for a pixel
      // beyond the smaller picture. The first differing pixel ends both loops.
      for (int y = 0; same && y < a.h(); ++y)
        for (int x = 0; same && x < a.w(); ++x) same = a.at(x, y) == b.at(x, y);
      EXPECT_TRUE(same) << "res/" << name << " is stale: re-run gen-art";
    } else {
      EXPECT_EQ(readFile(src / name), bytes) << "res/" << name << " is stale: re-run gen-sounds";
    }
    ++compared;
  }
  EXPECT_GT(compared, 0) << "no generated content in the source tree";
}

TEST_F(Generated, SheetSizesAreWholeCells) {
  struct Case { const char* file; int cell; };
  for (const Case& c : {Case{"sheets/tileset.png", 8}, Case{"sheets/icons.png", 16}, Case{"sheets/dynamic_tiles.png", 8},
                        Case{"sheets/achievements.png", 32}, Case{"sheets/prompts.png", 16}, Case{"sheets/stars.png", 8},
                        Case{"sheets/objects.png", 8}, Case{"sheets/weapons.png", 8},
                        Case{"fonts/hud_font.png", 8}}) {
    Picture p(res() / c.file);
    // A picture that failed to load has size 0, and 0 divides evenly by any cell, so the checks
    // below would pass without this.
    ASSERT_TRUE(p.s) << c.file;
    EXPECT_EQ(p.w() % c.cell, 0) << c.file;
    EXPECT_EQ(p.h() % c.cell, 0) << c.file;
    EXPECT_EQ(p.w() % 8, 0) << c.file;
    EXPECT_EQ(p.h() % 8, 0) << c.file;
  }
}

TEST_F(Generated, TilesetHoldsBackWallsAndDefaultTileInRowZero) {
  Picture p(res() / "sheets/tileset.png");
  ASSERT_TRUE(p.s);
  // 64 is each pixel of an 8 x 8 cell, so one transparent pixel fails. Column 5 starts at x = 40.
  for (int cx : {0, 1, 5}) EXPECT_EQ(p.opaqueIn(cx * 8, 0, 8, 8), 64) << "cell (" << cx << ",0) must be a full tile";
}

TEST_F(Generated, PlainTerrainPicturesShareTheirBorderSoTheyJoinWithoutSeams) {
  // Reads the cell table that gen-art writes into ART.md, so the document is checked too.
  Picture p(res() / "sheets/tileset.png");
  std::string doc = readFile(res() / "ART.md");
  ASSERT_TRUE(p.s);
  for (const char* block : {"rock", "rock_hard", "dirt", "sand", "snow", "basalt"}) {
    // The line break in the search text keeps "rock" from stopping at the heading of "rock_hard".
    size_t at = doc.find(std::string("#### ") + block + "\n");
    ASSERT_NE(at, std::string::npos) << block;
    // The search for the next heading starts 5 characters on, past this heading's own marks. For
    // the last section it finds nothing, and substr then stops at the end of the document.
    std::string section = doc.substr(at, doc.find("####", at + 5) - at);
    // Captures the cell's column and row and a one digit light: a row for (3,4) with light 1 adds
    // {3, 4} to byLight[1].
    std::regex row(R"(\| \((\d+),(\d+)\) \| "" \| (\d) \|)");
    std::map<int, std::vector<std::pair<int, int>>> byLight;
    for (std::sregex_iterator it(section.begin(), section.end(), row), end; it != end; ++it)
      byLight[std::stoi((*it)[3])].push_back({std::stoi((*it)[1]), std::stoi((*it)[2])});
    ASSERT_EQ(byLight.size(), 3u) << block;
    for (const auto& [light, cells] : byLight) {
      ASSERT_GE(cells.size(), 2u) << block;
      // Each of the four edges is compared with the same edge of the group's first cell. Cells
      // that all equal the first equal one another, so comparing every pair is not needed.
      auto [x0, y0] = cells[0];
      for (auto [x, y] : cells)
        for (int k = 0; k < 8; ++k) {
          // Left column against right column, top row against bottom row, of any two.
          EXPECT_EQ(p.at(x * 8, y * 8 + k), p.at(x0 * 8, y0 * 8 + k)) << block << " light " << light;
          EXPECT_EQ(p.at(x * 8 + 7, y * 8 + k), p.at(x0 * 8 + 7, y0 * 8 + k)) << block << " light " << light;
          EXPECT_EQ(p.at(x * 8 + k, y * 8), p.at(x0 * 8 + k, y0 * 8)) << block << " light " << light;
          EXPECT_EQ(p.at(x * 8 + k, y * 8 + 7), p.at(x0 * 8 + k, y0 * 8 + 7)) << block << " light " << light;
        }
    }
  }
}

TEST_F(Generated, StarSheetCutsAreLit) {
  Picture p(res() / "sheets/stars.png");
  ASSERT_TRUE(p.s);
  EXPECT_GE(p.w(), 510);
  EXPECT_GE(p.h(), 490);
  // Lit means more than half opaque and bright: the three channels must sum to over 500 of 765,
  // which a single strong channel cannot reach.
  auto lit = [&](int x, int y) { auto c = p.at(x, y); return c[3] > 128 && c[0] + c[1] + c[2] > 500; };
  EXPECT_TRUE(lit(507, 482));
  EXPECT_EQ(p.opaqueIn(498, 486, 3, 3), 9);
  EXPECT_TRUE(lit(499, 487));
}

TEST_F(Generated, PromptSheetHasNormalAndPressedPicturesForEveryMappedCell) {
  Picture p(res() / "sheets/prompts.png");
  ASSERT_TRUE(p.s);
  // Columns go up to 15 and rows up to 7, so the last pressed picture ends at 15 * 16 + 16 = 256
  // across and 7 * 32 + 32 = 256 down. A smaller sheet would be read out of bounds.
  ASSERT_GE(p.w(), 256);
  ASSERT_GE(p.h(), 256);
  std::vector<std::pair<int, int>> cells = {
      // pad buttons and axes
      {0, 0}, {1, 0}, {2, 0}, {3, 0}, {12, 0}, {13, 0}, {14, 0}, {15, 0}, {10, 0}, {11, 0}, {12, 1}, {13, 1},
      {7, 0}, {9, 0}, {6, 0}, {8, 0}, {4, 1}, {5, 0},
      // mouse buttons and the two fall-backs
      {11, 4}, {12, 4}, {13, 4}, {14, 4}, {15, 4}, {14, 7}, {15, 7},
      // keys
      {3, 7}, {4, 7}, {5, 7}, {6, 7}, {7, 7}, {8, 7}, {9, 7}, {10, 6}, {11, 6}};
  for (int c = 0; c < 16; ++c) cells.push_back({c, 2}), cells.push_back({c, 5});
  for (int c = 0; c < 15; ++c) cells.push_back({c, 3});
  for (int c = 0; c < 11; ++c) cells.push_back({c, 4});
  for (int c = 0; c < 10; ++c) cells.push_back({c, 6});
  // A row is 32 pixels high, the normal picture on top and the pressed one 16 below: cell (4,1) is
  // read at (64,32) and (64,48).
  for (auto [c, r] : cells) {
    EXPECT_GT(p.opaqueIn(c * 16, r * 32, 16, 16), 40) << "normal (" << c << "," << r << ")";
    EXPECT_GT(p.opaqueIn(c * 16, r * 32 + 16, 16, 16), 40) << "pressed (" << c << "," << r << ")";
  }
}

TEST_F(Generated, LocalPlayerMapMarkerIsDrawn) {
  Picture p(res() / "sheets/dynamic_tiles.png");
  ASSERT_TRUE(p.s);
  // Column 1, row 11 of the 8 pixel grid, which is the square from (8,88) to (15,95).
  EXPECT_GT(p.opaqueIn(1 * 8, 11 * 8, 8, 8), 10);
}

TEST_F(Generated, EveryImageTheGameNamesExists) {
  std::vector<std::string> names = {"direction_home", "direction_flag", "direction_bag", "direction_boss",
                                    "direction_target", "direction_player", "enemy_health_top",
                                    "enemy_health_middle", "enemy_health_bottom", "cursor", "lock"};
  for (int k = 1; k <= 5; ++k) names.push_back("fuelbar" + std::to_string(k));
  for (int k = 1; k <= 4; ++k) names.push_back("healthblip" + std::to_string(k));
  for (const auto& n : names) {
    Picture p(res() / "images" / (n + ".png"));
    ASSERT_TRUE(p.s) << n;
    EXPECT_GT(p.opaqueIn(0, 0, p.w(), p.h()), 0) << n << " is empty";
  }
  Picture bar(res() / "images/fuelbar1.png");
  EXPECT_EQ(bar.w(), 200) << "the fuel posts assume a 200 wide bar";
}

TEST_F(Generated, PlayerSheetHasTheDocumentedGridAndRows) {
  // The game cuts the miner's animations by this layout, so the picture, the document and
  // the row order have to agree.
  std::string doc = readFile(res() / "ART.md");
  std::smatch m;
  // The sentence has to match word for word. A text such as "96 x 144 pixels, cells of 16 x 24, 6
  // x 6 cells" gives the six numbers in that order.
  ASSERT_TRUE(std::regex_search(doc, m, std::regex(R"(res/images/player\.png\n\n(\d+) x (\d+) pixels, cells of (\d+) x (\d+), (\d+) x (\d+) cells)")))
      << "ART.md does not document the player sheet";
  int w = std::stoi(m[1]), h = std::stoi(m[2]), cw = std::stoi(m[3]), ch = std::stoi(m[4]);
  int cols = std::stoi(m[5]), rows = std::stoi(m[6]);
  EXPECT_EQ(cw, 16);
  EXPECT_EQ(ch, 24);
  EXPECT_EQ(w, cols * cw);
  EXPECT_EQ(h, rows * ch);
  Picture p(res() / "images/player.png");
  ASSERT_TRUE(p.s);
  // The reads below take their bounds from the documented numbers, so the picture must have that
  // size before any pixel is looked at.
  ASSERT_EQ(p.w(), w);
  ASSERT_EQ(p.h(), h);

  struct Row { const char* name; int frames; };
  const Row expected[] = {{"Idle", 4}, {"Run", 6}, {"Jump", 2}, {"Fall", 2}, {"Crouch", 2}, {"Death", 6}};
  // The loop below indexes expected by row, so the documented row count has to equal the length of
  // that table.
  ASSERT_EQ(rows, 6);
  // Packs a cell's pixels, alpha included, into one string so that two frames compare with a
  // single test.
  auto cellBytes = [&](int c, int r) {
    std::string b;
    for (int y = r * ch; y < (r + 1) * ch; ++y)
      for (int x = c * cw; x < (c + 1) * cw; ++x) {
        auto px = p.at(x, y);
        b.append(px.begin(), px.end());
      }
    return b;
  };
  for (int r = 0; r < rows; ++r) {
    std::smatch row;
    // The bars are escaped because a bare one means "or" in a regex. Row 1 looks for | 1 | "Run" |
    // and captures the frame count behind it.
    std::string line = "\\| " + std::to_string(r) + " \\| \"" + expected[r].name + "\" \\| (\\d+) \\|";
    ASSERT_TRUE(std::regex_search(doc, row, std::regex(line))) << expected[r].name << " is not documented in row " << r;
    EXPECT_EQ(std::stoi(row[1]), expected[r].frames) << expected[r].name;
    // Checks every column, not just the used ones: Jump has 2 frames, so columns 0 and 1 need more
    // than 60 opaque pixels of 384 and the rest must be fully clear.
    for (int c = 0; c < cols; ++c) {
      int opaque = p.opaqueIn(c * cw, r * ch, cw, ch);
      if (c < expected[r].frames) EXPECT_GT(opaque, 60) << expected[r].name << " frame " << c << " is empty";
      else EXPECT_EQ(opaque, 0) << expected[r].name << ": unused cell " << c << " is not transparent";
    }
    // Animated: no frame repeats the one before it.
    for (int c = 1; c < expected[r].frames; ++c)
      EXPECT_NE(cellBytes(c, r), cellBytes(c - 1, r)) << expected[r].name << " frames " << c - 1 << " and " << c;
  }

  // Standing, the miner fills about 10 x 20 pixels and stands on the middle of the bottom edge.
  int x0 = cw, x1 = -1, y0 = ch, y1 = -1;
  // Scans the first Idle frame. The bounds start inside out so that the first opaque pixel sets
  // all four; an empty frame would leave y1 at -1 and fail the feet check.
  for (int y = 0; y < ch; ++y)
    for (int x = 0; x < cw; ++x)
      if (p.at(x, y)[3]) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  EXPECT_EQ(y1, ch - 1) << "the feet must touch the bottom row";
  EXPECT_NEAR(y1 - y0 + 1, 20, 1);
  EXPECT_NEAR(x1 - x0 + 1, 10, 2);
  // Both bounds are inclusive, hence the + 1: columns 3 to 12 are 10 wide with their middle at 8,
  // half of the 16 pixel cell.
  EXPECT_NEAR((x0 + x1 + 1) / 2.0, cw / 2.0, 2.0);
}

TEST_F(Generated, FrameStripsAreWholeFramesAndNoneIsEmpty) {
  struct Case { const char* file; int frameW, frameH, frames; };
  for (const Case& c : {Case{"images/jet_flame.png", 8, 12, 4}, Case{"images/craft_smoke.png", 16, 16, 6},
                        Case{"images/landing_craft.png", 48, 40, 1}}) {
    Picture p(res() / c.file);
    ASSERT_TRUE(p.s) << c.file;
    EXPECT_EQ(p.w(), c.frameW * c.frames) << c.file;
    EXPECT_EQ(p.h(), c.frameH) << c.file;
    for (int f = 0; f < c.frames; ++f) EXPECT_GT(p.opaqueIn(f * c.frameW, 0, c.frameW, c.frameH), 8) << c.file << " frame " << f;
  }
  // The craft stands on its leg pads: both outer thirds of the bottom row are opaque, the middle is not.
  Picture craft(res() / "images/landing_craft.png");
  ASSERT_TRUE(craft.s);
  // Row 39 is the last of the 40, and each third of the 48 pixel width is 16 wide, starting at 0,
  // 16 and 32.
  EXPECT_GT(craft.opaqueIn(0, 39, 16, 1), 3);
  EXPECT_GT(craft.opaqueIn(32, 39, 16, 1), 3);
  EXPECT_EQ(craft.opaqueIn(16, 39, 16, 1), 0);
}

TEST_F(Generated, EverySoundIsA22050HzMono16BitWav) {
  const char* names[] = {"trade", "trade_end", "error", "furnace_out", "rock_explosion", "pickup", "punch",
                         "death", "respawn", "pick", "place", "repair", "land", "step", "jump", "water_enter",
                         "water_exit", "underwater_loop", "stone", "debris", "bag_pickup", "heart_beat_1",
                         "heart_beat_2", "heart_beat_3", "heart_beat_4", "gas_loop", "close_construction",
                         "destruct", "take", "subtask_complete", "task_complete", "tasklist_start",
                         "rocket_landing", "rocket_launch", "beam_end_1", "tool_select", "tool_select_empty",
                         "jetpack_loop", "jetpack_boost"};
  for (const char* n : names) {
    Wav w = readWav(res() / "packages/korvanshade/sounds" / (std::string(n) + ".wav"));
    // Also catches a sound that was not written at all, since a missing file reads as empty and
    // fails the header check.
    ASSERT_TRUE(w.ok) << n;
    EXPECT_EQ(w.format, 1) << n;
    EXPECT_EQ(w.channels, 1) << n;
    EXPECT_EQ(w.rate, 22050) << n;
    EXPECT_EQ(w.bits, 16) << n;
    EXPECT_GT(w.seconds, 0.05) << n;
    EXPECT_LT(w.seconds, 10.0) << n;
  }
}

TEST_F(Generated, MusicTracksLastAtLeastAMinuteAndStaySmall) {
  uintmax_t total = 0;
  for (const char* n : {"menu", "game_1", "game_2", "game_3", "game_4", "game_5", "cave_ambience"}) {
    fs::path f = res() / "packages/korvanshade/sounds/music" / (std::string(n) + ".wav");
    Wav w = readWav(f);
    ASSERT_TRUE(w.ok) << n;
    EXPECT_EQ(w.rate, 22050) << n;
    EXPECT_EQ(w.channels, 1) << n;
    // A minute of 16-bit mono at this rate is 2,646,000 bytes, so seven tracks take at least about
    // 18.5 million of the 26.2 million allowed below. That leaves an average of roughly 85 seconds
    // each.
    EXPECT_GE(w.seconds, 60.0) << n;
    total += fs::file_size(f);
  }
  EXPECT_LT(total, 25u * 1024 * 1024);
}
