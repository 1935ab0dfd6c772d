#include "game/content/Utils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/core/ConfigFile.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "game/content/PackageData.h"
#include "game/content/SystemData.h"

namespace game {

namespace files = engine::files;
using engine::Log;

namespace {
std::string withSlash(std::string p) {
  if (!p.empty() && p.back() != '/') p.push_back('/');
  return p;
}
}  // namespace

bool Utils::isBuiltinPackage(std::string_view package) const {
  if (!m_builtin) return false;
  return std::find(m_builtin->begin(), m_builtin->end(), package) != m_builtin->end();
}

bool Utils::isSafeName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == '\0') return false;
  return true;
}

bool Utils::readAddFile(const std::string& path, Json& dict) {
  auto text = files::readText(path);
  if (!text) {
    Log::warn("Could not read file " + path);
    return false;
  }
  auto j = engine::json::parse(*text);
  if (!j || !j->is_object()) {
    Log::warn("Skipping broken record file " + path + ": not a JSON object");
    return false;
  }
  if (!dict.is_object()) dict = Json::object();
  for (auto it = j->begin(); it != j->end(); ++it) dict[it.key()] = it.value();
  return true;
}

void Utils::readAddFiles(const std::string& folder, std::vector<RecordFile>& out, const PackageData* package) const {
  if (folder.empty() || !files::isDir(folder)) return;
  for (const auto& fn : files::listDir(folder, files::ListKind::Files)) {
    if (files::extension(fn) != "json") continue;
    std::string path = files::join(folder, fn);
    auto text = files::readText(path);
    std::optional<Json> j = text ? engine::json::parse(*text) : std::nullopt;
    if (!j || !j->is_object()) {
      Log::warn("Skipping broken record file " + path + ": not a JSON object");
      continue;
    }
    RecordFile f;
    f.name = files::baseName(fn);
    f.path = path;
    f.data = std::move(*j);
    if (package) {
      f.package = package->name;
      f.external = package->name == "default" || !isBuiltinPackage(package->name);
      f.workshop = package->isDownloadedFromWorkshop();
    }
    f.pan = getPackageAwareName(f.name, f.package, engine::json::get(f.data, "overrides_package", ""));
    auto same = std::find_if(out.begin(), out.end(), [&](const RecordFile& o) { return o.pan == f.pan; });
    if (same != out.end()) *same = std::move(f);
    else out.push_back(std::move(f));
  }
}

std::unique_ptr<Record> Utils::convertToObject(const RecordFile& file, RecordFactory factory,
                                               std::string_view systemName) {
  if (!factory) return nullptr;
  auto r = factory();
  if (!r) return nullptr;
  if (!systemName.empty()) r->system = std::string(systemName);
  std::vector<std::string> problems;
  r->readFields(file.data, &problems);
  if (!problems.empty()) {
    std::string list;
    for (auto& p : problems) list += (list.empty() ? "" : ", ") + p;
    Log::warn("Record file " + (file.path.empty() ? file.name : file.path) + ": wrong type for " + list +
              " - using defaults");
  }
  r->name = file.name;
  r->pan = file.pan.empty() ? file.name : file.pan;
  r->package = file.package;
  r->external = file.external;
  r->workshop = file.workshop;
  r->postLoad();
  return r;
}

std::vector<std::string> Utils::convertToObjects(const std::vector<RecordFile>& files, RecordFactory factory,
                                                 std::string_view systemName, OrderedRecords& into) {
  std::vector<std::string> keys;
  for (const auto& f : files) {
    auto r = convertToObject(f, factory, systemName);
    if (!r) continue;
    std::string key = r->pan;
    into.put(key, std::move(r));
    keys.push_back(key);
  }
  return keys;
}

Json Utils::convertToDictionary(Record& r) {
  r.preSave();
  return r.writeFields();
}

void Utils::fillObjectData(Record& r, const Json& dict) { r.readFields(dict); }

std::string Utils::getPackageAwareName(std::string_view name, std::string_view package,
                                       std::string_view overridesPackage) const {
  if (!overridesPackage.empty()) return getPackageAwareName(name, overridesPackage, "");
  if (package.empty() || (package != "default" && isBuiltinPackage(package))) return std::string(name);
  return std::string(package) + ":" + std::string(name);
}

std::string Utils::getResourcePath(std::string_view path) const {
  auto p = files::confine(m_paths.resDir, path);
  return p ? withSlash(*p) : std::string();
}

std::string Utils::getUserPath(std::string_view packagePath, std::string_view package, std::string_view systemPath,
                               bool, std::string_view downloadFolder) const {
  std::string base;
  if (!downloadFolder.empty()) {
    base = std::string(downloadFolder);
  } else {
    auto root = files::confine(m_paths.modsDir, packagePath);
    if (!root) return {};
    if (package.empty()) return withSlash(*root);
    if (!isSafeName(package)) return {};
    base = files::join(*root, package);
  }
  if (systemPath.empty()) return withSlash(base);
  auto p = files::confine(base, systemPath);
  return p ? withSlash(*p) : std::string();
}

std::string Utils::getSystemUserFilePath(const SystemData& system, const SystemData& packageSystem,
                                         const Record& record, const std::string& downloadFolder) const {
  if (!isSafeName(record.name)) return {};
  std::string folder = record.external
                           ? getUserPath(packageSystem.path_user, record.package, system.path_user, true, downloadFolder)
                           : getResourcePath(system.path_resource);
  if (folder.empty()) return {};
  return folder + record.name + ".json";
}

Record* Utils::saveSystemData(SystemData& system, const SystemData& packageSystem, std::unique_ptr<Record> record,
                              const std::string& downloadFolder) const {
  if (!record) return nullptr;
  if (!record->external) {
    Log::warn("Not saving built-in record " + record->name + " of " + system.name);
    return nullptr;
  }
  std::string path = getSystemUserFilePath(system, packageSystem, *record, downloadFolder);
  if (path.empty()) {
    Log::warn("Not saving record '" + record->name + "' of " + system.name + ": unsafe name or package");
    return nullptr;
  }
  Json data = convertToDictionary(*record);
  files::makeDirs(files::parentDir(path));
  if (!files::writeAtomic(path, data.dump(2) + "\n")) {
    Log::error("Could not write record file " + path);
    return nullptr;
  }
  record->pan = getPackageAwareName(record->name, record->package, record->overrides_package);
  std::string key = record->pan;
  return system.collection.put(key, std::move(record));
}

std::string Utils::getWorkshopDirPackageName(const std::string& folder) {
  for (const auto& fn : files::listDir(folder, files::ListKind::Files))
    if (files::extension(fn) == "json" && isSafeName(files::baseName(fn))) return files::baseName(fn);
  return {};
}

std::vector<std::string> Utils::listDirectoryItems(const std::string& folder, bool dirsOnly) {
  return files::listDir(folder, dirsOnly ? files::ListKind::Dirs : files::ListKind::All);
}

std::string Utils::generateUniqueName(std::string_view name, const OrderedRecords& collection,
                                      std::string_view package, std::string_view overridesPackage) const {
  std::string base(name);
  if (!collection.contains(getPackageAwareName(base, package, overridesPackage))) return base;
  for (int i = 2;; ++i) {
    std::string candidate = base + "_" + std::to_string(i);
    if (!collection.contains(getPackageAwareName(candidate, package, overridesPackage))) return candidate;
  }
}

std::string Utils::generateUniqueNameWithHash(std::string_view identifier, std::string_view userIdText,
                                              const OrderedRecords& collection) {
  for (uint32_t salt = 0;; ++salt) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    auto mix = [&](std::string_view s) {
      for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    };
    mix(identifier);
    mix("|");
    mix(userIdText);
    if (salt) mix(std::to_string(salt));
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", uint32_t(h ^ (h >> 32)));
    std::string candidate = std::string(identifier) + "_" + hex;
    if (!collection.contains(candidate)) return candidate;
  }
}

bool Utils::isDataEditable(const Record* r) const {
  return r && r->external && !r->workshop;
}

bool Utils::deleteFile(const std::string& root, std::string_view relative) {
  auto p = files::confine(root, relative);
  if (!p) {
    Log::warn("Refusing to delete " + std::string(relative) + " outside " + root);
    return false;
  }
  return files::removeFile(*p);
}

bool Utils::deleteObjectFiles(const SystemData& system, const SystemData& packageSystem, const Record& record,
                              const std::string& downloadFolder) const {
  if (!record.external || record.workshop) return false;
  std::string path = getSystemUserFilePath(system, packageSystem, record, downloadFolder);
  if (path.empty()) return false;
  return deleteFile(files::parentDir(path), files::fileName(path));
}

std::optional<Json> Utils::readFile(const std::string& path) {
  auto text = files::readText(path);
  if (!text) return std::nullopt;
  auto j = engine::json::parse(*text);
  if (!j) Log::warn("File " + path + " is not valid JSON");
  return j;
}

bool Utils::writeToFile(const std::string& path, std::string_view text) {
  std::string parent = files::parentDir(path);
  if (!parent.empty()) files::makeDirs(parent);
  bool ok = files::writeAtomic(path, text);
  if (!ok) Log::error("Could not write file " + path);
  return ok;
}

bool Utils::readConfigFile(Json& dict, const std::string& path) {
  if (!files::exists(path)) return false;
  engine::ConfigFile cf;
  std::vector<std::string> problems;
  cf.load(path, &problems);
  for (auto& p : problems) Log::warn(path + ": " + p);
  if (!dict.is_object()) dict = Json::object();
  for (const auto& s : cf.sections()) {
    Json& sec = dict[s];
    if (!sec.is_object()) sec = Json::object();
    for (const auto& k : cf.keys(s))
      if (const Json* v = cf.value(s, k)) sec[k] = *v;
  }
  return true;
}

bool Utils::writeConfigFile(const Json& dict, const std::string& path) {
  engine::ConfigFile cf;
  if (dict.is_object())
    for (auto s = dict.begin(); s != dict.end(); ++s) {
      if (!s.value().is_object()) continue;
      for (auto k = s.value().begin(); k != s.value().end(); ++k) cf.set(s.key(), k.key(), k.value());
    }
  return cf.save(path);
}

Json Utils::packVector2(std::optional<Vec2> v, double scale) {
  if (!v || (v->x == 0 && v->y == 0)) return nullptr;
  return Json::array({int64_t(std::llround(double(v->x) * scale)), int64_t(std::llround(double(v->y) * scale))});
}

std::optional<Vec2> Utils::unpackVector2(const Json& packed, double scale) {
  if (packed.is_null()) return std::nullopt;
  if (!packed.is_array() || packed.size() != 2 || scale == 0) return std::nullopt;
  auto x = engine::json::as<double>(packed[0]);
  auto y = engine::json::as<double>(packed[1]);
  if (!x || !y) return std::nullopt;
  return Vec2(float(*x / scale), float(*y / scale));
}

std::string Utils::unixTimestampToString(int64_t seconds) {
  std::time_t t = std::time_t(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &tm);
  return buf;
}

std::string Utils::bytesToString(int64_t bytes) {
  const char* units[] = {"B", "KB", "MB", "GB", "TB"};
  double v = double(bytes < 0 ? 0 : bytes);
  int u = 0;
  while (v >= 1024 && u < 4) {
    v /= 1024;
    ++u;
  }
  char buf[32];
  if (u == 0) std::snprintf(buf, sizeof buf, "%lld B", (long long)(bytes < 0 ? 0 : bytes));
  else std::snprintf(buf, sizeof buf, "%.1f %s", v, units[u]);
  return buf;
}

bool Utils::sortData(const Record* a, const Record* b) {
  if (!a || !b) return a && !b;
  return a->pan < b->pan;
}

}  // namespace game
