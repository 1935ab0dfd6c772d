#include "engine/render/TileLayer.h"

#include <SDL.h>

#include <cmath>
#include <utility>

#include "engine/render/Canvas.h"

namespace engine {

TileLayer::TileLayer(std::string name, TileSetPtr tileSet) : Node2D(std::move(name)), m_tileSet(std::move(tileSet)) {}

void TileLayer::setTileSet(TileSetPtr set) {
  m_tileSet = std::move(set);
  markChanged();
}

void TileLayer::setCell(Vec2i cell, int tile, bool flipX, bool flipY, bool transpose) {
  Key k{cell.y, cell.x};
  if (tile < 0) {
    if (m_cells.erase(k)) markChanged();
    return;
  }
  Cell c{tile, flipX, flipY, transpose};
  auto [it, added] = m_cells.try_emplace(k, c);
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
  auto it = m_cells.find({cell.y, cell.x});
  return it == m_cells.end() ? nullptr : &it->second;
}

int TileLayer::getCellAlignment(Vec2i cell) const {
  const Cell* c = cellAt(cell);
  return c ? (c->flipX ? 1 : 0) | (c->flipY ? 2 : 0) | (c->transpose ? 4 : 0) : 0;
}

void TileLayer::clear() {
  if (!m_cells.empty()) markChanged();
  m_cells.clear();
}

std::vector<Vec2i> TileLayer::usedCells() const {
  std::vector<Vec2i> out;
  out.reserve(m_cells.size());
  for (const auto& [k, c] : m_cells) out.push_back({k.second, k.first});
  return out;
}

Rect2 TileLayer::cellRect(Vec2i pos, const Cell& c, const TileDef& t) const {
  float cs = float(m_tileSet ? m_tileSet->cellSize : 8);
  Vec2 size{float(t.region.size.x), float(t.region.size.y)};
  if (c.transpose) std::swap(size.x, size.y);
  return {Vec2{pos.x * cs, pos.y * cs} + t.offset, size};
}

Rect2 TileLayer::drawnRect() const {
  if (!m_tileSet) return {};
  bool any = false;
  Vec2 lo, hi;
  for (const auto& [k, c] : m_cells) {
    const TileDef* t = std::as_const(*m_tileSet).tile(c.tile);  // the non-const lookup marks the set changed
    if (!t) continue;
    Rect2 r = cellRect({k.second, k.first}, c, *t);
    if (!any) {
      lo = r.position, hi = r.end(), any = true;
    } else {
      lo = {std::min(lo.x, r.position.x), std::min(lo.y, r.position.y)};
      hi = {std::max(hi.x, r.end().x), std::max(hi.y, r.end().y)};
    }
  }
  return any ? Rect2{lo, hi - lo} : Rect2{};
}

void TileLayer::drawCell(Canvas& canvas, Vec2i pos, const Cell& c, const TileDef& t, int frame) const {
  if (!t.texture || t.region.size.x <= 0 || t.region.size.y <= 0) return;
  Rect2 src{float(t.region.position.x), float(t.region.position.y), float(t.region.size.x), float(t.region.size.y)};
  if (frame > 0 && t.material) src.position.x += float(frame * t.material->frameStep);
  canvas.drawTextureRect(*t.texture, src, cellRect(pos, c, t), Color{}, c.flipX, c.flipY, c.transpose);
}

void TileLayer::drawStatic(Canvas& canvas) const {
  for (const auto& [k, c] : m_cells) {
    const TileDef* t = std::as_const(*m_tileSet).tile(c.tile);
    if (t && !t->material) drawCell(canvas, {k.second, k.first}, c, *t, 0);
  }
}

void TileLayer::draw(Canvas& canvas) {
  if (!m_tileSet || m_cells.empty()) return;
  if (m_seenSet != m_tileSet.get() || m_seenSetVersion != m_tileSet->version()) {
    m_seenSet = m_tileSet.get();
    m_seenSetVersion = m_tileSet->version();
    markChanged();
  }
  SDL_Renderer* r = canvas.sdl();
  if (!m_cached || !r) {
    drawStatic(canvas);
    drawAnimated(canvas);
    return;
  }
  if (m_boundsStale) {
    m_bounds = drawnRect();
    m_boundsStale = false;
  }
  const Rect2 bounds = m_bounds;
  Vec2 lo = bounds.position.floor();
  Vec2i size{int(std::ceil(bounds.end().x - lo.x)), int(std::ceil(bounds.end().y - lo.y))};
  bool fresh = false;
  SDL_Texture* target = canvas.renderTarget(*this, size, fresh);
  if (!target) {
    drawStatic(canvas);
  } else {
    if (m_dirty || fresh) {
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
      shift.origin = -lo;
      canvas.setTransform(shift);
      canvas.setModulate(Color{});
      drawStatic(canvas);
      SDL_SetRenderTarget(r, before);
      canvas.setTransform(savedXf);
      canvas.setModulate(savedMod);
      ++m_cacheRedraws;
      m_dirty = false;
    }
    canvas.drawTextureRect(target, Rect2{0, 0, float(size.x), float(size.y)},
                           Rect2{lo, Vec2{float(size.x), float(size.y)}});
  }
  drawAnimated(canvas);
}

void TileLayer::drawAnimated(Canvas& canvas) {
  if (m_animatedStale) {
    m_animated.clear();
    for (const auto& [k, c] : m_cells) {
      const TileDef* t = std::as_const(*m_tileSet).tile(c.tile);
      if (t && t->material) m_animated.push_back(k);
    }
    m_animatedStale = false;
  }
  for (const Key& k : m_animated) {
    auto it = m_cells.find(k);
    if (it == m_cells.end()) continue;
    const TileDef* t = std::as_const(*m_tileSet).tile(it->second.tile);
    if (t && t->material) drawCell(canvas, {k.second, k.first}, it->second, *t, t->material->frameAt(m_time));
  }
}

}  // namespace engine
