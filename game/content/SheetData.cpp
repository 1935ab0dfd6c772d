/*
 * Turns a record's `file` into a loaded texture and cuts grid cells out of it. connectData picks
 * the two roots and hands them to connectPaths, which stores them and loads the picture into
 * `file_data`. The size and region methods read that texture and return empty values while there
 * is no picture.
 */
#include "game/content/SheetData.h"

#include <cmath>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "game/content/Collections.h"
#include "game/packages/PackageManager.h"

namespace game {

void SheetData::postLoad() { tile_count = cellCounts(); }

Vec2 SheetData::cellCounts() const {
  // Fractions are dropped and anything below 1, NaN included, counts as 1, so cellSize never
  // divides by zero: (4.7, 0) gives (4, 1).
  return {tile_count.x >= 1 ? std::floor(tile_count.x) : 1.f, tile_count.y >= 1 ? std::floor(tile_count.y) : 1.f};
}

void SheetData::connectData(Collections& c) {
  const PackageManager& pm = c.packageManager();
  std::string res = pm.utils().paths().resDir;
  connectPaths(res.empty() ? engine::files::resDir() : res, pm.getItemDataPath("Spritesheet", package, external));
}

void SheetData::connectPaths(std::string resRoot, std::string dataPath) {
  resourceRoot = std::move(resRoot);
  instanceDataPath = std::move(dataPath);
  // Both roots must be stored first, because getTexturePath reads them.
  file_data = getTexture();
}

std::optional<std::string> SheetData::getTexturePath() const {
  if (file.empty()) return std::nullopt;
  std::string_view rel = file;
  if (rel.starts_with("res://")) rel.remove_prefix(6);
  const std::string& root = external ? instanceDataPath : resourceRoot;
  if (root.empty()) return std::nullopt;
  auto p = engine::files::confine(root, rel);
  if (!p) engine::Log::warn("Spritesheet \"" + pan + "\": file \"" + file + "\" lies outside its package; ignored");
  return p;
}

engine::TexturePtr SheetData::getTexture() const {
  if (file.empty()) return nullptr;
  auto path = getTexturePath();
  if (!path) return engine::Texture::make({}, file);
  engine::Image img = engine::Image::load(*path);
  if (img.empty()) engine::Log::warn("Spritesheet \"" + pan + "\": no picture at \"" + *path + "\"");
  return engine::Texture::make(std::move(img), *path);
}

Vec2 SheetData::cellSize() const {
  if (!hasPicture()) return {};
  Vec2 n = cellCounts();
  return {float(file_data->width()) / n.x, float(file_data->height()) / n.y};
}

engine::TextureRegion SheetData::getTileAtlas(Vec2 coords) const {
  if (!hasPicture()) return {};
  Vec2 cs = cellSize();
  // The unrounded cell size is multiplied, so the error does not grow with the column: 100 pixels
  // in 3 columns puts column 2 at 66.67, not at 2 x 33.
  return {file_data, Rect2i(pixelCoord(double(coords.x) * cs.x, "cell x"), pixelCoord(double(coords.y) * cs.y, "cell y"),
                            pixelCoord(cs.x, "cell width"), pixelCoord(cs.y, "cell height"))};
}

}  // namespace game
