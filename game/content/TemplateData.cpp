/*
 * Converts a stamp between saved block names and block pointers, and reads it back turned by an
 * alignment code. connectWith resolves the names, setData paints cells, and preSave writes the
 * names again from the pointers. Cells are indexed in row order, y * 8 + x, and the readers fill
 * empty back cells with `defaultBack_data`. Names that found no block are kept in parallel lists,
 * so a cell never has both a pointer and a kept name.
 */
#include "game/content/TemplateData.h"

#include "game/content/Collections.h"

namespace game {

Vec2i orientedSourceCell(Vec2i dst, int code, int size) {
  // For example, cell (1, 0) with code 5 and size 8 flips to (6, 0), and the transpose then swaps
  // it to (0, 6). Transposing first would end at (7, 1) instead.
  int tx = (code & 1) ? size - 1 - dst.x : dst.x;
  int ty = (code & 2) ? size - 1 - dst.y : dst.y;
  if (code & 4) std::swap(tx, ty);
  return {tx, ty};
}

namespace {

bool insideTemplate(Vec2i p) {
  return p.x >= 0 && p.y >= 0 && p.x < TemplateData::kSize && p.y < TemplateData::kSize;
}

const BlockData* findBlock(const RecordLookup& find, const std::string& name) {
  if (name.empty() || !find) return nullptr;
  return dynamic_cast<const BlockData*>(find("Block", name));
}

}  // namespace

// Entries already present are kept; short lists gain nulls or empty names, longer ones are cut to
// 64.
void TemplateData::padLists() {
  block_datas.resize(kCells, nullptr);
  back_datas.resize(kCells, nullptr);
  m_unresolvedBlocks.resize(kCells);
  m_unresolvedBacks.resize(kCells);
}

void TemplateData::connectWith(const RecordLookup& find) {
  // resolve appends, so a second connect must start from empty lists.
  block_datas.clear();
  back_datas.clear();
  m_unresolvedBlocks.assign(kCells, "");
  m_unresolvedBacks.assign(kCells, "");
  auto resolve = [&](const std::vector<std::string>& names, std::vector<const BlockData*>& out,
                     std::vector<std::string>& unresolved) {
    for (size_t i = 0; i < names.size() && i < size_t(kCells); ++i) {
      const BlockData* b = findBlock(find, names[i]);
      out.push_back(b);
      if (!b) unresolved[i] = names[i];
    }
  };
  resolve(blocks, block_datas, m_unresolvedBlocks);
  resolve(backs, back_datas, m_unresolvedBacks);
  padLists();
  defaultBack_data = findBlock(find, "defaultBack");
}

// The saved lists are rebuilt from the working ones alone, so connectWith must have run for the
// names read from the file to survive.
void TemplateData::preSave() {
  padLists();
  auto rebuild = [](const std::vector<const BlockData*>& datas, const std::vector<std::string>& unresolved) {
    std::vector<std::string> out(kCells);
    for (int i = 0; i < kCells; ++i) out[size_t(i)] = datas[size_t(i)] ? datas[size_t(i)]->pan : unresolved[size_t(i)];
    return out;
  };
  blocks = rebuild(block_datas, m_unresolvedBlocks);
  backs = rebuild(back_datas, m_unresolvedBacks);
}

int TemplateData::cellAlignment(Vec2i cell) const {
  auto it = alignments.find(cell);
  return it == alignments.end() ? 0 : it->second & 7;  // a broken file's code keeps its three flag bits
}

TemplateData::StampedCell TemplateData::stampedCell(Vec2i cell, int alignment) const {
  // Before connecting, the front is null and the back is the default, instead of an index past the
  // end.
  const bool connected = block_datas.size() == size_t(kCells) && back_datas.size() == size_t(kCells);
  const Vec2i src = orientedSourceCell(cell, alignment & 7, kSize);
  const size_t si = size_t(src.y * kSize + src.x);
  StampedCell out;
  out.front = connected ? block_datas[si] : nullptr;
  const BlockData* back = connected ? back_datas[si] : nullptr;
  out.back = back ? back : defaultBack_data;
  const int code = cellAlignment(src);
  // The stored code belongs to the source cell. Only a front block that aligns has the stamp's
  // turn combined into it; other cells report their stored code unchanged, though their position
  // is turned.
  out.alignment = (out.front && out.front->aligns) ? BlockData::combineAlignments(code, alignment & 7) : code;
  return out;
}

void TemplateData::getAllBlocks(Vec2i startPos, int alignment, TileBlocks& blocksOut, TileBlocks& backsOut,
                                TileAlignments& alignmentsOut) const {
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const StampedCell c = stampedCell({x, y}, alignment);
      const Vec2i key{startPos.x + x, startPos.y + y};
      blocksOut[key] = c.front;
      backsOut[key] = c.back;
      alignmentsOut[key] = c.alignment;
    }
}

void TemplateData::getBlocksInPos(Vec2i tilePos, TileBlocks& blocksOut, TileBlocks& backsOut,
                                  TileAlignments& alignmentsOut) const {
  if (!insideTemplate(tilePos)) return;
  const size_t i = size_t(tilePos.y * kSize + tilePos.x);
  const BlockData* front = i < block_datas.size() ? block_datas[i] : nullptr;
  const BlockData* back = i < back_datas.size() ? back_datas[i] : nullptr;
  blocksOut[tilePos] = front;
  backsOut[tilePos] = back ? back : defaultBack_data;
  auto it = alignments.find(tilePos);
  if (it != alignments.end()) alignmentsOut[tilePos] = it->second & 7;
}

std::string TemplateData::setData(Vec2i tilePos, const BlockData* data, std::string_view variableName, int alignment,
                                  const Json&) {
  if (variableName.empty() || !insideTemplate(tilePos)) return {};
  // Guarantees that the cell's index exists in all four lists, even on a template that was never
  // connected.
  padLists();
  const bool back = variableName == "backs";
  auto& list = back ? back_datas : block_datas;
  const size_t i = size_t(tilePos.y * kSize + tilePos.x);
  auto& lost = (back ? m_unresolvedBacks : m_unresolvedBlocks)[i];
  // Clearing a cell that holds a lost name forgets the name.
  if (list[i] == data && cellAlignment(tilePos) == alignment && (data || lost.empty())) return {};
  list[i] = data;
  lost.clear();
  // Code 0 is kept as no entry, which cellAlignment reads back as 0.
  if (alignment > 0) alignments[tilePos] = alignment;
  else alignments.erase(tilePos);
  return back ? "back_datas" : "block_datas";
}

engine::Image TemplateData::getPrevewTexture() const {
  static constexpr engine::Rgba8 kBlack{0, 0, 0, 255}, kPurple{128, 0, 128, 255}, kRed{255, 0, 0, 255},
      kGreen{0, 255, 0, 255}, kWhite{255, 255, 255, 255};
  engine::Image img(kSize, kSize, kBlack);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const size_t i = size_t(y * kSize + x);
      const BlockData* b = i < block_datas.size() ? block_datas[i] : nullptr;
      // The first match wins, so a block with both top and bottom tiles shows red, and one
      // matching nothing stays black like an empty cell.
      engine::Rgba8 c = kBlack;
      if (!b) c = kBlack;
      else if (b->name == "default") c = kPurple;
      else if (b->hasTopTiles) c = kRed;
      else if (b->hasBottomTiles) c = kGreen;
      else if (b->collider) c = kWhite;
      img.setPixel(x, y, c);
    }
  return img;
}

}  // namespace game
