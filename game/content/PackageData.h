#pragma once
// "Package" record: one content package. Keyed by its plain `name` (also its folder's
// and its own record file's name); it has no pan, package or override of its own.
#include <cstdint>
#include <string>
#include <string_view>

#include "game/content/Record.h"

namespace game {

class PackageManager;

struct PackageData : RecordT<PackageData, false> {
  static constexpr std::string_view kSystem = "Package";

  // Working members, never stored in the record file.
  bool package_enabled = false;
  std::string game_version;
  std::string steam_workshop_download_path;
  std::string steam_workshop_preview_image_path;
  std::string steam_workshop_last_update_timestamp;
  std::string steam_workshop_item_size;
  std::string steam_workshop_folder_size;

  // Exported.
  std::string title;
  std::string description;
  int steam_visibility = 0;
  int64_t steam_workshop_id = -1;
  std::string package_identifier = "new";
  std::string category;

  // Set by the package manager when it makes the record.
  PackageManager* manager = nullptr;

  template <class V>
  void fields(V& v) {
    v.field("title", title, Hint::hidden());
    v.field("description", description, Hint::hidden());
    v.field("steam_visibility", steam_visibility, Hint::hidden());
    v.field("steam_workshop_id", steam_workshop_id, Hint::hidden());
    v.field("package_identifier", package_identifier, Hint::text(24, "[A-Za-z0-9_\\-\\(\\)]"));
    v.field("category", category);
  }

  void preSave() override;
  Json getEditorInfo() override { return Json{{"showPreview", false}}; }
  std::string getPackageRootPath(bool fileSystem = false) const;
  bool isUploadedToWorkshop() const { return steam_workshop_id != -1 && steam_workshop_id != 0; }
  bool isDownloadedFromWorkshop() const { return !steam_workshop_download_path.empty(); }
  bool isBuiltIn() const;
  // "package_enabled" and "name" are recorded in the enabled-packages file as well.
  bool changeData(std::string_view field, const Json& value) override;
};

}  // namespace game
