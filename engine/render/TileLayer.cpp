/*
 * Stores a grid of tiles and draws it in two passes: still cells through a cached render target,
 * then animated cells directly on top. Edits that change a cell call markChanged, which takes a
 * new change number and marks the cache, the animated list and the bounds stale; each is rebuilt
 * when next needed. Changes to the tile set are noticed by polling in seeTileSet, which must run
 * before the code that dereferences the set while drawing. Cells start in a flat array and move to
 * a map when the array would grow too large.
 */
#include "engine/render/TileLayer.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/render/Canvas.h"

namespace engine {

TileLayer::TileLayer(std::string name, TileSetPtr tileSet) : Node2D(std::move(name)), m_tileSet(std::move(tileSet)) {}

void TileLayer::setTileSet(TileSetPtr set) {
  m_tileSet = std::move(set);
  markChanged();
}

TileLayer::Cell* TileLayer::denseCell(Vec2i cell) {
  const int x = cell.x - m_origin.x, y = cell.y - m_origin.y;
  if (x < 0 || y < 0 || x >= m_size.x || y >= m_size.y) return nullptr;
  return &m_grid[size_t(y) * size_t(m_size.x) + size_t(x)];
}

// The new rectangle is the union of the old one and the requested cells. A 16 x 16 grid at the
// origin asked for cell (20, 3) becomes 21 x 16, or 336 cells. On failure nothing has been
// modified.
bool TileLayer::growTo(Vec2i first, Vec2i last) {
  if (m_size.x > 0 && m_size.y > 0) {
    first = {std::min(first.x, m_origin.x), std::min(first.y, m_origin.y)};
    last = {std::max(last.x, m_origin.x + m_size.x - 1), std::max(last.y, m_origin.y + m_size.y - 1)};
  }
  // Widths are taken in 64 bits because the distance between two far apart int coordinates can
  // overflow an int.
  const int64_t w = int64_t(last.x) - first.x + 1, h = int64_t(last.y) - first.y + 1;
  if (w <= 0 || h <= 0 || uint64_t(w) * uint64_t(h) > MAX_DENSE_CELLS) return false;
  if (first == m_origin && Vec2i{int(w), int(h)} == m_size) return true;
  std::vector<Cell> grid(size_t(w) * size_t(h));
  // Each old cell keeps its layer coordinates, so its index shifts by the difference between the
  // old and new origins.
  for (int y = 0; y < m_size.y; ++y)
    for (int x = 0; x < m_size.x; ++x)
      grid[size_t(y + m_origin.y - first.y) * size_t(w) + size_t(x + m_origin.x - first.x)] =
          m_grid[size_t(y) * size_t(m_size.x) + size_t(x)];
  m_grid = std::move(grid);
  m_origin = first;
  m_size = {int(w), int(h)};
  return true;
}

void TileLayer::makeSparse() {
  // The copy must finish before the grid is freed and before m_sparse is set, since forEachCell
  // uses that flag to choose which storage it walks.
  forEachCell([this](Vec2i p, const Cell& c) { m_map.emplace(Key{p.y, p.x}, c); });
  // Swapping with an empty vector releases the memory, which clear() would keep as capacity.
  std::vector<Cell>().swap(m_grid);
  m_origin = m_size = {};
  m_used = 0;
  m_sparse = true;
}

void TileLayer::reserveArea(Vec2i first, Vec2i size) {
  if (m_sparse || size.x <= 0 || size.y <= 0) return;
  // The result is ignored: an area too large leaves the layer dense, and setCell decides later
  // whether to go sparse. No cell's content changes, so nothing is marked changed.
  growTo(first, first + size - Vec2i{1, 1});
}

void TileLayer::setCell(Vec2i cell, int tile, bool flipX, bool flipY, bool transpose) {
  if (!m_sparse) {
    Cell* at = denseCell(cell);
    // Clearing a cell outside the grid does not grow it.
    if (tile < 0) {
      if (at && at->tile >= 0) {
        *at = Cell{};
        --m_used;
        markChanged();
      }
      return;
    }
    if (!at) {
      // Growing replaces the array, so the cell's address must be looked up again. After
      // makeSparse the pointer stays null and the code falls through to the map.
      if (growTo(cell, cell)) at = denseCell(cell);
      else makeSparse();
    }
    if (at) {
      const Cell c{tile, flipX, flipY, transpose};
      // Writing an identical cell returns early, so it does not force a cache redraw.
      if (*at == c) return;
      if (at->tile < 0) ++m_used;
      *at = c;
      markChanged();
      return;
    }
  }
  Key k{cell.y, cell.x};
  if (tile < 0) {
    if (m_map.erase(k)) markChanged();
    return;
  }
  Cell c{tile, flipX, flipY, transpose};
  auto [it, added] = m_map.try_emplace(k, c);
  if (!added) {
    if (it->second == c) return;
    it->second = c;
  }
  markChanged();
}

int TileLayer::getCell(Vec2i cell) const {
  const Cell* c = cellAt(cell);
  return c ? c->tile : -1;
}

const TileLayer::Cell* TileLayer::cellAt(Vec2i cell) const {
  if (m_sparse) {
    auto it = m_map.find({cell.y, cell.x});
    return it == m_map.end() ? nullptr : &it->second;
  }
  // denseCell only computes an address, so the cast leads to no write here. Empty grid cells are
  // reported as null to match the map, which holds no empty cells.
  const Cell* c = const_cast<TileLayer*>(this)->denseCell(cell);
  return c && c->tile >= 0 ? c : nullptr;
}

int TileLayer::getCellAlignment(Vec2i cell) const {
  const Cell* c = cellAt(cell);
  // Flip x together with transpose gives 1 + 4 = 5.
  return c ? (c->flipX ? 1 : 0) | (c->flipY ? 2 : 0) | (c->transpose ? 4 : 0) : 0;
}

void TileLayer::clear() {
  // The count has to be read before the storage is emptied. Clearing also returns a sparse layer
  // to the flat array.
  if (cellCount() > 0) markChanged();
  std::vector<Cell>().swap(m_grid);
  m_origin = m_size = {};
  m_used = 0;
  m_map.clear();
  m_sparse = false;
}

std::vector<Vec2i> TileLayer::usedCells() const {
  std::vector<Vec2i> out;
  out.reserve(cellCount());
  forEachCell([&out](Vec2i p, const Cell&) { out.push_back(p); });
  return out;
}

Rect2 TileLayer::cellRect(Vec2i pos, const Cell& c, const TileDef& t) const {
  float cs = float(m_tileSet ? m_tileSet->cellSize : 8);
  Vec2 size{float(t.region.size.x), float(t.region.size.y)};
  // A transposed 16 x 8 region covers 8 x 16 pixels on the layer.
  if (c.transpose) std::swap(size.x, size.y);
  return {Vec2{pos.x * cs, pos.y * cs} + t.offset, size};
}

Rect2 TileLayer::drawnRect() const {
  if (!m_tileSet) return {};
  bool any = false;
  Vec2 lo, hi;
  forEachCell([&](Vec2i p, const Cell& c) {
    const TileDef* t = std::as_const(*m_tileSet).tile(c.tile);  // the non-const lookup marks the set changed
    if (!t) return;
    Rect2 r = cellRect(p, c, *t);
    // The first rectangle seeds both corners; starting from zero would stretch the bounds to the
    // layer's origin.
    if (!any) {
      lo = r.position, hi = r.end(), any = true;
    } else {
      lo = {std::min(lo.x, r.position.x), std::min(lo.y, r.position.y)};
      hi = {std::max(hi.x, r.end().x), std::max(hi.y, r.end().y)};
    }
  });
  return any ? Rect2{lo, hi - lo} : Rect2{};
}

void TileLayer::drawCell(Canvas& canvas, Vec2i pos, const Cell& c, const TileDef& t, int frame) const {
  if (!t.texture || t.region.size.x <= 0 || t.region.size.y <= 0) return;
  Rect2 src{float(t.region.position.x), float(t.region.position.y), float(t.region.size.x), float(t.region.size.y)};
  // Frame 2 with a frame step of 9 reads 18 pixels to the right of the first frame.
  if (frame > 0 && t.material) src.position.x += float(frame * t.material->frameStep);
  canvas.drawTextureRect(*t.texture, src, cellRect(pos, c, t), Color{}, c.flipX, c.flipY, c.transpose);
}

void TileLayer::drawStatic(Canvas& canvas) const {
  forEachCell([&](Vec2i p, const Cell& c) {
    const TileDef* t = std::as_const(*m_tileSet).tile(c.tile);
    // Tiles with a material are left to drawAnimated, or their current frame would be frozen into
    // the cache.
    if (t && !t->material) drawCell(canvas, p, c, *t, 0);
  });
}

bool TileLayer::seeTileSet() {
  if (!m_tileSet) return false;
  if (m_seenSet != m_tileSet.get() || m_seenSetVersion != m_tileSet->version()) {
    m_seenSet = m_tileSet.get();
    m_seenSetVersion = m_tileSet->version();
    markChanged();
  }
  return true;
}

Rect2i TileLayer::cacheArea() {
  if (m_boundsStale) {
    m_bounds = drawnRect();
    m_boundsStale = false;
  }
  const Vec2 lo = m_bounds.position.floor();
  // The size is measured from the floored corner, so the fraction cut off there is still covered:
  // bounds from -1.5 to 10.2 start at -2 and are 13 wide.
  return {int(lo.x), int(lo.y), int(std::ceil(m_bounds.end().x - lo.x)), int(std::ceil(m_bounds.end().y - lo.y))};
}

bool TileLayer::offTarget(const Canvas& canvas, const Rect2i& area) const {
  if (area.size.x <= 0 || area.size.y <= 0) return false;
  const Transform2D& xf = canvas.transform();
  const Vec2 lo{float(area.position.x), float(area.position.y)};
  const Vec2 w{float(area.size.x), 0}, h{0, float(area.size.y)};
  // All four corners are transformed because a rotation can make any of them the extreme one.
  const Vec2 corners[4] = {xf.xform(lo), xf.xform(lo + w), xf.xform(lo + h), xf.xform(lo + w + h)};
  Vec2 a = corners[0], b = corners[0];
  for (const Vec2& c : corners) {
    a = {std::min(a.x, c.x), std::min(a.y, c.y)};
    b = {std::max(b.x, c.x), std::max(b.y, c.y)};
  }
  return canvas.offTarget(a, b);
}

SDL_Texture* TileLayer::cacheTexture(Canvas& canvas, const Rect2i& area) {
  SDL_Renderer* r = canvas.sdl();
  bool fresh = false;
  SDL_Texture* target = canvas.renderTarget(*this, area.size, fresh);
  // A fresh target has no usable content, so it is drawn even when no cell changed.
  if (!target || !(m_dirty || fresh)) return target;
  SDL_Texture* before = SDL_GetRenderTarget(r);
  Transform2D savedXf = canvas.transform();
  Color savedMod = canvas.modulate();
  SDL_BlendMode drawMode = SDL_BLENDMODE_BLEND;
  SDL_GetRenderDrawBlendMode(r, &drawMode);
  SDL_SetRenderTarget(r, target);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
  SDL_RenderClear(r);
  // Later fills of other drawers blend as they did before.
  SDL_SetRenderDrawBlendMode(r, drawMode);
  Transform2D shift;
  // Moves the area's top-left corner to the texture's origin, so cells at negative coordinates
  // land inside it.
  shift.origin = -Vec2{float(area.position.x), float(area.position.y)};
  canvas.setTransform(shift);
  // The caller's modulate is kept out of the cache, which outlives this frame.
  canvas.setModulate(Color{});
  drawStatic(canvas);
  SDL_SetRenderTarget(r, before);
  canvas.setTransform(savedXf);
  canvas.setModulate(savedMod);
  ++m_cacheRedraws;
  m_dirty = false;
  return target;
}

void TileLayer::prepareCache(Canvas& canvas) {
  if (!m_dirty || !m_cached || !canvas.sdl() || cellCount() == 0 || !seeTileSet()) return;
  const Rect2i area = cacheArea();
  // The budget is asked last, so a layer that turns out to be empty or in view takes nothing from
  // it.
  if (area.size.x <= 0 || area.size.y <= 0 || !offTarget(canvas, area) || !canvas.takeOffTargetCache()) return;
  cacheTexture(canvas, area);
}

void TileLayer::draw(Canvas& canvas) {
  if (cellCount() == 0 || !seeTileSet()) return;
  if (!m_cached || !canvas.sdl()) {
    drawStatic(canvas);
    drawAnimated(canvas);
    return;
  }
  const Rect2i area = cacheArea();
  // Wholly outside the target nothing shows: a cache already made waits as it is, and one
  // still to make is made within the frame's budget (else on a later frame, or once in view).
  // (A cache lost meanwhile is made again as fresh once the layer is in view.)
  if (offTarget(canvas, area) && (!m_dirty || !canvas.takeOffTargetCache())) return;
  if (SDL_Texture* target = cacheTexture(canvas, area)) {
    canvas.drawTextureRect(target, Rect2{0, 0, float(area.size.x), float(area.size.y)},
                           Rect2{Vec2{float(area.position.x), float(area.position.y)},
                                 Vec2{float(area.size.x), float(area.size.y)}});
  } else {
    // Without a cache texture the still cells are drawn directly.
    drawStatic(canvas);
  }
  drawAnimated(canvas);
}

uint64_t TileLayer::nextChange() {
  // One counter serves all layers, so two layers do not share a change number. Only uniqueness
  // matters, so relaxed ordering is enough.
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

void TileLayer::listAnimated() {
  m_animated.clear();
  forEachCell([&](Vec2i p, const Cell& c) {
    const TileDef* t = std::as_const(*m_tileSet).tile(c.tile);
    if (t && t->material) m_animated.push_back(p);
  });
  m_animatedStale = false;
}

uint64_t TileLayer::pictureStamp() {
  auto mix = [](uint64_t h, uint64_t v) { return (h ^ v) * 0x100000001b3ull + (h >> 29); };
  // A new tile set or version is seen here as draw() would see it, so the draw after the
  // stamp finds nothing more changed.
  seeTileSet();
  uint64_t h = mix(0xcbf29ce484222325ull, m_change);
  h = mix(h, uint64_t(reinterpret_cast<uintptr_t>(m_tileSet.get())));
  if (!m_tileSet) return h;
  // Animated cells: the frame each shows now.
  if (m_animatedStale) listAnimated();
  for (Vec2i p : m_animated) {
    const Cell* c = cellAt(p);
    const TileDef* t = c ? std::as_const(*m_tileSet).tile(c->tile) : nullptr;
    // Adding 1 keeps frame 0 distinct from a cell that has no animated tile.
    h = mix(h, t && t->material ? uint64_t(uint32_t(t->material->frameAt(m_time))) + 1 : 0);
  }
  return h;
}

void TileLayer::drawAnimated(Canvas& canvas) {
  if (m_animatedStale) listAnimated();
  for (Vec2i p : m_animated) {
    const Cell* c = cellAt(p);
    if (!c) continue;
    const TileDef* t = std::as_const(*m_tileSet).tile(c->tile);
    if (t && t->material) drawCell(canvas, p, *c, *t, t->material->frameAt(m_time));
  }
}

}  // namespace engine
