/*
 * Works out where a sound's file lives, leaving `file_path` empty when there is no file, no folder
 * or an escape from the package.
 */
#include "game/content/SoundData.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "game/content/Collections.h"
#include "game/packages/PackageManager.h"

namespace game {

void SoundData::connectData(Collections& c) {
  // Cleared first so that a failed reconnect keeps no old path.
  file_path.clear();
  if (file.empty()) return;
  std::string folder = c.packageManager().getItemDataPath(kSystem, package, external);
  if (folder.empty()) return;
  auto p = engine::files::confine(folder, file);
  if (!p) {
    engine::Log::warn("Sound " + pan + ": file '" + file + "' lies outside its package - not played");
    return;
  }
  file_path = *p;
}

}  // namespace game
