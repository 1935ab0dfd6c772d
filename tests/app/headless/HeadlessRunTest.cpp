// Runs the built game as a user would, headless, and checks what it leaves behind.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/app/Window.h"

namespace {
struct Png {
  bool ok = false;
  uint32_t w = 0, h = 0;
};
// Reads just the first 24 bytes: the 8-byte signature, the length and type of the first chunk (the
// type at 12), then the width at 16 and the height at 20. A missing or shorter file fails the read
// and leaves `ok` false; the picture data is not checked.
Png readPngSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char b[24] = {};
  in.read(reinterpret_cast<char*>(b), 24);
  Png p;
  static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!in || std::memcmp(b, sig, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0) return p;
  p.ok = true;
  // PNG stores numbers high byte first: 0, 0, 2, 128 gives 2 * 256 + 128 = 640. The cast keeps a
  // large first byte from being shifted into the sign bit of an int.
  p.w = uint32_t(b[16]) << 24 | uint32_t(b[17]) << 16 | uint32_t(b[18]) << 8 | b[19];
  p.h = uint32_t(b[20]) << 24 | uint32_t(b[21]) << 16 | uint32_t(b[22]) << 8 | b[23];
  return p;
}

// mkdtemp writes the final name over the X's in `t`, so it needs the string's own writable buffer.
// Failure gives an empty string, which callers must reject before building paths from it.
std::string makeTempDir() {
  std::string t = (std::filesystem::temp_directory_path() / "korvan-run-XXXXXX").string();
  return mkdtemp(t.data()) ? t : std::string();
}
}  // namespace

TEST(HeadlessRun, SixtyFramesGoToTheMenuExitCleanlyAndWriteAScreenshotOfTheWindowSize) {
  std::string dir = makeTempDir();
  ASSERT_FALSE(dir.empty());
  std::string shot = dir + "/out.png";
  // XDG_DATA_HOME points into the temporary folder, so the run starts without earlier settings and
  // leaves the user's own alone.
  std::string cmd = "XDG_DATA_HOME='" + dir + "/data' '" KORVAN_BINARY_DIR "/korvanshade' --headless --frames 60 --screenshot '" +
                    shot + "' >'" + dir + "/out.txt' 2>&1";
  int status = std::system(cmd.c_str());
  // system() gives a wait status, not an exit code. If the shell reports a crashed game as an exit
  // code above 128, this check passes and the next one fails.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  Png p = readPngSize(shot);
  ASSERT_TRUE(p.ok);
  // Headless, the window is exactly the base picture.
  engine::Window::Options defaults;
  EXPECT_EQ(p.w, uint32_t(defaults.baseWidth));
  EXPECT_EQ(p.h, uint32_t(defaults.baseHeight));
  EXPECT_TRUE(std::filesystem::exists(dir + "/data/korvanshade/log.txt"));
  // Without arguments the boot scene hands over to the menu.
  std::ifstream log(dir + "/out.txt");
  const std::string out((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(out.find("Scene: boot"), std::string::npos) << out;
  EXPECT_NE(out.find("Scene: menu"), std::string::npos) << out;
  std::error_code ec;
  // With `ec`, a folder that cannot be removed does not throw and so does not fail the test. A
  // failed ASSERT returns earlier and leaves the folder in place.
  std::filesystem::remove_all(dir, ec);
}

namespace {
// The built-in "custom" scenario: a record file of that name in a built-in package.
bool builtInCustomScenarioExists() {
  std::error_code ec;
  const std::filesystem::path packages = std::filesystem::path(KORVAN_SOURCE_DIR) / "res" / "packages";
  // With `ec`, a missing packages folder gives an empty range, and the answer is false rather than
  // an exception.
  for (const auto& entry : std::filesystem::directory_iterator(packages, ec))
    if (entry.is_directory() && std::filesystem::exists(entry.path() / "scenarios" / "custom.json")) return true;
  return false;
}

// An unreadable file gives an empty string, which satisfies the checks for absent text; the checks
// for present text catch it.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

TEST(HeadlessRun, ListenHostsTestWorldWithSeed12AndExits0) {
  ASSERT_TRUE(builtInCustomScenarioExists()) << "res/packages has no built-in \"custom\" scenario";
  std::string dir = makeTempDir();
  ASSERT_FALSE(dir.empty());
  std::string cmd = "XDG_DATA_HOME='" + dir + "/data' '" KORVAN_BINARY_DIR "/korvanshade' --headless --frames 300 listen >'" +
                    dir + "/out.txt' 2>&1";
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string out = readAll(dir + "/out.txt");
  EXPECT_EQ(out.find("Start refused"), std::string::npos) << out;
  EXPECT_EQ(out.find("Scenario 'custom' not found"), std::string::npos) << out;
  // Each step is looked for by itself; their order in the log is not checked.
  EXPECT_NE(out.find("Start sequence: set name testWorld"), std::string::npos) << out;
  EXPECT_NE(out.find("Start sequence: regenerate with seed 12"), std::string::npos) << out;
  EXPECT_NE(out.find("Start sequence: notify settings"), std::string::npos) << out;
  EXPECT_NE(out.find("Start sequence: start game"), std::string::npos) << out;
  // Starting the game uses the content loaded at boot.
  const std::string load = "Loading all collections";
  size_t loads = 0;
  for (size_t at = out.find(load); at != std::string::npos; at = out.find(load, at + 1)) ++loads;
  EXPECT_EQ(loads, 1u);
  // A first start leaves the player's settings behind.
  EXPECT_TRUE(std::filesystem::exists(dir + "/data/korvanshade/settings.cfg"));
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

TEST(HeadlessRun, HostileUserFilesAreLoggedAndTheGameStillRunsAndExits0) {
  const std::string deep = std::string(1000000, '[') + std::string(1000000, ']');
  // `logs` is the text that the output must contain for the case. In the last one, the byte e9
  // starts a three-byte UTF-8 sequence that the next character does not continue.
  struct Case {
    const char* what;
    std::string relative;  // under the run's folder: data/ is XDG_DATA_HOME, downloads/ the downloads
    std::string text;
    const char* logs;
  } cases[] = {
      {"settings.cfg nested a million deep", "data/korvanshade/settings.cfg", "[settings]\nvolume = " + deep + "\n",
       "nested deeper than 512 levels"},
      {"a package's own file nested a million deep", "downloads/Korvanshade/packages/p/p.json", deep,
       "p.json: nested deeper than 512 levels"},
      {"a package folder whose name is not UTF-8", "downloads/Korvanshade/packages/caf\xe9/caf\xe9.json", "{}",
       "its name is not valid UTF-8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string dir = makeTempDir();
    ASSERT_FALSE(dir.empty());
    const std::filesystem::path file = std::filesystem::path(dir) / c.relative;
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // game starts.
    std::ofstream(file, std::ios::binary) << c.text;
    std::string cmd = "XDG_DATA_HOME='" + dir + "/data' XDG_DOWNLOAD_DIR='" + dir + "/downloads' '" KORVAN_BINARY_DIR
                      "/korvanshade' --headless --frames 30 >'" + dir + "/out.txt' 2>&1";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << "the game crashed";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string out = readAll(dir + "/out.txt");
    EXPECT_NE(out.find(c.logs), std::string::npos) << out.substr(0, 4000);
    // Reaching the menu shows that the game went on after the bad file rather than stopping at it.
    EXPECT_NE(out.find("Scene: menu"), std::string::npos);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
}
