#pragma once
// Knows every content package, keeps their enabled flags in "packages_enabled.json" of
// the mods folder, and reads package records and package content into the collections on
// behalf of `Collections`.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Signal.h"
#include "game/content/OrderedRecords.h"
#include "game/content/Utils.h"

namespace game {

class Collections;
struct PackageData;
struct SystemData;

class PackageManager {
 public:
  static constexpr const char* DEFAULT_EXTERNAL_PACKAGE_NAME = "default";
  static constexpr int IDENTIFIER_MAX_LENGTH = 24;
  static constexpr int NAME_MAX_LENGTH = 48;
  static constexpr const char* ALLOWED_FILESYSTEM_CHARS_REGEX = "[A-Za-z0-9_\\-\\(\\)]";

  explicit PackageManager(ContentPaths paths);
  PackageManager(const PackageManager&) = delete;
  PackageManager& operator=(const PackageManager&) = delete;

  Utils& utils() { return m_utils; }
  const Utils& utils() const { return m_utils; }
  std::string PACKAGES_ENABLED_FILE_PATH() const;

  // Set by Collections, which the load path reads systems from and asks whether a load runs.
  Collections* collections = nullptr;
  SystemData* packageSystemData = nullptr;
  std::vector<std::string> builtin_package_names;
  std::map<int64_t, PackageData*> installedWorkshopPackages;
  std::map<int64_t, std::string> installedWorkshopPackagePaths;
  Json workshopSubscribedPackageInfos = Json::object();  // item id as text -> install information

  engine::Signal<const std::vector<std::string>&> onPackagesCollectionPackagesAdded;
  engine::Signal<const std::vector<std::string>&> onPackagesCollectionPackagesRemoved;

  // (folder name, folder path) pairs, in order. Only "<name>.json" in each folder is read.
  void loadPackageSystems(const std::vector<std::pair<std::string, std::string>>& packageDirs);
  void loadWorkshopPackage(const std::string& dirPath);
  void removePackageSystem(const std::string& packageName);
  bool loadPackageData(PackageData& package);
  void updateAllPackagesEnabled(OrderedRecords& packages);
  void updatePackageEnabled(const std::string& packageName, bool enabled, const std::string& oldName = "");
  // Enters into `systemDependencies` which fields of `record`'s system link to other systems.
  void findSystemDependentOn(const std::string& systemName, Record& record, const std::vector<std::string>& systemNames,
                             Json& systemDependencies) const;
  std::string getItemDataPath(std::string_view systemName, std::string_view packageName, bool isExternal) const;

  bool isReservedPackageName(std::string_view name) const;

 private:
  bool contentLoaded() const;
  // The stored flags. A broken file is kept as a numbered ".broken" copy and counts as
  // empty (`broken` set); none when the file may not be replaced (it cannot be read or
  // copied, or it is a link leading out of the mods folder).
  std::optional<Json> readPackagesEnabled(bool& broken) const;
  Utils m_utils;
};

}  // namespace game
