#pragma once
// Temp user and downloads folders for an App under test, removed afterwards.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/app/App.h"

struct AppFolders {
  std::string root;
  AppFolders() {
    std::string t = (std::filesystem::temp_directory_path() / "korvan-app-XXXXXX").string();
    root = mkdtemp(t.data()) ? t : std::string();
  }
  ~AppFolders() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  AppFolders(const AppFolders&) = delete;
  AppFolders& operator=(const AppFolders&) = delete;

  // Headless, no window, the content of `resDir`.
  game::AppOptions options(const std::string& resDir, std::vector<std::string> args = {}) const {
    game::AppOptions o;
    o.userDataDir = root + "/user";
    o.downloadsDir = root + "/downloads";
    o.resDir = resDir;
    o.headless = true;
    o.openWindow = false;
    o.args = std::move(args);
    return o;
  }
};
