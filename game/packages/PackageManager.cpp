/*
 * Turns package folders into records of the Package collection, then fills the other systems'
 * collections with what each enabled package brings. The flag in a package's record decides
 * whether loadPackageData reads it, so updateAllPackagesEnabled has to settle the flags first for
 * the stored ones to count. The pointers collections and packageSystemData may be null; the
 * methods that need them then do nothing or return an empty result. Stored flags are read through
 * readPackagesEnabled, and an empty optional from it means the file must not be written.
 */
#include "game/packages/PackageManager.h"

#include <algorithm>
#include <charconv>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "game/content/Collections.h"
#include "game/content/PackageData.h"
#include "game/content/SystemData.h"

namespace game {

namespace files = engine::files;
using engine::Log;

// Hands over the address of the name list, not a copy, so the list has to stay a member that lives
// as long as m_utils.
PackageManager::PackageManager(ContentPaths paths) : m_utils(std::move(paths)) {
  m_utils.setBuiltinPackageNames(&builtin_package_names);
}

std::string PackageManager::PACKAGES_ENABLED_FILE_PATH() const {
  return files::join(m_utils.paths().modsDir, "packages_enabled.json");
}

// Without collections there is no load to wait for, so this is true; while a load runs it is false
// and callers drop the change.
bool PackageManager::contentLoaded() const { return !collections || (collections->loaded && !collections->loading); }

bool PackageManager::isReservedPackageName(std::string_view name) const {
  return name == DEFAULT_EXTERNAL_PACKAGE_NAME ||
         std::find(builtin_package_names.begin(), builtin_package_names.end(), name) != builtin_package_names.end();
}

// Each path must end in "/", because the file name is appended directly: "mods/foo/" with "foo"
// reads "mods/foo/foo.json". A folder that fails a check is skipped alone and the rest still load.
void PackageManager::loadPackageSystems(const std::vector<std::pair<std::string, std::string>>& packageDirs) {
  if (!packageSystemData) return;
  std::vector<std::string> added;
  for (const auto& [folderName, path] : packageDirs) {
    // An external folder must not take the name of a built-in or the default package, since the
    // collection is keyed by name.
    if (isReservedPackageName(folderName)) continue;
    // Checked before the name becomes part of a file path.
    if (!Utils::isSafeName(folderName)) {
      Log::warn("Skipping package folder " + path + ": its name is not usable (not valid UTF-8, or a path)");
      continue;
    }
    Log::info("Load package system " + folderName + " from path " + path);
    std::string file = path + folderName + ".json";
    if (!files::exists(file)) {
      Log::info("File " + file + " does not exist - continuing");
      continue;
    }
    // The file exists, but it may be a link; confine has to accept it before anything is read.
    if (!files::confine(path, folderName + ".json")) {
      Log::warn("Skipping package " + folderName + ": " + file + " is a symbolic link that leads out of its folder");
      continue;
    }
    Json data = Json::object();
    if (!Utils::readAddFile(file, data)) continue;  // logged with the file's name

    // A folder of a subscribed Workshop item makes an installed Workshop package.
    std::string itemId;
    // The stored folder may lack the final slash: "items/42" matches the path "items/42/". The
    // item's key is its id as text; with no match itemId stays empty and the package is not marked
    // as a Workshop one.
    for (auto it = workshopSubscribedPackageInfos.begin(); it != workshopSubscribedPackageInfos.end(); ++it) {
      std::string folder = engine::json::get(it.value(), "folder", "");
      if (!folder.empty() && (folder == path || folder + "/" == path)) itemId = it.key();
    }

    RecordFile rf;
    rf.name = folderName;
    rf.pan = folderName;
    rf.path = file;
    rf.external = true;
    rf.workshop = !itemId.empty();
    rf.data = std::move(data);
    auto rec = Utils::convertToObject(rf, [] { return std::unique_ptr<Record>(new PackageData); }, "Package");
    // The cast holds because the factory above creates nothing but PackageData.
    auto* pkg = static_cast<PackageData*>(rec.get());
    pkg->manager = this;
    if (!itemId.empty()) {
      pkg->steam_workshop_download_path = path;
      int64_t id = 0;
      auto r = std::from_chars(itemId.data(), itemId.data() + itemId.size(), id);
      // An id above zero in the record itself wins; the folder's item id only fills a gap. A key
      // that does not start with a number fails to parse and leaves the record's id alone.
      if (pkg->steam_workshop_id <= 0 && r.ec == std::errc() && id > 0) pkg->steam_workshop_id = id;
    }
    if (pkg->isDownloadedFromWorkshop()) {
      // This map holds plain pointers to records the collection owns, so removePackageSystem has
      // to take the entry out before the record goes.
      installedWorkshopPackages[pkg->steam_workshop_id] = pkg;
      installedWorkshopPackagePaths[pkg->steam_workshop_id] = pkg->steam_workshop_download_path;
      const Json* info = engine::json::find(workshopSubscribedPackageInfos, std::to_string(pkg->steam_workshop_id));
      if (pkg->steam_workshop_id > 0 && info) {
        // These three fields are text in the record. A JSON string is taken without its quotes,
        // anything else as its JSON text, so the number 2048 becomes "2048".
        if (const Json* ts = engine::json::find(*info, "timestamp"))
          pkg->steam_workshop_last_update_timestamp = ts->is_string() ? ts->get<std::string>() : engine::json::dump(*ts);
        if (const Json* fs = engine::json::find(*info, "foldersize"))
          pkg->steam_workshop_folder_size = fs->is_string() ? fs->get<std::string>() : engine::json::dump(*fs);
        if (const Json* sz = engine::json::find(*info, "size"))
          pkg->steam_workshop_item_size = sz->is_string() ? sz->get<std::string>() : engine::json::dump(*sz);
      }
    }
    // Ownership passes to the collection here; rec must not be used afterwards.
    packageSystemData->collection.put(folderName, std::move(rec));
    added.push_back(folderName);
  }
  // One signal covers the whole batch, and none is sent when every folder was skipped.
  if (!added.empty()) onPackagesCollectionPackagesAdded.emit(added);
}

void PackageManager::loadWorkshopPackage(const std::string& dirPath) {
  std::string name = Utils::getWorkshopDirPackageName(dirPath);
  if (name.empty()) {
    Log::info("No package .json file found on path " + dirPath + " - skipping!");
    return;
  }
  std::string path = dirPath;
  if (path.empty() || path.back() != '/') path += "/";
  // Goes through the common loader, so a Workshop folder meets the same name and link checks.
  loadPackageSystems({{name, path}});
}

// Ignored while content is loading, and for names that are not in the collection.
void PackageManager::removePackageSystem(const std::string& packageName) {
  if (!contentLoaded() || !packageSystemData) return;
  Log::info("Removing package system " + packageName + " from Package collections!");
  auto* pkg = dynamic_cast<PackageData*>(packageSystemData->collection.get(packageName));
  if (!pkg) return;
  // The map entries go first: their key is read from the record, which the erase below destroys.
  if (pkg->isDownloadedFromWorkshop()) {
    installedWorkshopPackagePaths.erase(pkg->steam_workshop_id);
    installedWorkshopPackages.erase(pkg->steam_workshop_id);
  }
  packageSystemData->collection.erase(packageName);
  // Listeners get only the name, as the record is already gone.
  onPackagesCollectionPackagesRemoved.emit({packageName});
}

// False means only that the package is disabled. Missing folders or a missing collections pointer
// still give true.
bool PackageManager::loadPackageData(PackageData& package) {
  if (!package.package_enabled) {
    Log::info("Package " + package.name + " is disabled - skipping!");
    return false;
  }
  Log::info("Loading content for enabled package " + package.name);
  if (!collections) return true;
  bool external = package.name == DEFAULT_EXTERNAL_PACKAGE_NAME || !package.isBuiltIn();
  for (const auto& sys : collections->systems()) {
    // Package records come in through loadPackageSystems, and a system without loaded_script has
    // nothing to build its records with.
    if (sys->name == "Package" || !sys->loaded_script) continue;
    std::string folder = getItemDataPath(sys->name, package.name, external);
    if (folder.empty()) {
      // A system folder that is a link leading out of its package is not read.
      const std::string root = external ? package.getPackageRootPath(true) : std::string();
      // An empty folder path is usually no error; the warning is kept for a folder that exists and
      // was still refused.
      if (!root.empty() && !sys->path_user.empty() && files::exists(files::join(root, sys->path_user)))
        Log::warn("Package " + package.name + ": " + files::join(root, sys->path_user) +
                  " is a symbolic link that leads out of the package; its records are not read");
      continue;
    }
    // A fresh list for each system keeps one system's files out of the next one's collection.
    std::vector<RecordFile> found;
    m_utils.readAddFiles(folder, found, &package);
    Utils::convertToObjects(found, sys->loaded_script, sys->name, sys->collection);
  }
  return true;
}

// A missing file gives an empty object without `broken`, so callers can go on and create it.
std::optional<Json> PackageManager::readPackagesEnabled(bool& broken) const {
  broken = false;
  const std::string path = PACKAGES_ENABLED_FILE_PATH();
  if (!files::exists(path)) return Json::object();
  if (!files::confine(m_utils.paths().modsDir, files::fileName(path))) {
    Log::warn("File " + path + " is a symbolic link that leads out of " + m_utils.paths().modsDir +
              " - package flags are neither read nor written");
    return std::nullopt;
  }
  auto text = files::readText(path);
  // Parsing replaces this text with its own reason. Valid JSON of another kind, such as [1],
  // parses and gets its reason on the next line.
  std::string why = "cannot be read";
  std::optional<Json> stored = text ? engine::json::parse(*text, &why) : std::nullopt;
  if (stored && !stored->is_object()) why = "not a JSON object";
  if (stored && stored->is_object()) return stored;
  // Keep the unreadable file for the user; the packages keep their own flags.
  broken = true;
  if (!text) {
    Log::warn("File " + path + " cannot be read - package flags are neither read nor written");
    return std::nullopt;
  }
  // The copy has to succeed before an empty object is returned, because callers then write over
  // the original.
  auto copy = files::keepCopy(path, *text, ".broken");
  if (!copy) {
    Log::warn("File " + path + " is broken (" + why + ") and no copy could be kept - it is left as it is");
    return std::nullopt;
  }
  Log::warn("File " + path + " is broken (" + why + ") - keeping it as " + *copy + " and writing a new one");
  return Json::object();
}

// With a and b present and enabled, and b and c stored as false, the file becomes a true, b false,
// c false, and b's record is switched off.
void PackageManager::updateAllPackagesEnabled(OrderedRecords& packages) {
  Log::info("Updating package enabled for all packages!");
  Json e = Json::object();
  for (auto [name, rec] : packages) {
    auto* pkg = dynamic_cast<PackageData*>(rec);
    if (!pkg) continue;
    // Reserved packages are forced on and left out of e, so a stored flag cannot disable them.
    if (isReservedPackageName(name)) pkg->package_enabled = true;
    else e[name] = pkg->package_enabled;
  }
  std::string path = PACKAGES_ENABLED_FILE_PATH();
  if (!files::exists(path)) {
    Log::info("Creating file " + path + " as it does not exist");
    Utils::writeToFile(path, engine::json::dump(e));
    return;
  }
  bool broken = false;
  std::optional<Json> stored = readPackagesEnabled(broken);
  if (!stored) return;
  // Stored flags win. Flags of packages that are not here now (a folder moved away for a
  // while, a Workshop item not yet downloaded) stay in the file, after the present ones,
  // for when they come back; built-in names never have a flag.
  for (auto it = stored->begin(); it != stored->end(); ++it)
    if (e.contains(it.key()) && it.value().is_boolean()) e[it.key()] = it.value();
  // Kept apart from e, which must list only present packages for the last loop.
  Json out = e;
  for (auto it = stored->begin(); it != stored->end(); ++it)
    if (!out.contains(it.key()) && it.value().is_boolean() && !isReservedPackageName(it.key()))
      out[it.key()] = it.value();
  // A broken file counts as {}, which equals `out` when there are no packages to list; `broken`
  // forces the write even then.
  if (broken || out != *stored) Utils::writeToFile(path, engine::json::dump(out));
  for (auto it = e.begin(); it != e.end(); ++it)
    if (auto* pkg = dynamic_cast<PackageData*>(packages.get(it.key()))) pkg->package_enabled = it.value().get<bool>();
}

// Changes one flag in the file and keeps the others as read. The package's record in memory is not
// touched.
void PackageManager::updatePackageEnabled(const std::string& packageName, bool enabled, const std::string&) {
  if (!contentLoaded()) return;
  bool broken = false;
  std::optional<Json> e = readPackagesEnabled(broken);
  if (!e) return;
  (*e)[packageName] = enabled;
  Utils::writeToFile(PACKAGES_ENABLED_FILE_PATH(), engine::json::dump(*e));
}

namespace {
// A field "cost" of system "A" linking to "B" is entered as deps["B"]["A"]["properties"] =
// ["cost"]. If the link sits in sub-field "item" of "cost", it goes to ["subSystems"]["cost"] =
// ["item"] instead.
void addDependency(Json& deps, const std::string& target, const std::string& system, const std::string& field,
                   const std::string& subField) {
  Json& entry = deps[target][system];
  if (!entry.contains("properties")) entry["properties"] = Json::array();
  if (!entry.contains("subSystems")) entry["subSystems"] = Json::object();
  Json& list = subField.empty() ? entry["properties"] : entry["subSystems"][field];
  if (!list.is_array()) list = Json::array();
  std::string item = subField.empty() ? field : subField;
  // The same link can be reported repeatedly, for instance when type and keyType name one system,
  // but is listed once.
  for (auto& x : list)
    if (x == item) return;
  list.push_back(item);
}

// An empty outerField marks the top level; otherwise it names the field whose sub-record is being
// scanned.
void scanFields(const Json& desc, const std::vector<std::string>& systemNames, Json& deps, const std::string& system,
                const std::string& outerField) {
  // Hints may name things that are not systems; those are passed over.
  auto known = [&](const std::string& s) {
    return !s.empty() && std::find(systemNames.begin(), systemNames.end(), s) != systemNames.end();
  };
  for (const auto& d : desc) {
    std::string fname = d.value("name", "");
    const Json hint = d.value("hint", Json::object());
    for (const char* key : {"type", "keyType"}) {
      std::string target = engine::json::get(hint, key, "");
      if (known(target)) addDependency(deps, target, system, outerField.empty() ? fname : outerField,
                                       outerField.empty() ? "" : fname);
    }
    // Sub-records: directly, or as the elements of a list or dictionary.
    const Json* sub = nullptr;
    if (d.value("kind", "") == "record") sub = &d;
    else if (d.contains("element") && d["element"].value("kind", "") == "record") sub = &d["element"];
    // Descends one level only, which is as deep as the subSystems entries can express.
    if (sub && outerField.empty()) scanFields(engine::json::array(*sub, "fields"), systemNames, deps, system, fname);
  }
}
}  // namespace

void PackageManager::findSystemDependentOn(const std::string& systemName, Record& record,
                                           const std::vector<std::string>& systemNames,
                                           Json& systemDependencies) const {
  scanFields(record.describeFields(), systemNames, systemDependencies, systemName, "");
  // The owning package is added by hand, as a link from the field "package" to the system
  // "Package".
  if (!record.package.empty()) addDependency(systemDependencies, "Package", systemName, "package", "");
}

// Empty when the pointers are unset or the system is unknown; loadPackageData skips a system on an
// empty path.
std::string PackageManager::getItemDataPath(std::string_view systemName, std::string_view packageName,
                                            bool isExternal) const {
  if (!collections || !packageSystemData) return {};
  SystemData* sys = collections->getSystem(systemName);
  if (!sys) return {};
  return m_utils.dataFolder(*sys, *packageSystemData, packageName, isExternal);
}

}  // namespace game
