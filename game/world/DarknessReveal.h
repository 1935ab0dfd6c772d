#pragma once
// Arithmetic of the darkness reveal. Darkness is kept in cells of 4 x 4 tiles, 16 per
// chunk. Every frame each light source tests a few random cells around it for a line of
// sight instead of all of them, so the reveal of an area spreads over several frames at a
// fixed cost. The random offsets hash only the frame count and the sample index: every
// source, and every peer, samples the same offsets in the same frame.
#include <cstdint>
#include <optional>

#include "engine/core/Math.h"

namespace game::darknessreveal {

using engine::Vec2;
using engine::Vec2i;

constexpr int CELLTILES = 4;                       // tiles per cell side
constexpr int CELLPIXELS = CELLTILES * 8;          // 32
constexpr int CELLSPERCHUNK = 4;                   // cells per chunk side
// Per source and frame: many far samples for the sweep, a few near ones so the cells
// right around the source open quickly.
constexpr int FAR_REACH = 8, FAR_SAMPLES = 18;
constexpr int NEAR_REACH = 2, NEAR_SAMPLES = 2;
// A ray stopped this close to a cell's corner still sees the cell: walls bordering an
// open cave are shown, not only the air in it.
constexpr float SIGHT_SLACK = 7 * 8;
// Fade of a revealed blob per frame: alpha * FADE_FACTOR - FADE_STEP.
constexpr float FADE_FACTOR = 0.9f, FADE_STEP = 0.01f;

constexpr int squareSide(int reach) { return 2 * reach + 1; }

// The world cell holding a pixel position (floors, like every tile conversion).
Vec2i cellOfPixel(Vec2 pixel);
inline Vec2i chunkOfCell(Vec2i cell) { return cell.floorDiv(CELLSPERCHUNK); }
inline Vec2i localCell(Vec2i cell) { return cell.floorMod(CELLSPERCHUNK); }
inline Vec2 cellCorner(Vec2i cell) { return {float(cell.x) * CELLPIXELS, float(cell.y) * CELLPIXELS}; }

// The offset of one sample in frame `tick`, or nullopt when it falls outside the reach
// circle (dx² + dy² ≥ reach²). `side` is the side of the square the offset is drawn from.
std::optional<Vec2i> sampleOffset(int64_t tick, int sample, int reach, int side);

// The next alpha of a fading blob; at or below 0 the blob is done.
inline float fadeStep(float alpha) { return alpha * FADE_FACTOR - FADE_STEP; }

}  // namespace game::darknessreveal
