/*
 * Turns JSON record files into Record objects and back, works out the names and folders those
 * records live under, and copies, moves or deletes the files they refer to. Loading runs from
 * readAddFiles, which collects RecordFile entries unique by pan, to convertToObjects, which puts
 * finished records into a collection; saveSystemData goes the other way. The instance state is the
 * content paths and the built-in package names, and those names have to be set before records are
 * read, because pans and the external flag are derived from them. Alongside sit static helpers for
 * plain and configuration files, for packing values into JSON, for text formatting and for circle
 * queries.
 */
#include "game/content/Utils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/core/ConfigFile.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/physics/CollisionObject2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Texture.h"
#include "game/content/PackageData.h"
#include "game/content/SystemData.h"

namespace game {

namespace files = engine::files;
using engine::Log;

namespace {
// An empty path stays empty, since callers read that as "cannot be placed"; a slash added to it
// would name the file system's root.
std::string withSlash(std::string p) {
  if (!p.empty() && p.back() != '/') p.push_back('/');
  return p;
}

// Walks a field list (sub-records included) and keeps every field hinted as a file.
class FileFieldFinder final : public FieldAccess {
 public:
  // Nested finders share the caller's list and differ only in prefix, so results of all levels
  // land in one list, in the order they are visited.
  explicit FileFieldFinder(std::vector<Utils::FileField>& out, std::string prefix = {})
      : m_out(out), m_prefix(std::move(prefix)) {}
  void field(const char* name, FieldRef& ref) override {
    std::string path = m_prefix + name;
    // The hint is tested before the shape, so a field hinted as a file is never walked into, and
    // one without text adds no entry.
    if (engine::json::has(ref.hint().data, "file")) {
      if (const std::string* t = ref.text()) m_out.push_back({path, *t});
      return;
    }
    if (!ref.isSubRecord() && !ref.isSubRecordList()) return;
    // Elements of a list share one path without an index: two elements of "frames" that each hold
    // a file field "sheet" both report "frames.sheet".
    for (size_t i = 0; i < ref.size(); ++i) {
      FileFieldFinder inner(m_out, path + ".");
      ref.visitElement(i, inner);
    }
  }

 private:
  std::vector<Utils::FileField>& m_out;
  std::string m_prefix;
};

// A file field's value as a path relative to its root.
std::string_view fileRelative(std::string_view value) {
  if (value.starts_with("res://")) value.remove_prefix(6);
  return value;
}

// The error_code overload turns a failed lookup into false instead of an exception. Links are
// followed, so a link to a regular file counts.
bool isRegularFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// Compares the files themselves, not the spelling of the paths, so a file reached through a link
// equals its target. A path that does not exist gives false.
bool samePlace(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

// Whether another record of `system` in `package` names `value` in one of its file fields.
bool fileSharedInPackage(const SystemData& system, const Record& record, std::string_view package,
                         std::string_view value) {
  // The record is told apart by address, so pass the instance held in the collection; a copy of it
  // would find its own files shared with the original.
  for (auto [key, other] : system.collection) {
    if (!other || other == &record || other->package != package || !other->external) continue;
    for (const auto& f : Utils::fileFields(*other))
      if (fileRelative(f.value) == fileRelative(value)) return true;
  }
  return false;
}

// Copies `from` to `to` through a temp file, so `to` is either absent or complete.
bool copyFileAtomic(const std::string& from, const std::string& to) {
  // The whole file is read before the target is touched, so an unreadable source leaves the target
  // as it was.
  auto bytes = files::readText(from);
  if (!bytes) {
    Log::warn("Cannot read " + from);
    return false;
  }
  if (!files::makeDirs(files::parentDir(to))) {
    Log::warn("Cannot make the folder of " + to);
    return false;
  }
  return files::writeAtomic(to, *bytes);
}

// A rename when both lie on one file system, else an atomic copy and removal of the source.
bool moveFile(const std::string& from, const std::string& to) {
  if (!files::makeDirs(files::parentDir(to))) {
    Log::warn("Cannot make the folder of " + to);
    return false;
  }
  std::error_code ec;
  // A rename may replace a file already at the target, so synchronizeObjectFiles deals with an
  // occupied target before it calls this.
  std::filesystem::rename(from, to, ec);
  if (!ec) return true;
  if (!copyFileAtomic(from, to)) return false;
  if (!files::removeFile(from)) Log::warn("Copied " + from + " to " + to + " but could not remove the original");
  // The target is complete at this point, so a source that could not be removed is only logged and
  // the move still counts as done.
  return true;
}

// Packs a finite vector as scaled whole numbers; null when that cannot be done exactly.
Json packScaled(std::optional<Vec2> v, double scale, bool zeroAsNone) {
  if (!v) return nullptr;
  // The zero test looks at the value before scaling and rounding: at scale 1000, (0.0002, 0) is
  // not zero here and packs to [0, 0], not to null.
  if (zeroAsNone && v->x == 0 && v->y == 0) return nullptr;
  // Widened to double first, so the product is not rounded to float precision. At scale 1000,
  // (1.5, -0.25) becomes [1500, -250].
  const double x = double(v->x) * scale, y = double(v->y) * scale;
  constexpr double kLimit = 9007199254740992.0;  // 2^53: beyond it doubles on the wire lose whole numbers
  // Has to come before llround, whose result is unspecified for NaN, infinity and values outside
  // its range.
  if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > kLimit || std::fabs(y) > kLimit) {
    Log::warn("Not packing a vector that is not finite or too large");
    return nullptr;
  }
  return Json::array({int64_t(std::llround(x)), int64_t(std::llround(y))});
}

// Undoes packScaled, so the scale must be the one used for packing: [1500, -250] at scale 1000
// gives (1.5, -0.25). A scale of zero is refused because it would divide by zero.
std::optional<Vec2> unpackScaled(const Json& packed, double scale) {
  if (!packed.is_array() || packed.size() != 2 || scale == 0 || !std::isfinite(scale)) return std::nullopt;
  auto x = engine::json::as<double>(packed[0]);
  auto y = engine::json::as<double>(packed[1]);
  if (!x || !y) return std::nullopt;
  // The finite test is made on the floats, because a double such as 1e300 is finite and yet does
  // not fit a float.
  const float fx = float(*x / scale), fy = float(*y / scale);
  if (!std::isfinite(fx) || !std::isfinite(fy)) return std::nullopt;
  return Vec2(fx, fy);
}

// Whether every number in `j` is finite and it is nested no deeper than values may be.
// Walks with a list of its own: a peer's value may be nested arbitrarily deep.
bool allFinite(const Json& j) {
  // Holds pointers into `j`, which must not change during the walk. The last entry added is taken
  // first; the order does not matter for a yes or no answer.
  std::vector<std::pair<const Json*, size_t>> todo{{&j, 0}};
  while (!todo.empty()) {
    auto [v, depth] = todo.back();
    todo.pop_back();
    if (v->is_number_float() && !std::isfinite(v->get<double>())) return false;
    if (!v->is_structured()) continue;
    // The outermost container has depth 0, so kMaxDepth containers inside one another still pass
    // and one more fails. The test comes before the children are queued, which also bounds how far
    // the walk goes.
    if (depth + 1 > engine::json::kMaxDepth) return false;
    for (const auto& e : *v) todo.emplace_back(&e, depth + 1);
  }
  return true;
}
}  // namespace

bool Utils::isBuiltinPackage(std::string_view package) const {
  // Until a name list is set no package counts as built-in, so every named package gets prefixed
  // pans and external records.
  if (!m_builtin) return false;
  return std::find(m_builtin->begin(), m_builtin->end(), package) != m_builtin->end();
}

// Only the whole names "." and ".." are refused; dots elsewhere, as in "a..b", are allowed because
// without a separator they cannot climb a folder.
bool Utils::isSafeName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == '\0') return false;
  // Names become JSON keys and text on screen.
  return engine::utf8::valid(name);
}

std::optional<Json> Utils::readRecordObject(const std::string& path) {
  auto text = files::readText(path);
  if (!text) {
    Log::warn("Could not read file " + path);
    return std::nullopt;
  }
  std::string why;
  auto j = engine::json::parse(*text, &why);
  if (!j) {
    Log::warn("Skipping broken record file " + path + ": " + why);
    return std::nullopt;
  }
  if (!j->is_object()) {
    Log::warn("Skipping broken record file " + path + ": not a JSON object");
    return std::nullopt;
  }
  return j;
}

bool Utils::readAddFile(const std::string& path, Json& dict) {
  auto j = readRecordObject(path);
  if (!j) return false;
  if (!dict.is_object()) dict = Json::object();
  // Merges the top level only: a key present in both takes the file's value whole, nested objects
  // included, and other keys of `dict` stay. When the file fails to load, `dict` is not touched.
  for (auto it = j->begin(); it != j->end(); ++it) dict[it.key()] = it.value();
  return true;
}

void Utils::readAddFiles(const std::string& folder, std::vector<RecordFile>& out, const PackageData* package) const {
  if (folder.empty() || !files::isDir(folder)) return;
  for (const auto& fn : files::listDir(folder, files::ListKind::Files)) {
    if (files::extension(fn) != "json") continue;
    if (!engine::utf8::valid(fn)) {
      Log::warn("Skipping record file " + files::join(folder, fn) + ": its name is not valid UTF-8");
      continue;
    }
    // The path that confine returns is the one read and stored below, so the file that was checked
    // is the file that is used.
    auto confined = files::confine(folder, fn);
    if (!confined) {
      Log::warn("Skipping record file " + files::join(folder, fn) + ": a symbolic link that leads out of " + folder);
      continue;
    }
    const std::string& path = *confined;
    std::optional<Json> j = readRecordObject(path);
    if (!j) continue;
    RecordFile f;
    f.name = files::baseName(fn);
    f.path = path;
    f.data = std::move(*j);
    if (package) {
      f.package = package->name;
      // "default" counts as external even when it is in the built-in list, which matches the
      // prefix it gets in getPackageAwareName. Without a package the record stays internal with an
      // empty package name.
      f.external = package->name == "default" || !isBuiltinPackage(package->name);
      f.workshop = package->isDownloadedFromWorkshop();
    }
    // Needs the name, package and data set above, since overrides_package is read from the file
    // itself.
    f.pan = getPackageAwareName(f.name, f.package, engine::json::get(f.data, "overrides_package", ""));
    // `out` may already hold records of folders read earlier. A match is overwritten in its slot,
    // so the newest content wins while the first position in the order is kept.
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
  // Assigned after readFields, so where the file was found has the last word over what it
  // contains. postLoad comes last and sees the complete record.
  r->name = file.name;
  r->pan = file.pan.empty() ? file.name : file.pan;
  r->package = file.package;
  r->external = file.external;
  r->workshop = file.workshop;
  r->postLoad();
  return r;
}

// Returns one key per record made, in file order. Two files with the same pan give that key twice,
// though `into` then holds only the later record.
std::vector<std::string> Utils::convertToObjects(const std::vector<RecordFile>& files, RecordFactory factory,
                                                 std::string_view systemName, OrderedRecords& into) {
  std::vector<std::string> keys;
  for (const auto& f : files) {
    auto r = convertToObject(f, factory, systemName);
    if (!r) continue;
    // Copied out first, because the record is handed over in the next call and can no longer be
    // asked for its pan.
    std::string key = r->pan;
    into.put(key, std::move(r));
    keys.push_back(key);
  }
  return keys;
}

// preSave may change the record, which is why it is not taken as const; it has to run before the
// fields are written.
Json Utils::convertToDictionary(Record& r) {
  r.preSave();
  return r.writeFields();
}

void Utils::fillObjectData(Record& r, const Json& dict) { r.readFields(dict); }

// With "base" built-in and "mymod" not, "rock" of "base" stays "rock" and "rock" of "mymod"
// becomes "mymod:rock". If the latter overrides "base" it becomes "rock" and takes the built-in
// record's key.
std::string Utils::getPackageAwareName(std::string_view name, std::string_view package,
                                       std::string_view overridesPackage) const {
  // The inner call passes no override, so this goes one level deep and the overridden package's
  // own overrides play no part.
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
  // A download folder stands in for the mods folder, the package path and the package name
  // together; none of the three is looked at then. Otherwise the result is mods folder, package
  // path, package, system path, in that order.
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
  // Built-in records are looked up in the system's resource folder whatever their package is. Both
  // branches return a folder ending in a slash, so the name can be appended directly.
  std::string folder = record.external
                           ? getUserPath(packageSystem.path_user, record.package, system.path_user, true, downloadFolder)
                           : getResourcePath(system.path_resource);
  if (folder.empty()) return {};
  return folder + record.name + ".json";
}

// Takes ownership in every case: on a null result the record is destroyed and the collection is
// unchanged. The file is written before the record is entered, so the collection never gains a
// record whose write failed.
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
  // The result is not looked at, because a folder that could not be made shows up as a failed
  // write just below.
  files::makeDirs(files::parentDir(path));
  if (!files::writeAtomic(path, engine::json::dump(data, 2) + "\n")) {
    Log::error("Could not write record file " + path);
    return nullptr;
  }
  // Worked out afresh, since name, package or override may have been edited after the record got
  // its old pan.
  record->pan = getPackageAwareName(record->name, record->package, record->overrides_package);
  std::string key = record->pan;
  return system.collection.put(key, std::move(record));
}

// The package name is the base name of the first usable JSON file in the listing; a folder without
// one gives an empty string.
std::string Utils::getWorkshopDirPackageName(const std::string& folder) {
  for (const auto& fn : files::listDir(folder, files::ListKind::Files))
    if (files::extension(fn) == "json" && isSafeName(files::baseName(fn))) return files::baseName(fn);
  return {};
}

std::vector<std::string> Utils::listDirectoryItems(const std::string& folder, bool dirsOnly) {
  return files::listDir(folder, dirsOnly ? files::ListKind::Dirs : files::ListKind::All);
}

// The pan is what gets tested, but the plain name is returned, so the caller still has to build
// the pan. With "rock" and "rock_2" taken the result is "rock_3".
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
  // Salt 0 is left out of the hash, so the same identifier and user text give the same first
  // candidate every time. Later salts are tried only when a candidate is already a key.
  for (uint32_t salt = 0;; ++salt) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    auto mix = [&](std::string_view s) {
      for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    };
    mix(identifier);
    // The separator keeps different pairs apart: without it "ab" with "c" would hash the same text
    // as "a" with "bc".
    mix("|");
    mix(userIdText);
    if (salt) mix(std::to_string(salt));
    char hex[9];
    // Folds the upper half of the hash into the lower, so all 64 bits affect the 8 digits. The
    // buffer holds those digits and the terminator.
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

bool Utils::deleteDirectory(const std::string& root, std::string_view relative) {
  namespace fs = std::filesystem;
  auto refuse = [&](const std::string& why) {
    Log::warn("Refusing to delete folder \"" + std::string(relative) + "\" in " + root + ": " + why);
    return false;
  };
  if (root.empty()) return refuse("no root");
  auto p = files::confine(root, relative);
  if (!p) return refuse("it lies outside");
  std::error_code ec;
  // Both paths are resolved before they are compared, so links or ".." in the root's spelling
  // cannot hide that the two are the same folder.
  fs::path canonRoot = fs::weakly_canonical(root, ec);
  if (ec) return refuse("the root cannot be resolved");
  fs::path canonTarget = fs::weakly_canonical(*p, ec);
  if (ec) return refuse("the folder cannot be resolved");
  // Drops trailing slashes so that "/mods/" equals "/mods", but keeps a lone "/".
  auto trimmed = [](fs::path q) {
    std::string t = q.lexically_normal().string();
    while (t.size() > 1 && t.back() == '/') t.pop_back();
    return t;
  };
  // A relative path such as "." can resolve to the root, and removing that would take everything
  // in it.
  if (trimmed(canonRoot) == trimmed(canonTarget)) return refuse("it is the root itself");
  // Looks at the unresolved path without following links, so a link is recognised as one here;
  // canonTarget has already been followed and would show only its destination. A folder that is
  // not there returns false quietly.
  auto st = fs::symlink_status(*p, ec);
  if (ec || !fs::exists(st)) return false;  // nothing to delete
  if (fs::is_symlink(st)) return refuse("it is a symbolic link");
  if (!fs::is_directory(st)) return refuse("it is not a folder");
  if (!files::removeTree(*p)) {
    Log::warn("Could not delete folder " + *p);
    return false;
  }
  return true;
}

std::vector<Utils::FileField> Utils::fileFields(const Record& record) {
  std::vector<FileField> out;
  FileFieldFinder finder(out);
  // The walk only reads; accessFields is not const because the same walk also edits.
  const_cast<Record&>(record).accessFields(finder);
  return out;
}

bool Utils::isDataHasFiles(const Record& record) {
  for (const auto& f : fileFields(record))
    if (!f.value.empty()) return true;
  return false;
}

bool Utils::isPropertyFile(const Record& record, std::string_view field) {
  if (field.empty()) return false;
  for (const auto& f : fileFields(record)) {
    std::string_view name = f.field;
    // The dot after the prefix marks a real sub-record: "icon" matches "icon.sheet" but not
    // "iconset.sheet". The size test comes first so the index stays inside the name.
    if (name == field || (name.starts_with(field) && name.size() > field.size() && name[field.size()] == '.'))
      return true;
  }
  return false;
}

std::string Utils::dataFolder(const SystemData& system, const SystemData& packageSystem, std::string_view package,
                              bool external) const {
  if (!external) return getResourcePath(system.path_resource);
  std::string download;
  // The cast gives null both for an unknown package and for a record of another class; the
  // download path then stays empty and the mods folder is used.
  if (auto* pkg = dynamic_cast<const PackageData*>(packageSystem.collection.get(package)))
    download = pkg->steam_workshop_download_path;
  return getUserPath(packageSystem.path_user, package, system.path_user, true, download);
}

bool Utils::deleteObjectFiles(const SystemData& system, const SystemData& packageSystem, const Record& record,
                              const std::string& downloadFolder) const {
  if (!record.external || record.workshop) return false;
  std::string path = getSystemUserFilePath(system, packageSystem, record, downloadFolder);
  if (path.empty()) return false;
  const std::string folder = files::parentDir(path);
  // Named files go first and the record's own file last. A failure here is logged but does not
  // stop the rest or change the result.
  for (const auto& f : fileFields(record)) {
    if (f.value.empty()) continue;
    // Relies on the package's other records being in the collection; one that is not loaded cannot
    // protect a file it shares.
    if (fileSharedInPackage(system, record, record.package, f.value)) {
      Log::info("Keeping " + f.value + " of " + record.name + ": another record of its package uses it");
      continue;
    }
    auto p = files::confine(folder, fileRelative(f.value));
    if (!p) {
      Log::warn("Not deleting " + f.value + " of " + record.name + ": it lies outside " + folder);
      continue;
    }
    // A file that is already gone is passed over without a warning.
    if (isRegularFile(*p) && !files::removeFile(*p)) Log::warn("Could not delete " + *p);
  }
  return deleteFile(folder, files::fileName(path));
}

bool Utils::synchronizeObjectFiles(const SystemData& system, const SystemData& packageSystem, const Record& record,
                                   bool sourceExternal, std::string_view oldPackage, bool copy) const {
  std::vector<FileField> named;
  for (auto& f : fileFields(record))
    if (!f.value.empty()) named.push_back(std::move(f));
  // A record that names no files succeeds at once, even a read-only one, so the tests below matter
  // only when there is something to bring over.
  if (named.empty()) return true;
  if (!record.external || record.workshop) {
    Log::warn("Not bringing files into " + record.name + " of " + system.name + ": its package is read-only");
    return false;
  }
  const std::string target = dataFolder(system, packageSystem, record.package, true);
  if (target.empty()) {
    Log::warn("Not bringing files into " + record.name + ": package \"" + record.package + "\" cannot be placed");
    return false;
  }
  const std::string sourcePackage = oldPackage.empty() ? record.package : std::string(oldPackage);
  // Roots are tried in order and the first holding the file wins, so a file in the system's own
  // folder hides one of the same name directly under res/.
  std::vector<std::string> sourceRoots;
  if (sourceExternal) {
    sourceRoots.push_back(dataFolder(system, packageSystem, sourcePackage, true));
  } else {
    // Built-in files are named relative to the system's folder (sounds) or to res/ itself
    // (sheets, scenario pictures).
    sourceRoots.push_back(getResourcePath(system.path_resource));
    if (!m_paths.resDir.empty()) sourceRoots.push_back(withSlash(m_paths.resDir));
  }

  // Each file is handled on its own: a failure clears this flag and the loop goes on, and files
  // already moved are not moved back.
  bool allInPlace = true;
  for (const auto& f : named) {
    const std::string_view rel = fileRelative(f.value);
    auto to = files::confine(target, rel);
    if (!to) {
      Log::warn("Not bringing \"" + f.value + "\" of " + record.name + " into " + target + ": it would lie outside");
      allInPlace = false;
      continue;
    }
    std::optional<std::string> from;
    bool refused = false;
    for (const auto& root : sourceRoots) {
      if (root.empty()) continue;
      auto candidate = files::confine(root, rel);
      if (!candidate) {
        refused = true;
        continue;
      }
      if (isRegularFile(*candidate)) {
        from = candidate;
        break;
      }
    }
    // Has to come before the content comparison. Source and target being one file, their bytes
    // would match, and a move would then remove the only copy.
    if (from && samePlace(*from, *to)) continue;  // already where it belongs
    if (!from) {
      // Happens, for example, when two fields name the same file: the first moves it, and the
      // second finds it only at the target.
      if (isRegularFile(*to)) continue;  // brought over before
      if (refused) Log::warn("Not taking \"" + f.value + "\" of " + record.name + ": it lies outside its package");
      else Log::warn("File \"" + f.value + "\" of " + record.name + " is missing; skipped");
      allInPlace = false;
      continue;
    }
    // The original is given up only if no other record of the source package still names it;
    // built-in resources are never moved.
    const bool moving = !copy && sourceExternal && !fileSharedInPackage(system, record, sourcePackage, f.value);
    std::error_code ec;
    // symlink_status also sees a link that points nowhere, so such a target counts as occupied. It
    // cannot be read, so it is reported as a different file and left alone.
    if (std::filesystem::exists(std::filesystem::symlink_status(*to, ec))) {
      auto a = files::readText(*from), b = files::readText(*to);
      if (!a || !b || *a != *b) {
        Log::warn("Not overwriting " + *to + " with " + *from + " for " + record.name +
                  ": a different file is already there");
        allInPlace = false;
        continue;
      }
      // The same file is already there: a move only has to drop the original.
      if (moving && !files::removeFile(*from)) Log::warn("Could not remove " + *from);
      continue;
    }
    const bool ok = moving ? moveFile(*from, *to) : copyFileAtomic(*from, *to);
    if (!ok) {
      Log::warn("Could not bring " + *from + " to " + *to + " for " + record.name);
      allInPlace = false;
    }
  }
  return allInPlace;
}

// Accepts JSON of any type, unlike readRecordObject, and adds no log line of its own when the file
// cannot be read.
std::optional<Json> Utils::readFile(const std::string& path) {
  auto text = files::readText(path);
  if (!text) return std::nullopt;
  std::string why;
  auto j = engine::json::parse(*text, &why);
  if (!j) Log::warn("File " + path + " is not usable: " + why);
  return j;
}

bool Utils::writeToFile(const std::string& path, std::string_view text) {
  std::string parent = files::parentDir(path);
  // A bare file name has no parent, so there is no folder to make.
  if (!parent.empty()) files::makeDirs(parent);
  bool ok = files::writeAtomic(path, text);
  if (!ok) Log::error("Could not write file " + path);
  return ok;
}

bool Utils::readConfigFile(Json& dict, const std::string& path) {
  // A file that is not there leaves `dict` as it was. Once the file exists the result is true,
  // even if some of its lines are broken.
  if (!files::exists(path)) return false;
  engine::ConfigFile cf;
  cf.load(path);  // logs each broken line once
  if (!dict.is_object()) dict = Json::object();
  for (const auto& s : cf.sections()) {
    Json& sec = dict[s];
    const Json* read = cf.section(s);
    // A section that is new, empty or not an object is taken over whole. One with entries is
    // merged key by key: {a: 1, b: 2} with b = 3 in the file becomes {a: 1, b: 3}.
    if (!sec.is_object() || sec.empty()) {
      sec = read ? *read : Json::object();  // whole, in one copy: a big file stays linear
      continue;
    }
    if (read)
      for (auto it = read->begin(); it != read->end(); ++it) sec[it.key()] = it.value();
  }
  return true;
}

std::shared_ptr<engine::Texture> Utils::loadImageTexture(const std::string& path) {
  if (path.empty()) return nullptr;
  engine::Image image = engine::Image::load(path);
  if (image.empty()) {
    Log::warn("No picture at \"" + path + "\"");
    return nullptr;
  }
  return engine::Texture::make(std::move(image), path);
}

bool Utils::writeConfigFile(const Json& dict, const std::string& path) {
  engine::ConfigFile cf;
  if (dict.is_object())
    for (auto s = dict.begin(); s != dict.end(); ++s) {
      // The format has just sections and keys, so a top-level value that is not an object has no
      // place in it and is skipped.
      if (!s.value().is_object()) continue;
      for (auto k = s.value().begin(); k != s.value().end(); ++k) cf.set(s.key(), k.key(), k.value());
    }
  return cf.save(path);
}

Json Utils::packVector2(std::optional<Vec2> v, double scale) { return packScaled(v, scale, true); }

std::optional<Vec2> Utils::unpackVector2(const Json& packed, double scale) { return unpackScaled(packed, scale); }

Json Utils::packValue(const std::optional<PackableValue>& value, bool zeroAsNone) {
  if (!value) return nullptr;
  // The scale must match the one in unpackValue, because it is not sent along. zeroAsNone affects
  // vectors alone; a Json 0 is packed as 0.
  if (const Vec2* v = std::get_if<Vec2>(&*value)) return packScaled(*v, 1000, zeroAsNone);
  const Json& j = std::get<Json>(*value);
  if (!allFinite(j)) {
    Log::warn("Not packing a value with a non-finite number or nested too deep");
    return nullptr;
  }
  return j;
}

std::optional<Utils::PackableValue> Utils::unpackValue(const Json& packed, ValueKind kind) {
  if (packed.is_null()) return std::nullopt;
  // Vector2 returns from its own case. The other kinds only check the type and break, so the Json
  // is handed back unchanged after the switch.
  switch (kind) {
    case ValueKind::Vector2:
      if (auto v = unpackScaled(packed, 1000)) return PackableValue(*v);
      return std::nullopt;
    case ValueKind::Bool:
      if (!packed.is_boolean()) return std::nullopt;
      break;
    case ValueKind::Int:
      if (!engine::json::as<int64_t>(packed)) return std::nullopt;
      break;
    case ValueKind::Real:
      // Whole numbers pass as Real too, because 2.0 may well arrive written as 2.
      if (!packed.is_number() || !allFinite(packed)) return std::nullopt;
      break;
    case ValueKind::Text:
      if (!packed.is_string()) return std::nullopt;
      break;
    case ValueKind::Any:
      if (!allFinite(packed)) return std::nullopt;
      break;
  }
  return PackableValue(packed);
}

// Gives the time in UTC, independent of the machine's time zone: 0 becomes "1970-01-01 00:00".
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
  // The bound on `u` keeps the index inside `units`, so anything larger stays in TB. 1536 is
  // divided once and prints "1.5 KB", while 1023 prints "1023 B"; negative counts are shown as "0
  // B".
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
  // Null records sort last, and two nulls compare as equal. Returning true for that pair would
  // break the strict ordering that std::sort requires.
  if (!a || !b) return a && !b;
  return a->pan < b->pan;
}

std::vector<engine::CollisionObject2D*> Utils::collidersInCircle(const engine::PhysicsWorld& world, Vec2 centre,
                                                               float radius, uint32_t mask, const engine::Node* source) {
  std::vector<engine::CollisionObject2D*> out;
  // Written as a negation so that a NaN radius is turned away along with zero and negative ones.
  if (!(radius > 0)) return out;
  engine::QueryFilter f;
  f.mask = mask;
  f.bodies = true;
  f.areas = true;
  f.tiles = false;
  if (source) f.exclude.push_back(source);
  // One collider may turn up in several hits, for instance through several shapes; dropping
  // repeats lets testCircleCollision call each object once. The limit applies to the query, before
  // repeats are dropped.
  for (const engine::PhysicsHit& h : world.intersectCircle(centre, radius, f, MAX_CIRCLE_RESULTS))
    if (h.collider && std::find(out.begin(), out.end(), h.collider) == out.end()) out.push_back(h.collider);
  return out;
}

}  // namespace game
