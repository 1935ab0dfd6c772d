#pragma once
// How one sprite is drawn, beyond its picture: the looks that would be small shaders
// elsewhere, made from SDL's blend modes, colour modulation and pictures prepared on the CPU.
//  - blend: ordinary transparency, or additive glow (flashes, sparks, beams);
//  - tint: a colour multiplied over the picture (the placement and deletion highlights),
//    applied to a copy prepared on the CPU, since SDL's software renderer blends a
//    colour-modulated copy several times slower than a plain one;
//  - flash: the picture mixed towards `flashColor` where it is opaque (0 none, 1 wholly),
//    drawn as the picture and then its silhouette (a white copy with the picture's alpha)
//    modulated by the flash colour at the flash's strength;
//  - palette: exact colours of the picture replaced by others (a faction's colours), in a
//    copy made once per picture and kept until the picture changes.
// A material may be shared by many sprites; its prepared copies are kept per picture.
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/BlendMode.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"

namespace engine {

class Canvas;

class SpriteMaterial {
 public:
  BlendMode blend = BlendMode::Alpha;
  Color tint{1, 1, 1, 1};
  Color flashColor{1, 1, 1, 1};
  float flash = 0;

  static std::shared_ptr<SpriteMaterial> additive();
  // What the build tool lights a placeable spot or a hovered machine with, and what it marks
  // for removal with.
  static std::shared_ptr<SpriteMaterial> placementHighlight();
  static std::shared_ptr<SpriteMaterial> deletionHighlight();
  static constexpr Color kPlacementTint{0.55f, 1.0f, 0.55f, 1};
  static constexpr Color kDeletionTint{1.0f, 0.35f, 0.3f, 1};

  // Exact RGB matches (alpha kept) are swapped; later pairs never see what earlier ones wrote.
  void setPalette(std::vector<std::pair<Rgba8, Rgba8>> swaps);
  const std::vector<std::pair<Rgba8, Rgba8>>& palette() const { return m_palette; }

  // The CPU-prepared pictures (also used by the draw): the silhouette and the swapped copy.
  static Image silhouette(const Image& src);
  static Image swapPalette(const Image& src, const std::vector<std::pair<Rgba8, Rgba8>>& swaps);
  static Image tinted(const Image& src, Color tint);

  // Draws `src` of `tex` into `dst` (local coordinates) with this material.
  void draw(Canvas& canvas, const TexturePtr& tex, const Rect2& src, const Rect2& dst, bool flipX = false,
            bool flipY = false);

 private:
  enum class Kind { Mask, Picture };
  struct Prepared {
    std::weak_ptr<Texture> source;
    uint64_t version = 0;
    Color tint;
    TexturePtr made;
  };
  Image prepare(const Image& src, Kind kind) const;
  const TexturePtr& prepared(std::vector<Prepared>& cache, const TexturePtr& tex, Kind kind);

  std::vector<std::pair<Rgba8, Rgba8>> m_palette;
  std::vector<Prepared> m_masks, m_pictures;
};

}  // namespace engine
