#pragma once
// An off-screen picture: drawn into with the canvas between begin() and end(), then put
// over whatever the canvas draws into with a blend mode. Its renderer texture is the
// canvas's render target for this surface (the cache the tile layers use too), made on the
// first begin() and remade when the size changes. A surface is used on one canvas (or its
// copies, which share the cache).
//
// What begin() changes must all come back at end(): SDL forgets the clip rectangle whenever
// the render target changes, so the caller's clip is saved here, with the canvas's
// transform and modulate.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/BlendMode.h"

struct SDL_Texture;

namespace engine {

class Canvas;

class RenderSurface {
 public:
  RenderSurface() = default;
  RenderSurface(const RenderSurface&) = delete;
  RenderSurface& operator=(const RenderSurface&) = delete;

  // Draws into the picture, made or remade at `size`, until end(). The content left from
  // the last use is kept, or undefined when the picture is new: clear what is used. False,
  // with nothing changed, without a renderer, at an empty size, when the picture cannot be
  // made, or while the surface is already being drawn into.
  bool begin(Canvas& canvas, Vec2i size);
  // Back to the previous target with the canvas's transform, modulate and clip as they were.
  void end();
  bool isActive() const { return m_canvas != nullptr; }
  // True while `canvas` holds the picture at `size` as last drawn (a new renderer or a
  // new size loses it).
  bool hasPicture(const Canvas& canvas, Vec2i size) const;
  Vec2i size() const { return m_size; }

  // While active: every pixel set to `c` (no blending, no clip), or only those of `area`
  // inside the clip. Drawing blends as usual afterwards.
  void clear(Color c);
  void clear(const Rect2i& area, Color c);
  // While active: drawing reaches only `area` (surface pixels), until end().
  void setClip(const Rect2i& area);

  // Puts the region `src` of the picture at `dst` on the canvas's current target, in that
  // target's pixels (the canvas's transform and modulate are not applied), combined by
  // `blend` and tinted by `modulate`. Draws nothing before the picture exists at its size,
  // or while it is itself the target.
  void draw(Canvas& canvas, const Rect2& src, const Rect2& dst, BlendMode blend, Color modulate = {}) const;
  // Scaled draws filter the picture smoothly instead of by nearest pixel (a picture made at
  // a fraction of the screen size, such as soft shade).
  void setSmooth(bool on) { m_smooth = on; }
  bool smooth() const { return m_smooth; }

 private:
  Object m_owner;  // keys the canvas's render target
  Vec2i m_size;
  bool m_smooth = false;
  // Saved by begin() for end().
  Canvas* m_canvas = nullptr;
  SDL_Texture* m_before = nullptr;
  Transform2D m_savedXf;
  Color m_savedMod;
  bool m_hadClip = false;
  Rect2i m_savedClip;
};

}  // namespace engine
