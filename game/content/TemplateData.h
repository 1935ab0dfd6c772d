#pragma once
// A hand-made stamp of 8 x 8 tiles: per cell a front block, a back-wall block and an
// alignment code (1 flip x, 2 flip y, 4 transpose).
//
// Threads: generation workers read templates (getAllBlocks, getBlocksInPos) while chunks
// are built. Nothing may change a template while a generation task runs: the editor pauses
// or flushes generation before it paints (setData) or reconnects records.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Image.h"
#include "game/content/BlockData.h"
#include "game/content/Record.h"

namespace game {

// Source cell of destination cell `dst` for a stamp of side `size` turned by `code`:
// flips first, then the transpose.
Vec2i orientedSourceCell(Vec2i dst, int code, int size);

struct TemplateData : RecordT<TemplateData> {
  static constexpr std::string_view kSystem = "Template";
  static constexpr int kSize = 8;  // TEMPLATESIZE
  static constexpr int kCells = kSize * kSize;

  std::string category;
  std::vector<std::string> blocks;  // links to "Block", row order, "" for an empty cell
  std::vector<std::string> backs;   // links to "Block", "" takes the default back
  std::map<Vec2i, int> alignments;  // cells without an entry have code 0

  // Working members, 64 entries each after connecting.
  std::vector<const BlockData*> block_datas;
  std::vector<const BlockData*> back_datas;
  const BlockData* defaultBack_data = nullptr;  // the block stored under "defaultBack"

  template <class V>
  void fields(V& v) {
    v.field("category", category);
    v.field("blocks", blocks,
            Hint::link("Block")
                .with("showName", true)
                .with("denyCategories", Json::array({"back"}))
                .with("tilemapLayer", "front")
                .with("keyType", Json::array({1, 1}))
                .with("showAlignment", true));
    v.field("backs", backs,
            Hint::link("Block")
                .with("showName", true)
                .with("allowCategories", Json::array({"back"}))
                .with("tilemapLayer", "back")
                .with("keyType", Json::array({1, 1})));
    // Painted together with the blocks, never listed by the inspector.
    v.field("alignments", alignments, Hint().with("keyType", Json::array({1, 1})).with("hidden", true));
  }

  // The cells' blocks: 64 of each, padded, with the names that found nothing kept.
  void connectWith(const RecordLookup& find) override;
  void preSave() override;
  Json getEditorInfo() override { return Json{{"tilemapSize", kSize}}; }

  // Stamps all 64 cells turned by `alignment` at `startPos` (every key gets an entry, an
  // empty front and code 0 included).
  void getAllBlocks(Vec2i startPos, int alignment, TileBlocks& blocksOut, TileBlocks& backsOut,
                    TileAlignments& alignmentsOut) const;
  // What getAllBlocks stamps at `cell` (0..7 each axis), without building maps: the
  // generator reads a template this way for every chunk.
  struct StampedCell {
    const BlockData* front = nullptr;
    const BlockData* back = nullptr;
    int alignment = 0;
  };
  StampedCell stampedCell(Vec2i cell, int alignment) const;
  // The single cell `tilePos` (0..7 each axis), unturned; the alignment only when stored.
  void getBlocksInPos(Vec2i tilePos, TileBlocks& blocksOut, TileBlocks& backsOut, TileAlignments& alignmentsOut) const;
  // The editor's paint: returns "block_datas" or "back_datas" when something changed, else "".
  std::string setData(Vec2i tilePos, const BlockData* data, std::string_view variableName, int alignment = 0,
                      const Json& conf = Json::object());
  // One pixel per cell (see the .cpp for the colours).
  engine::Image getPrevewTexture() const;

  int cellAlignment(Vec2i cell) const;

 private:
  void padLists();
  // Names that did not resolve at connect time; saved again so a missing package does not
  // wipe them from the file. Painting a cell forgets its name.
  std::vector<std::string> m_unresolvedBlocks, m_unresolvedBacks;
};

}  // namespace game
