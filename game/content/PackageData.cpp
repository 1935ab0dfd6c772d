/*
 * Finds a package's root folder, creates it before saving, and passes changes of name or enabled
 * state on to the package manager.
 */
#include "game/content/PackageData.h"

#include <algorithm>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "game/content/SystemData.h"
#include "game/content/Utils.h"
#include "game/packages/PackageManager.h"

namespace game {

void PackageData::preSave() {
  std::string root = getPackageRootPath(true);
  if (!root.empty() && !engine::files::isDir(root)) engine::files::makeDirs(root);
}

std::string PackageData::getPackageRootPath(bool fileSystem) const {
  // A downloaded package uses its download path as it stands, whatever `fileSystem` says.
  if (isDownloadedFromWorkshop()) return steam_workshop_download_path;
  // The empty result makes preSave skip creating a folder.
  if (!manager || !manager->packageSystemData) return {};
  return manager->utils().getUserPath(manager->packageSystemData->path_user, name, "", fileSystem);
}

bool PackageData::isBuiltIn() const {
  if (!manager) return false;
  const auto& names = manager->builtin_package_names;
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool PackageData::changeData(std::string_view field, const Json& value) {
  if (field == "package_enabled") {
    auto v = engine::json::as<bool>(value);
    if (!v) return false;
    package_enabled = *v;
    if (manager) manager->updatePackageEnabled(name, package_enabled);
    return true;
  }
  if (field == "name") {
    auto v = engine::json::as<std::string>(value);
    if (!v || !Utils::isSafeName(*v)) return false;
    // The old name is kept before the overwrite because the manager needs both to move the enabled
    // state from one to the other.
    std::string old = name;
    name = *v;
    if (manager) manager->updatePackageEnabled(name, package_enabled, old);
    return true;
  }
  return Record::changeData(field, value);
}

}  // namespace game
