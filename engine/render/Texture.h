#pragma once
// A picture that can be drawn. The Image stays the source of truth; the GPU copy is made
// by the Canvas that draws it (one per renderer), lazily, and again after an edit.
#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/render/Image.h"

namespace engine {

class Texture : public Object {
 public:
  explicit Texture(Image image = {}, std::string path = {}) : m_image(std::move(image)), m_path(std::move(path)) {}
  static std::shared_ptr<Texture> make(Image image, std::string path = {}) {
    return std::make_shared<Texture>(std::move(image), std::move(path));
  }

  const Image& image() const { return m_image; }
  // Every edit goes through here so that drawn copies are refreshed.
  Image& editImage() { ++m_version; return m_image; }
  void setImage(Image image) { m_image = std::move(image); ++m_version; }
  uint64_t version() const { return m_version; }

  int width() const { return m_image.width(); }
  int height() const { return m_image.height(); }
  Vec2i size() const { return m_image.size(); }
  bool empty() const { return m_image.empty(); }
  const std::string& path() const { return m_path; }

 private:
  Image m_image;
  std::string m_path;
  uint64_t m_version = 0;
};

using TexturePtr = std::shared_ptr<Texture>;

// A region of a texture: an atlas cell, an icon, an animation frame.
struct TextureRegion {
  TexturePtr texture;
  Rect2i region;
  explicit operator bool() const { return texture != nullptr; }
  Vec2i size() const { return region.size; }
  // A texture used as a picture of its own.
  static TextureRegion whole(TexturePtr t) {
    Rect2i r = t ? Rect2i({}, t->size()) : Rect2i{};
    return {std::move(t), r};
  }
  // What a draw takes from the texture: an empty region stands for the whole texture, and
  // a region reaching past the edges is cut to them (UVs outside would smear the border).
  Rect2i bounds() const {
    if (!texture) return {};
    Vec2i ts = texture->size();
    if (region.size.x <= 0 || region.size.y <= 0) return {{}, ts};
    int x0 = std::max(region.position.x, 0), y0 = std::max(region.position.y, 0);
    int x1 = std::min(region.end().x, ts.x), y1 = std::min(region.end().y, ts.y);
    return x1 > x0 && y1 > y0 ? Rect2i(x0, y0, x1 - x0, y1 - y0) : Rect2i{};
  }
  // The region as a picture of its own (clipped to the texture).
  Image toImage() const { return texture ? texture->image().crop(region) : Image{}; }
};

}  // namespace engine
