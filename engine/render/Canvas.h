#pragma once
// Immediate-mode drawing onto SDL's renderer with a current 2D transform and modulate.
// Everything is drawn as triangles, so rotated and scaled items work on the software
// renderer too, except whole-pixel copies and rectangles without rotation, which go
// through the renderer's copy and rectangle fill. A draw that falls wholly outside the
// target is dropped before SDL sees it. The canvas also keeps the renderer's copies of our
// textures and the render targets of cached layers; copies of a canvas share them.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/BlendMode.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Object;
class Texture;

class Canvas {
 public:
  explicit Canvas(SDL_Renderer* renderer = nullptr);
  SDL_Renderer* sdl() const { return m_renderer; }
  // Without one (a headless tree, a test) drawing calls do nothing.
  bool hasRenderer() const { return m_renderer != nullptr; }
  void setRenderer(SDL_Renderer* r);

  const Transform2D& transform() const { return m_transform; }
  void setTransform(const Transform2D& t) { m_transform = t; }
  Color modulate() const { return m_modulate; }
  void setModulate(Color c) { m_modulate = c; }

  void fillRect(const Rect2& r, Color c);
  void drawRect(const Rect2& r, Color c, float width = 1);
  void drawLine(Vec2 a, Vec2 b, Color c, float width = 1);
  void drawPolyline(const std::vector<Vec2>& points, Color c, float width = 1, bool closed = false);
  void fillPolygon(const std::vector<Vec2>& points, Color c);
  void fillCircle(Vec2 center, float radius, Color c, int segments = 24);
  // Textured triangles in local coordinates: uvs in 0..1; colors multiply the texture.
  void drawTriangles(SDL_Texture* tex, const std::vector<Vec2>& pos, const std::vector<Vec2>& uv,
                     const std::vector<Color>& colors, const std::vector<int>& indices);
  // A textured quad: `src` in texture pixels, `dst` in local coordinates.
  void drawTextureRect(SDL_Texture* tex, const Rect2& src, const Rect2& dst, Color c = {}, bool flipX = false,
                       bool flipY = false, bool transpose = false);
  void drawTextureRect(const Texture& tex, const Rect2& src, const Rect2& dst, Color c = {}, bool flipX = false,
                       bool flipY = false, bool transpose = false);
  // The same quad combined with the target by `blend` instead of the texture's own mode,
  // which is left as it was (textures are shared between their drawers).
  void drawTextureBlended(SDL_Texture* tex, const Rect2& src, const Rect2& dst, BlendMode blend, Color c = {},
                          bool flipX = false, bool flipY = false);
  void drawTextureBlended(const Texture& tex, const Rect2& src, const Rect2& dst, BlendMode blend, Color c = {},
                          bool flipX = false, bool flipY = false);
  // Textured triangles (as drawTriangles) combined with the target by `blend`.
  void drawTrianglesBlended(const Texture& tex, const std::vector<Vec2>& pos, const std::vector<Vec2>& uv,
                            const std::vector<Color>& colors, const std::vector<int>& indices, BlendMode blend);

  // This renderer's copy of `tex` (nearest filtering), made or refreshed on demand; null
  // without a renderer or for an empty picture.
  SDL_Texture* textureFor(const Texture& tex);
  // The same with x and y swapped, for transposed drawing.
  SDL_Texture* textureFor(const Texture& tex, bool transposed);
  // A render target owned by `owner` (a cached layer), made on first use and remade when
  // the size changes; `fresh` tells the caller its content is undefined.
  SDL_Texture* renderTarget(const Object& owner, Vec2i size, bool& fresh);
  // The render target `owner` already has at exactly `size`, or null: never makes one.
  SDL_Texture* existingRenderTarget(const Object& owner, Vec2i size) const;
  // Drops copies whose texture or owner is gone.
  void collectGarbage();
  // Renderer copies held (a transposed copy counts apart).
  size_t cachedTextureCount() const;

  // Cached layers wholly outside the target (a chunk just attached beyond the view) make
  // their cache at most this many a frame, so a row of new chunks does not land in one
  // frame; one in view always makes it. newFrame() starts a frame's count.
  static constexpr int kOffTargetCachesPerFrame = 3;
  void newFrame() { m_offTargetCaches = 0; }
  bool takeOffTargetCache() { return m_offTargetCaches < kOffTargetCachesPerFrame && (++m_offTargetCaches, true); }

  int drawCalls() const { return m_drawCalls; }
  void resetStats() { m_drawCalls = 0; }
  // For finding out what draws: with a tally set, every draw call is counted under the
  // drawer named last (the tree's renderer names each item by its path; passes that draw
  // parts of the tree again name theirs under their own). Off unless asked for.
  struct DrawTally {
    std::map<std::string, int> calls;
    std::string drawer;
  };
  void setTally(DrawTally* t) { m_tally = t; }
  DrawTally* tally() const { return m_tally; }
  // True when the box (target pixels) misses the current target's viewport entirely.
  bool offTarget(Vec2 lo, Vec2 hi) const;

 private:
  struct Cache;
  void sweepIfGrown();
  bool copyExact(SDL_Texture* tex, const Rect2& src, const Rect2& dst, Color c, bool flipX, bool flipY);
  void countCall() {
    ++m_drawCalls;
    if (m_tally) ++m_tally->calls[m_tally->drawer];
  }
  SDL_Renderer* m_renderer;
  std::shared_ptr<Cache> m_cache;
  Transform2D m_transform;
  Color m_modulate{1, 1, 1, 1};
  int m_drawCalls = 0;
  int m_offTargetCaches = 0;
  DrawTally* m_tally = nullptr;
};

}  // namespace engine
