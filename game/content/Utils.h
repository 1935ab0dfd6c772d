#pragma once
// File, record and packing services of the content database.
//
// Package-aware names ("pan"), the key of a record in its system's collection:
//  - a record of a built-in package that overrides nothing: its plain name ("rock");
//  - a record that overrides package P: the name it would have in P, so that it
//    replaces P's record of that name;
//  - any other record (user, Workshop and "default" packages): "<package>:<name>".
// The package part keeps records of two user packages that share a name apart.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "game/content/ContentPaths.h"
#include "game/content/OrderedRecords.h"
#include "game/content/Record.h"
#include "game/content/RecordFactories.h"

namespace engine {
class CollisionObject2D;
class Node;
class PhysicsWorld;
class Texture;
}

namespace game {

struct SystemData;
struct PackageData;

// One record file as read, before it becomes a record object.
struct RecordFile {
  std::string name;
  std::string pan;
  std::string package;
  std::string path;
  bool external = false;
  bool workshop = false;
  Json data = Json::object();
};

class Utils {
 public:
  explicit Utils(ContentPaths paths) : m_paths(std::move(paths)) {}

  const ContentPaths& paths() const { return m_paths; }
  void setPaths(ContentPaths p) { m_paths = std::move(p); }
  // Names of the built-in packages, for the package-aware name rules; owned by the caller.
  void setBuiltinPackageNames(const std::vector<std::string>* names) { m_builtin = names; }
  bool isBuiltinPackage(std::string_view package) const;

  // --- record files
  // Adds the entries of one JSON object file to `dict`; false (and a log line) when the
  // file is missing or not a JSON object.
  static bool readAddFile(const std::string& path, Json& dict);
  // One record file's object; none (and a log line saying why) when it cannot be read, is
  // not JSON, is nested too deep, holds a number out of range or is not an object.
  static std::optional<Json> readRecordObject(const std::string& path);
  // Every "*.json" file of `folder`, in sorted order; a file that is not a JSON object, a
  // name that is not UTF-8 and a symbolic link leading out of `folder` are skipped with a
  // log line naming them. A later file of the same key replaces an earlier one.
  void readAddFiles(const std::string& folder, std::vector<RecordFile>& out, const PackageData* package) const;
  // Makes record objects of `factory`'s class from the files: stored fields (wrong types
  // keep their defaults, with a log line), shared fields, then postLoad. Each goes into
  // `into` under its pan, replacing a record of the same key in its place.
  static std::vector<std::string> convertToObjects(const std::vector<RecordFile>& files, RecordFactory factory,
                                                   std::string_view systemName, OrderedRecords& into);
  static std::unique_ptr<Record> convertToObject(const RecordFile& file, RecordFactory factory,
                                                 std::string_view systemName);
  // Stored fields out of a record (after preSave) and into one.
  static Json convertToDictionary(Record& r);
  static void fillObjectData(Record& r, const Json& dict);
  // Writes the record's file into its package and enters it in the system's collection.
  // Built-in records and unsafe names are refused. Returns the stored record or null.
  Record* saveSystemData(SystemData& system, const SystemData& packageSystem, std::unique_ptr<Record> record,
                         const std::string& downloadFolder = "") const;

  // --- names and places
  std::string getPackageAwareName(std::string_view name, std::string_view package,
                                  std::string_view overridesPackage) const;
  // res/ + path, or empty when the path would leave res/.
  std::string getResourcePath(std::string_view path) const;
  // The folder (ending in "/") of a package, or of a system's records in it; inside
  // `downloadFolder` when that is set. Empty when a part would leave the mods folder.
  std::string getUserPath(std::string_view packagePath, std::string_view package, std::string_view systemPath = "",
                          bool fileSystem = false, std::string_view downloadFolder = "") const;
  // The record's file, or empty when it cannot be placed safely.
  std::string getSystemUserFilePath(const SystemData& system, const SystemData& packageSystem, const Record& record,
                                    const std::string& downloadFolder = "") const;
  static std::string getWorkshopDirPackageName(const std::string& folder);
  static std::vector<std::string> listDirectoryItems(const std::string& folder, bool dirsOnly = true);
  // A name whose pan is free in `collection`: the name itself, else name_2, name_3, ...
  std::string generateUniqueName(std::string_view name, const OrderedRecords& collection, std::string_view package,
                                 std::string_view overridesPackage) const;
  // identifier + "_" + 8 hex digits of a hash of identifier and userIdText, not yet in `collection`.
  static std::string generateUniqueNameWithHash(std::string_view identifier, std::string_view userIdText,
                                                const OrderedRecords& collection);
  // A record or file name we may use as one path element (and as JSON text: valid UTF-8).
  static bool isSafeName(std::string_view name);

  // --- record tests and files
  static bool isDataExternal(const Record* r) { return r && r->external; }
  static bool isDataWorkshop(const Record* r) { return r && r->workshop; }
  static bool isDataOverridesPackage(const Record* r) { return r && !r->overrides_package.empty(); }
  bool isDataEditable(const Record* r) const;
  // A field whose editor hint has a "file" entry (Hint::file) names a file of the record,
  // relative to the record's folder for its system ("res://" in front is allowed). Fields
  // of sub-records count too; `field` is then "outer.inner".
  struct FileField {
    std::string field;
    std::string value;
  };
  // Every file field of the record's field list, empty values included, in field order.
  static std::vector<FileField> fileFields(const Record& record);
  // Whether any file field names a file.
  static bool isDataHasFiles(const Record& record);
  // Whether the named field of the record's field list is a file field or a sub-record
  // that holds one.
  static bool isPropertyFile(const Record& record, std::string_view field);
  // Deletes a file only inside `root`.
  static bool deleteFile(const std::string& root, std::string_view relative);
  // Deletes a folder and everything in it, only strictly inside `root`: refuses "..",
  // absolute paths, paths that symbolic links lead out of root, a link as the target, and
  // the root itself. False (with a log line) when refused or when there is no such folder.
  static bool deleteDirectory(const std::string& root, std::string_view relative);
  // A package's folder for the system's records and files (its download folder when it came
  // from the Workshop), or the system's built-in folder; empty when it cannot be placed.
  std::string dataFolder(const SystemData& system, const SystemData& packageSystem, std::string_view package,
                         bool external) const;
  // Deletes the record's file and the files its file fields name in its folder; a file that
  // another record of the same system and package still names is kept. The result tells
  // whether the record's file was deleted. Built-in and Workshop records are left alone.
  bool deleteObjectFiles(const SystemData& system, const SystemData& packageSystem, const Record& record,
                         const std::string& downloadFolder = "") const;
  // Brings the files that the record's file fields name into the record's own folder for
  // its system (the record must be external and not from the Workshop). They come from
  // `oldPackage`'s folder (the record's own package when empty) when `sourceExternal`,
  // else from the built-in resources (the system's folder there, then res/ itself), and
  // are copied when `copy`, else moved. Built-in files and files that another record of
  // the source package still names are always copied. Every path stays inside its root.
  // A missing source file is logged and skipped; a different file already at the target
  // is kept, never overwritten, and logged. True when every named file is in place.
  bool synchronizeObjectFiles(const SystemData& system, const SystemData& packageSystem, const Record& record,
                              bool sourceExternal, std::string_view oldPackage = "", bool copy = false) const;

  // --- plain files
  static std::optional<Json> readFile(const std::string& path);
  static bool writeToFile(const std::string& path, std::string_view text);
  // A configuration file as {section: {key: value}}.
  static bool readConfigFile(Json& dict, const std::string& path);
  static bool writeConfigFile(const Json& dict, const std::string& path);
  // The picture at `path` as a texture; null (and a log line) when it is not a picture.
  static std::shared_ptr<engine::Texture> loadImageTexture(const std::string& path);

  // --- packing: [x * scale, y * scale] as whole numbers; the zero vector packs to null.
  // A vector with a non-finite part, or too large to pack exactly, packs to null too.
  static Json packVector2(std::optional<Vec2> v, double scale = 1000);
  // Null, a wrong shape or a non-finite result give none.
  static std::optional<Vec2> unpackVector2(const Json& packed, double scale = 1000);

  // A value sent through JSON (body positions and velocities on the network): a 2D vector
  // in packVector2's form (scale 1000), any other JSON value as it is.
  using PackableValue = std::variant<Vec2, Json>;
  enum class ValueKind { Any, Bool, Int, Real, Text, Vector2 };
  // Absent (none, or a null Json) packs to null. Unlike packVector2 the zero vector is a
  // value of its own, [0, 0], unless `zeroAsNone`. Non-finite numbers (also inside arrays
  // and objects) are refused: null and a log line.
  static Json packValue(const std::optional<PackableValue>& value, bool zeroAsNone = false);
  // The value of `kind` back: Vector2 gives a Vec2, the other kinds the Json itself. Null,
  // and a value that is not of `kind`, give none. Int takes whole numbers only.
  static std::optional<PackableValue> unpackValue(const Json& packed, ValueKind kind);

  static std::string unixTimestampToString(int64_t seconds);
  static std::string bytesToString(int64_t bytes);
  static bool sortData(const Record* a, const Record* b);

  // Every collision object (bodies and areas, not tiles) on the layers of `mask` whose shape
  // reaches within `radius` of `centre` that offers T (tested with dynamic_cast) gets
  // `call`(its T), once each, in the world's order; `source` (the caller) is skipped. The
  // number called. Collision layers 2 and 3 (mask 6) are the blasts'.
  static constexpr uint32_t EXPLOSION_MASK = 6;
  static constexpr int MAX_CIRCLE_RESULTS = 256;
  static std::vector<engine::CollisionObject2D*> collidersInCircle(const engine::PhysicsWorld& world,
                                                                   engine::Vec2 centre, float radius, uint32_t mask,
                                                                   const engine::Node* source = nullptr);
  template <class T, class Fn>
  static int testCircleCollision(const engine::PhysicsWorld& world, const engine::Node* source, engine::Vec2 centre,
                                 float radius, Fn&& call, uint32_t mask = EXPLOSION_MASK) {
    int n = 0;
    for (engine::CollisionObject2D* o : collidersInCircle(world, centre, radius, mask, source))
      if (T* t = dynamic_cast<T*>(o)) {
        call(*t);
        ++n;
      }
    return n;
  }

 private:
  ContentPaths m_paths;
  const std::vector<std::string>* m_builtin = nullptr;
};

}  // namespace game
