#pragma once
// A picture file of a package, divided into a grid of equal cells (icons are cells of it;
// block tiles are always 8 x 8 cells, whatever the grid).
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/Texture.h"
#include "game/content/Record.h"

namespace game {

struct SheetData : RecordT<SheetData> {
  static constexpr std::string_view kSystem = "Spritesheet";

  std::string category;
  Vec2 tile_count{1, 1};
  std::string file;

  // Working members.
  engine::TexturePtr file_data;
  std::string instanceDataPath;  // the system's folder inside an external record's package
  std::string resourceRoot;      // where built-in files live

  template <class V>
  void fields(V& v) {
    v.field("category", category);
    v.field("tile_count", tile_count);
    v.field("file", file, Hint::file("*.png,*.jpg,*.bmp,*.tga,*.webp"));
  }

  void postLoad() override;
  void connectData(Collections& c) override;
  Json getEditorInfo() override { return Json{{"showPainter", true}}; }

  // Sets the two roots and loads the picture into `file_data`.
  void connectPaths(std::string resRoot, std::string dataPath);
  // The picture's path, confined to its root; none for an empty or escaping `file`.
  std::optional<std::string> getTexturePath() const;
  // Null for an empty `file`; an empty texture (and a log line) for a file that cannot
  // be read.
  engine::TexturePtr getTexture() const;
  bool hasPicture() const { return file_data && !file_data->empty(); }
  // Grid cells counted from 1 across and down, whatever was stored.
  Vec2 cellCounts() const;
  Vec2 cellSize() const;
  // The grid cell at `coords`; empty without a picture.
  engine::TextureRegion getTileAtlas(Vec2 coords) const;
};

}  // namespace game
