#pragma once
// A grid of cells drawn from a tile set. Each cell holds a tile id and the three flags of
// an alignment code (flip x, flip y, transpose). Still cells are drawn once into a cached
// texture that is redrawn only when a cell or the tile set changes; animated cells are
// drawn on top every frame with the frame chosen from the layer's clock.
#include <map>
#include <utility>
#include <vector>

#include "engine/core/CanvasItem.h"
#include "engine/render/TileSet.h"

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

  explicit TileLayer(std::string name = "TileLayer", TileSetPtr tileSet = nullptr);

  const TileSetPtr& tileSet() const { return m_tileSet; }
  void setTileSet(TileSetPtr set);

  void setCell(Vec2i cell, int tile, bool flipX = false, bool flipY = false, bool transpose = false) override;
  int getCell(Vec2i cell) const override;
  const Cell* cellAt(Vec2i cell) const;
  // The cell's flags as an alignment code (1 flip x, 2 flip y, 4 transpose); 0 when empty.
  int getCellAlignment(Vec2i cell) const;
  void clear();
  size_t cellCount() const { return m_cells.size(); }
  // Row by row, top to bottom, left to right.
  std::vector<Vec2i> usedCells() const;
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

  void process(double delta) override { m_time += delta; }
  void draw(Canvas& canvas) override;

 private:
  using Key = std::pair<int, int>;  // (y, x): the map's order is the drawing order
  void drawCell(Canvas& canvas, Vec2i pos, const Cell& c, const TileDef& t, int frame) const;
  void drawStatic(Canvas& canvas) const;
  Rect2 cellRect(Vec2i pos, const Cell& c, const TileDef& t) const;

  TileSetPtr m_tileSet;
  std::map<Key, Cell> m_cells;
  bool m_cached = true;
  bool m_dirty = true;
  // Animated cells are drawn every frame; kept apart so a frame does not walk every cell.
  std::vector<Key> m_animated;
  bool m_animatedStale = true;
  // drawnRect() as of the last change: it walks every cell, too much for every frame.
  Rect2 m_bounds;
  bool m_boundsStale = true;
  void markChanged() {
    m_dirty = true;
    m_animatedStale = true;
    m_boundsStale = true;
  }
  void drawAnimated(Canvas& canvas);
  uint64_t m_seenSetVersion = 0;
  const TileSet* m_seenSet = nullptr;
  double m_time = 0;
  int m_cacheRedraws = 0;
};

}  // namespace engine
