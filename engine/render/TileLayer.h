#pragma once
// A grid of cells drawn from a tile set. Each cell holds a tile id and the three flags of
// an alignment code (flip x, flip y, transpose). Still cells are drawn once into a cached
// texture that is redrawn only when a cell or the tile set changes; animated cells are
// drawn on top every frame with the frame chosen from the layer's clock.
//
// Storage: the cells live in one flat array over the rectangle they cover (a chunk's
// layer is 16 x 16 cells, 2 KB), grown as cells are set outside it. A layer whose cells
// lie so far apart that the rectangle would pass MAX_DENSE_CELLS keeps them in a sorted
// map instead, so a stray far cell cannot make it huge. Both walk row by row.
#include <cstddef>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/CanvasItem.h"
#include "engine/render/TileSet.h"

struct SDL_Texture;

namespace engine {

// What block stamping writes into: a tile layer, or a stand-in in tests.
class TileCells {
 public:
  virtual ~TileCells() = default;
  // Tile -1 clears the cell.
  virtual void setCell(Vec2i cell, int tile, bool flipX = false, bool flipY = false, bool transpose = false) = 0;
  virtual int getCell(Vec2i cell) const = 0;
};

class TileLayer : public Node2D, public TileCells {
 public:
  struct Cell {
    int tile = -1;
    bool flipX = false, flipY = false, transpose = false;
    bool operator==(const Cell&) const = default;
  };

  static constexpr size_t MAX_DENSE_CELLS = size_t(1) << 16;

  explicit TileLayer(std::string name = "TileLayer", TileSetPtr tileSet = nullptr);

  const TileSetPtr& tileSet() const { return m_tileSet; }
  void setTileSet(TileSetPtr set);

  void setCell(Vec2i cell, int tile, bool flipX = false, bool flipY = false, bool transpose = false) override;
  int getCell(Vec2i cell) const override;
  const Cell* cellAt(Vec2i cell) const;
  // The cell's flags as an alignment code (1 flip x, 2 flip y, 4 transpose); 0 when empty.
  int getCellAlignment(Vec2i cell) const;
  void clear();
  size_t cellCount() const { return m_sparse ? m_map.size() : m_used; }
  // Row by row, top to bottom, left to right.
  std::vector<Vec2i> usedCells() const;
  // Makes room for the cells of `size` from `first` at once (a chunk filled from its
  // generated arrays), instead of growing cell by cell. Cells set stay.
  void reserveArea(Vec2i first, Vec2i size);
  // Every cell with a tile, row by row, top to bottom, left to right.
  template <class F>
  void forEachCell(F&& f) const {
    if (m_sparse) {
      for (const auto& [k, c] : m_map) f(Vec2i{k.second, k.first}, c);
      return;
    }
    for (int y = 0; y < m_size.y; ++y)
      for (int x = 0; x < m_size.x; ++x) {
        const Cell& c = m_grid[size_t(y) * size_t(m_size.x) + size_t(x)];
        if (c.tile >= 0) f(Vec2i{m_origin.x + x, m_origin.y + y}, c);
      }
  }
  // Pixel bounds of everything drawn, including large regions and drawing offsets.
  Rect2 drawnRect() const;

  bool isCached() const { return m_cached; }
  void setCached(bool on) {
    m_cached = on;
    markChanged();
  }
  double animationTime() const { return m_time; }
  void setAnimationTime(double t) { m_time = t; }
  int cacheRedraws() const { return m_cacheRedraws; }
  // Differs from any earlier value of any layer whenever what draw() puts down may differ
  // (given the same transform, modulate and target): a cell, the tile set or its version,
  // caching, or the frame of an animated cell changed. A picture drawn from layers can be
  // kept while their stamps stay.
  uint64_t pictureStamp();

  void process(double delta) override { m_time += delta; }
  void draw(Canvas& canvas) override;
  // What draw() does for a layer wholly outside the target whose cache is still to make,
  // without drawing: makes the cache within the frame's budget. For a picture that puts its
  // layers down as last drawn, so their caches are ready before they come into view.
  void prepareCache(Canvas& canvas);

 private:
  using Key = std::pair<int, int>;  // (y, x): the map's order is the drawing order
  Cell* denseCell(Vec2i cell);
  // Widens the flat array to cover `first` .. `last` (inclusive); false when that would
  // pass MAX_DENSE_CELLS (the cells then move to the map).
  bool growTo(Vec2i first, Vec2i last);
  void makeSparse();
  void drawCell(Canvas& canvas, Vec2i pos, const Cell& c, const TileDef& t, int frame) const;
  void drawStatic(Canvas& canvas) const;
  // Takes in a new tile set or version; false without a tile set.
  bool seeTileSet();
  // The cache's rectangle (layer pixels): the drawn bounds widened to whole pixels.
  Rect2i cacheArea();
  bool offTarget(const Canvas& canvas, const Rect2i& area) const;
  // The cache, drawn again when a cell changed or it is new; null without one.
  SDL_Texture* cacheTexture(Canvas& canvas, const Rect2i& area);
  Rect2 cellRect(Vec2i pos, const Cell& c, const TileDef& t) const;

  TileSetPtr m_tileSet;
  std::vector<Cell> m_grid;  // row by row over m_origin .. m_origin + m_size; tile -1: empty
  Vec2i m_origin, m_size;
  size_t m_used = 0;
  bool m_sparse = false;
  std::map<Key, Cell> m_map;  // only while m_sparse
  bool m_cached = true;
  bool m_dirty = true;
  // Animated cells are drawn every frame; kept apart so a frame does not walk every cell.
  std::vector<Vec2i> m_animated;
  bool m_animatedStale = true;
  // drawnRect() as of the last change: it walks every cell, too much for every frame.
  Rect2 m_bounds;
  bool m_boundsStale = true;
  void markChanged() {
    m_change = nextChange();
    m_dirty = true;
    m_animatedStale = true;
    m_boundsStale = true;
  }
  void drawAnimated(Canvas& canvas);
  void listAnimated();
  static uint64_t nextChange();
  uint64_t m_change = nextChange();
  uint64_t m_seenSetVersion = 0;
  const TileSet* m_seenSet = nullptr;
  double m_time = 0;
  int m_cacheRedraws = 0;
};

}  // namespace engine
