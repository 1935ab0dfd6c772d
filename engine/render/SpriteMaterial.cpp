/*
 * Draws a sprite's picture, recoloured on the CPU when a palette or tint asks for it, then lays a
 * white silhouette over it while a flash is active. Recoloured pictures and silhouettes sit in two
 * separate lists, each entry tied to its source texture by a weak pointer. Flash colour and
 * strength are applied at draw time, so animating a flash makes no new copies.
 */
#include "engine/render/SpriteMaterial.h"

#include <algorithm>

#include "engine/render/Canvas.h"

namespace engine {

std::shared_ptr<SpriteMaterial> SpriteMaterial::additive() {
  auto m = std::make_shared<SpriteMaterial>();
  m->blend = BlendMode::Add;
  return m;
}

std::shared_ptr<SpriteMaterial> SpriteMaterial::placementHighlight() {
  auto m = std::make_shared<SpriteMaterial>();
  m->tint = kPlacementTint;
  return m;
}

std::shared_ptr<SpriteMaterial> SpriteMaterial::deletionHighlight() {
  auto m = std::make_shared<SpriteMaterial>();
  m->tint = kDeletionTint;
  return m;
}

void SpriteMaterial::setPalette(std::vector<std::pair<Rgba8, Rgba8>> swaps) {
  m_palette = std::move(swaps);
  // Cached pictures record the source version and tint but not the swaps, so without this they
  // would keep the old colours. Masks depend on alpha alone and can stay.
  m_pictures.clear();
}

Image SpriteMaterial::silhouette(const Image& src) {
  Image out(src.width(), src.height());
  for (int y = 0; y < src.height(); ++y)
    for (int x = 0; x < src.width(); ++x) out.setPixel(x, y, Rgba8{255, 255, 255, src.pixel(x, y).a});
  return out;
}

Image SpriteMaterial::swapPalette(const Image& src, const std::vector<std::pair<Rgba8, Rgba8>>& swaps) {
  Image out = src;
  if (swaps.empty()) return out;
  for (int y = 0; y < src.height(); ++y)
    for (int x = 0; x < src.width(); ++x) {
      const Rgba8 p = src.pixel(x, y);
      // The first matching pair wins and the source pixel is what gets compared, so the pairs A to
      // B and B to A exchange two colours.
      for (const auto& [from, to] : swaps)
        if (p.r == from.r && p.g == from.g && p.b == from.b) {
          out.setPixel(x, y, Rgba8{to.r, to.g, to.b, p.a});
          break;
        }
    }
  return out;
}

Image SpriteMaterial::tinted(const Image& src, Color tint) {
  Image out(src.width(), src.height());
  for (int y = 0; y < src.height(); ++y)
    for (int x = 0; x < src.width(); ++x) {
      const Rgba8 p = src.pixel(x, y);
      // A channel of 200 under a tint of 0.35 comes out near 70.
      out.setPixel(x, y, Rgba8{Color::to8(p.r / 255.f * tint.r), Color::to8(p.g / 255.f * tint.g),
                               Color::to8(p.b / 255.f * tint.b), Color::to8(p.a / 255.f * tint.a)});
    }
  return out;
}

Image SpriteMaterial::prepare(const Image& src, Kind kind) const {
  if (kind == Kind::Mask) return silhouette(src);
  // Swapping comes before tinting because the pairs match exact source colours, which a tint would
  // already have altered.
  Image out = swapPalette(src, m_palette);
  return tint == Color{1, 1, 1, 1} ? out : tinted(out, tint);
}

// The returned reference points into the cache vector and holds only until the next call on the
// same cache, which may erase or append entries.
const TexturePtr& SpriteMaterial::prepared(std::vector<Prepared>& cache, const TexturePtr& tex, Kind kind) {
  // Pictures that went away free their copies.
  cache.erase(std::remove_if(cache.begin(), cache.end(), [](const Prepared& p) { return p.source.expired(); }),
              cache.end());
  // Masks get a fixed key, so a changed tint does not remake them.
  const Color key = kind == Kind::Mask ? Color{} : tint;
  for (Prepared& p : cache)
    if (p.source.lock() == tex) {
      if (p.version != tex->version() || !(p.tint == key)) {
        p.made = Texture::make(prepare(tex->image(), kind));
        p.version = tex->version();
        p.tint = key;
      }
      return p.made;
    }
  cache.push_back({tex, tex->version(), key, Texture::make(prepare(tex->image(), kind))});
  return cache.back().made;
}

void SpriteMaterial::draw(Canvas& canvas, const TexturePtr& tex, const Rect2& src, const Rect2& dst, bool flipX,
                          bool flipY) {
  if (!tex || tex->empty()) return;
  const bool plain = m_palette.empty() && tint == Color{1, 1, 1, 1};
  const TexturePtr& picture = plain ? tex : prepared(m_pictures, tex, Kind::Picture);
  if (blend == BlendMode::Alpha) canvas.drawTextureRect(*picture, src, dst, Color{}, flipX, flipY);
  else canvas.drawTextureBlended(*picture, src, dst, blend, Color{}, flipX, flipY);
  if (flash <= 0) return;
  const TexturePtr& mask = prepared(m_masks, tex, Kind::Mask);
  Color c = flashColor;
  // Strength above 1 counts as 1, and a faded sprite flashes more faintly: flash 1.5 with tint
  // alpha 0.5 halves the flash colour's alpha.
  c.a *= std::min(flash, 1.f) * tint.a;
  if (blend == BlendMode::Alpha) canvas.drawTextureRect(*mask, src, dst, c, flipX, flipY);
  else canvas.drawTextureBlended(*mask, src, dst, blend, c, flipX, flipY);
}

}  // namespace engine
