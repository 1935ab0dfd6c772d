#pragma once
// Tile and chunk arithmetic. Every conversion floors, so pixel -1 lies in tile -1 and
// chunk -1; keys of saved chunks are "x,y" in decimal.
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace game::chunkcoords {

using engine::Vec2;
using engine::Vec2i;

constexpr int TILESIZE = 8;
constexpr int CHUNKSIZE = 16;
constexpr int CHUNKPIXELS = TILESIZE * CHUNKSIZE;
// Chunks beyond this never get a record: tile numbers must stay far from int overflow.
constexpr int kMaxChunkCoord = 1 << 22;

// Non-finite or huge pixel values land on the clamped edge instead of overflowing.
inline int floorToInt(double v) {
  if (!(v == v)) return 0;
  const double lim = double(kMaxChunkCoord) * CHUNKPIXELS * 2.0;
  return int(std::floor(std::clamp(v, -lim, lim)));
}
inline Vec2i tileOf(Vec2 pixel) { return {floorToInt(pixel.x / TILESIZE), floorToInt(pixel.y / TILESIZE)}; }
inline Vec2i chunkOfTile(Vec2i tile) { return tile.floorDiv(CHUNKSIZE); }
inline Vec2i chunkOfPixel(Vec2 pixel) { return chunkOfTile(tileOf(pixel)); }
inline Vec2i localTile(Vec2i tile) { return tile.floorMod(CHUNKSIZE); }
inline Vec2 chunkOrigin(Vec2i chunk) { return {float(chunk.x * CHUNKPIXELS), float(chunk.y * CHUNKPIXELS)}; }
inline Vec2i firstTile(Vec2i chunk) { return chunk * CHUNKSIZE; }
inline bool tileInChunk(Vec2i tile, Vec2i chunk) { return chunkOfTile(tile) == chunk; }

inline std::string chunkKey(Vec2i c) { return std::to_string(c.x) + "," + std::to_string(c.y); }
// "x,y" with two decimal integers; nullopt for anything else or a chunk beyond the edge.
inline std::optional<Vec2i> parseChunkKey(std::string_view key) {
  const size_t comma = key.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  auto num = [](std::string_view s, int& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
  };
  Vec2i c;
  if (!num(key.substr(0, comma), c.x) || !num(key.substr(comma + 1), c.y)) return std::nullopt;
  if (std::abs(c.x) > kMaxChunkCoord || std::abs(c.y) > kMaxChunkCoord) return std::nullopt;
  return c;
}

}  // namespace game::chunkcoords
