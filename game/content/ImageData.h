#pragma once
// A rectangle on a sheet, optionally split into animation frames, with a pivot and a
// preview corner. Sprites and animations of machines, creatures and the HUD come from it.
#include <string>
#include <string_view>

#include "engine/render/SpriteFrames.h"
#include "engine/render/Texture.h"
#include "game/content/Record.h"

namespace engine {
class Sprite;
}

namespace game {

struct SheetData;

struct ImageData : RecordT<ImageData> {
  static constexpr std::string_view kSystem = "Image";

  std::string category;
  Link<SheetData> sheet;
  Rect2 rect;
  Vec2 origin;
  Vec2 preview_offset;
  int h_frames = 1;
  int v_frames = 1;
  bool looping = false;
  double animation_speed = 60.0;
  bool insert_empty_frame_end = false;

  template <class V>
  void fields(V& v) {
    v.field("category", category);
    v.field("sheet", sheet, Hint::link("Spritesheet"));
    v.field("rect", rect);
    v.field("origin", origin);
    v.field("preview_offset", preview_offset);
    v.field("h_frames", h_frames, Hint::range(1, 32));
    v.field("v_frames", v_frames, Hint::range(1, 32));
    v.field("looping", looping);
    v.field("animation_speed", animation_speed);
    v.field("insert_empty_frame_end", insert_empty_frame_end);
  }

  void postLoad() override;
  // Links without reporting a sheet that is missing: such an image simply has no picture.
  void connectData(Collections& c) override { connect(lookupIn(c)); }
  Json getEditorInfo() override;
  Json fieldEditor(std::string_view field) override;

  // What connectData resolves; callers without a Collections pass the sheet themselves.
  void connectSheet(SheetData* s) { sheet.data = s; }
  engine::TexturePtr getTexture() const;
  std::string getTexturePath() const;
  int hFrames() const { return h_frames < 1 ? 1 : h_frames; }
  int vFrames() const { return v_frames < 1 ? 1 : v_frames; }
  Vec2i getSpriteSize() const;
  // Frame n, row by row.
  Rect2i frameRegion(int n) const;
  std::vector<Rect2i> frameRegions() const;
  Rect2i rectRegion() const;
  // The whole rectangle, no frame split.
  engine::TextureRegion getAtlas() const;
  // The small crop records show as their preview: at most 19 x 20 pixels.
  engine::TextureRegion getPreviewRegion() const;
  // The same cut taken from the rectangle's corner, whatever the preview offset says.
  engine::TextureRegion getCornerPreviewRegion() const;
  void applySprite(engine::Sprite* sprite) const;
  // Adds the frames as one animation named by `pan`; the first image of a name wins.
  void addSpriteFrames(engine::SpriteFrames& frames) const;
  std::string animationName() const { return pan.empty() ? name : pan; }
};

}  // namespace game
