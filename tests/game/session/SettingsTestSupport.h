#pragma once
// Temp folders and fakes of the window, pads and audio buses for the settings tests.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Files.h"
#include "engine/input/GamePadService.h"
#include "game/session/Settings.h"

namespace settings_test {

// Owns its folder for the lifetime of the object. When mkdtemp fails, path stays empty and the
// destructor removes nothing.
struct TempDir {
  std::string path;
  TempDir() {
    // mkdtemp replaces the six X characters in place, so it needs this writable string.
    std::string tmpl = (std::filesystem::temp_directory_path() / "korvan-settings-XXXXXX").string();
    char* p = mkdtemp(tmpl.data());
    path = p ? p : "";
  }
  ~TempDir() {
    // With an error_code, remove_all reports a failure here instead of throwing out of the
    // destructor.
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  std::string file(const std::string& name) const { return engine::files::join(path, name); }
};

struct FakeWindow : game::SettingsWindow {
  engine::Vec2i screen{1920, 1080};
  engine::Vec2i base{640, 360};
  bool fullscreen = false;
  bool vsync = false;
  int maxFps = -1;
  // Counts each call, even one that repeats the current size.
  int baseSizeCalls = 0;
  std::vector<std::string> cursors;  // every pointer set, "" for the black pixel
  void setFullscreen(bool on) override { fullscreen = on; }
  bool isFullscreen() const override { return fullscreen; }
  void setVsync(bool on) override { vsync = on; }
  void setMaxFps(int fps) override { maxFps = fps; }
  void setBaseSize(int w, int h) override {
    base = {w, h};
    ++baseSizeCalls;
  }
  engine::Vec2i baseSize() const override { return base; }
  engine::Vec2i screenSize() const override { return screen; }
  void setCursorImage(const std::string& path) override { cursors.push_back(path); }
};

struct FakePads : engine::GamePadService {
  std::vector<int> present{0};
  bool known = true;
  struct Rumble {
    int device;
    float weak, strong;
    double seconds;
  };
  std::vector<Rumble> rumbles;
  bool hasPad(int d) const override {
    for (int p : present)
      if (p == d) return true;
    return false;
  }
  // Needs both the flag and a present device, so clearing known leaves pads connected but
  // unrecognised.
  bool isKnownPad(int d) const override { return known && hasPad(d); }
  // Logs the request and reports success even for a device that is not in present.
  bool rumble(int d, float w, float s, double sec) override {
    rumbles.push_back({d, w, s, sec});
    return true;
  }
};

struct FakeAudio {
  std::vector<std::pair<std::string, float>> volumes;
  std::vector<std::pair<std::string, bool>> mutes;
};

// A Settings over temp folders with every fake wired in.
struct Rig {
  TempDir dir;
  FakeWindow window;
  FakePads pads;
  FakeAudio audio;
  std::vector<bool> tileAnimations;
  game::Settings::Options options() {
    game::Settings::Options o;
    o.userDataDir = dir.file("user");
    o.downloadsDir = dir.file("downloads");
    o.resDir = std::string(KORVAN_SOURCE_DIR) + "/res";
    o.window = &window;
    o.pads = &pads;
    o.setBusVolumeDb = [this](const std::string& bus, float db) { audio.volumes.emplace_back(bus, db); };
    o.setBusMute = [this](const std::string& bus, bool m) { audio.mutes.emplace_back(bus, m); };
    o.enableAnimatedTiles = [this](bool on) { tileAnimations.push_back(on); };
    return o;
  }
  // A file that cannot be read gives an empty string, the same as an empty file.
  std::string settingsText() { return engine::files::readText(dir.file("user/settings.cfg")).value_or(""); }
  std::string controlsText() { return engine::files::readText(dir.file("user/controls.cfg")).value_or(""); }
  void writeUserFile(const std::string& name, const std::string& text) {
    // The user folder may not exist before a Settings has run, so it is made first.
    engine::files::makeDirs(dir.file("user"));
    engine::files::writeAtomic(dir.file("user/" + name), text);
  }
};

}  // namespace settings_test
