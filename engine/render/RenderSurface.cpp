/*
 * Redirects a canvas's drawing into an off-screen texture and later draws that texture back. begin
 * saves the renderer's target and clip and the canvas's transform and modulate, and end restores
 * them; a non-null m_canvas marks the time between. The canvas is held by plain pointer, so it
 * must outlive that span. The texture itself is looked up through the canvas with m_owner as the
 * key, so this class never frees it.
 */
#include "engine/render/RenderSurface.h"

#include <SDL.h>

#include <algorithm>

#include "engine/render/Canvas.h"

namespace engine {

bool RenderSurface::begin(Canvas& canvas, Vec2i size) {
  SDL_Renderer* r = canvas.sdl();
  if (!r || isActive() || size.x <= 0 || size.y <= 0) return false;
  bool fresh = false;
  SDL_Texture* target = canvas.renderTarget(m_owner, size, fresh);
  if (!target) return false;
  // Target and clip are read before the switch, since afterwards the renderer would report the new
  // target's state.
  SDL_Texture* before = SDL_GetRenderTarget(r);
  const bool hadClip = SDL_RenderIsClipEnabled(r);
  SDL_Rect clip{};
  SDL_RenderGetClipRect(r, &clip);
  if (SDL_SetRenderTarget(r, target) != 0) return false;
  // Members change only once the switch has succeeded, so a failed begin leaves nothing for end to
  // undo.
  m_size = size;
  m_canvas = &canvas;
  m_before = before;
  m_hadClip = hadClip;
  m_savedClip = {clip.x, clip.y, clip.w, clip.h};
  m_savedXf = canvas.transform();
  m_savedMod = canvas.modulate();
  return true;
}

bool RenderSurface::hasPicture(const Canvas& canvas, Vec2i size) const {
  return size == m_size && canvas.existingRenderTarget(m_owner, size) != nullptr;
}

void RenderSurface::end() {
  if (!m_canvas) return;
  Canvas& canvas = *m_canvas;
  // Cleared first, so the surface counts as inactive from here and a second end does nothing.
  m_canvas = nullptr;
  if (SDL_Renderer* r = canvas.sdl()) {
    // The target goes back before the clip, because a clip set earlier would be lost in the
    // switch.
    SDL_SetRenderTarget(r, m_before);
    const SDL_Rect clip{m_savedClip.position.x, m_savedClip.position.y, m_savedClip.size.x, m_savedClip.size.y};
    SDL_RenderSetClipRect(r, m_hadClip ? &clip : nullptr);
  }
  canvas.setTransform(m_savedXf);
  canvas.setModulate(m_savedMod);
}

void RenderSurface::clear(Color c) {
  SDL_Renderer* r = m_canvas ? m_canvas->sdl() : nullptr;
  if (!r) return;
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, Color::to8(c.r), Color::to8(c.g), Color::to8(c.b), Color::to8(c.a));
  SDL_RenderClear(r);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
}

void RenderSurface::clear(const Rect2i& area, Color c) {
  SDL_Renderer* r = m_canvas ? m_canvas->sdl() : nullptr;
  if (!r || area.size.x <= 0 || area.size.y <= 0) return;
  // A filled rectangle rather than SDL's clear, which would ignore the clip.
  const SDL_Rect rect{area.position.x, area.position.y, area.size.x, area.size.y};
  // Without blending the colour replaces the pixels, alpha included; blending a fully transparent
  // colour would leave them unchanged.
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, Color::to8(c.r), Color::to8(c.g), Color::to8(c.b), Color::to8(c.a));
  SDL_RenderFillRect(r, &rect);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
}

void RenderSurface::setClip(const Rect2i& area) {
  SDL_Renderer* r = m_canvas ? m_canvas->sdl() : nullptr;
  if (!r) return;
  // Negative sizes become zero before they reach SDL.
  const SDL_Rect rect{area.position.x, area.position.y, std::max(0, area.size.x), std::max(0, area.size.y)};
  SDL_RenderSetClipRect(r, &rect);
}

void RenderSurface::draw(Canvas& canvas, const Rect2& src, const Rect2& dst, BlendMode blend, Color modulate) const {
  // While active the texture is the render target, and it cannot be its own source.
  if (m_canvas) return;
  SDL_Texture* tex = canvas.existingRenderTarget(m_owner, m_size);
  if (!tex) return;
  const Transform2D savedXf = canvas.transform();
  const Color savedMod = canvas.modulate();
  // dst is already in target pixels and the tint is passed explicitly, so the canvas's own state
  // is set aside for this draw.
  canvas.setTransform({});
  canvas.setModulate({});
  // The picture is this surface's own; renderers read the scale mode when the queued draw
  // runs, so it stays set rather than being put back.
  SDL_SetTextureScaleMode(tex, m_smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  canvas.drawTextureBlended(tex, src, dst, blend, modulate);
  canvas.setTransform(savedXf);
  canvas.setModulate(savedMod);
}

}  // namespace engine
