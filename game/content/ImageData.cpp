/*
 * Turns a rectangle on a sheet into texture regions, sprite settings and animation frames.
 * postLoad bounds the frame counts and the size; rectRegion then gives the whole-pixel rectangle
 * from which frames, atlas and previews are cut. The picture comes through the linked sheet, so
 * that link must be resolved before a texture is available.
 */
#include "game/content/ImageData.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Sprite.h"
#include "game/content/SheetData.h"

namespace game {

void ImageData::postLoad() {
  // The frame counts are used as divisors, so they must be at least 1; hFrames() and vFrames()
  // guard that bound again for a record that has not been through this step.
  h_frames = std::clamp(h_frames, 1, 32);
  v_frames = std::clamp(v_frames, 1, 32);
  rect.size = {std::max(0.f, rect.size.x), std::max(0.f, rect.size.y)};
}

Json ImageData::getEditorInfo() {
  return Json{{"showPainter", true}, {"boundaries", Json::array({"rect"})},
              {"markers", Json::array({"origin", "preview_offset"})}};
}

Json ImageData::fieldEditor(std::string_view field) {
  if (field == "rect") return Json{{"rect", Json::array({0, 0})}, {"rectSections", Json::array({hFrames(), vFrames()})}};
  if (field == "origin" || field == "preview_offset") return Json{{"marker", Json::array({0, 0})}};
  return Record::fieldEditor(field);
}

engine::TexturePtr ImageData::getTexture() const {
  if (!sheet.data || !sheet.data->hasPicture()) return nullptr;
  return sheet.data->file_data;
}

std::string ImageData::getTexturePath() const {
  if (!sheet.data) return {};
  return sheet.data->getTexturePath().value_or("");
}

Rect2i ImageData::rectRegion() const {
  return {pixelCoord(rect.position.x, "rect x"), pixelCoord(rect.position.y, "rect y"),
          std::max(0, pixelCoord(rect.size.x, "rect width")), std::max(0, pixelCoord(rect.size.y, "rect height"))};
}

Vec2i ImageData::getSpriteSize() const {
  Rect2i r = rectRegion();
  // Whole-number division: a rectangle 65 pixels wide with 4 frames gives 16 pixel frames, and the
  // last pixel column belongs to none of them.
  return {r.size.x / hFrames(), r.size.y / vFrames()};
}

Rect2i ImageData::frameRegion(int n) const {
  Rect2i r = rectRegion();
  Vec2i fs = getSpriteSize();
  // With 4 x 2 frames in a 64 x 32 rectangle at (10, 20), frame 5 has h = 1 and v = 1, so it is
  // cut at (26, 36). n must stay between 0 and hFrames() * vFrames() - 1 to remain inside the
  // rectangle.
  int h = n % hFrames(), v = n / hFrames();
  return {r.position.x + fs.x * h, r.position.y + fs.y * v, fs.x, fs.y};
}

std::vector<Rect2i> ImageData::frameRegions() const {
  std::vector<Rect2i> out;
  for (int i = 0; i < hFrames() * vFrames(); ++i) out.push_back(frameRegion(i));
  if (insert_empty_frame_end) {
    Rect2i r = rectRegion();
    Vec2i fs = getSpriteSize();
    // The extra frame is one pixel diagonally past the last frame, (74, 52) for a 64 x 32
    // rectangle at (10, 20). It shows what the sheet holds there, so that pixel must be
    // transparent for the frame to look empty.
    out.push_back({r.position.x + fs.x * hFrames(), r.position.y + fs.y * vFrames(), 1, 1});
  }
  return out;
}

engine::TextureRegion ImageData::getAtlas() const {
  auto t = getTexture();
  if (!t) return {};
  return {t, rectRegion()};
}

namespace {
// Previews are cut at most 19 x 20 pixels, starting at `corner`.
engine::TextureRegion previewCut(engine::TexturePtr t, Rect2i r, Vec2i corner) {
  if (!t) return {};
  return {std::move(t), {corner.x, corner.y, std::min(r.size.x, 19), std::min(r.size.y, 20)}};
}
}  // namespace

engine::TextureRegion ImageData::getPreviewRegion() const {
  const Rect2i r = rectRegion();
  // preview_offset is a point on the sheet, not relative to the rectangle; (0, 0) counts as unset
  // and falls back to the rectangle's corner.
  const Vec2i corner = preview_offset == Vec2{} ? r.position
                                                : Vec2i{pixelCoord(preview_offset.x, "preview_offset x"),
                                                        pixelCoord(preview_offset.y, "preview_offset y")};
  return previewCut(getTexture(), r, corner);
}

engine::TextureRegion ImageData::getCornerPreviewRegion() const {
  const Rect2i r = rectRegion();
  return previewCut(getTexture(), r, r.position);
}

void ImageData::applySprite(engine::Sprite* sprite) const {
  if (!sprite) return;
  sprite->setTexture(getTexture());
  sprite->setRegionEnabled(true);
  sprite->setRegionRect(rect);
  sprite->setCentered(false);
  // Both points are sheet coordinates: a rectangle at (10, 20) with origin (18, 36) gets offset
  // (-8, -16), which puts the pivot on the sprite's position. Origin (0, 0) counts as unset and
  // leaves the top left corner there.
  sprite->setOffset(origin == Vec2{} ? Vec2{} : rect.position - origin);
}

void ImageData::addSpriteFrames(engine::SpriteFrames& frames) const {
  std::string anim = animationName();
  // A name already taken adds no frames and leaves loop and speed alone, so the earlier image's
  // animation stays whole.
  if (!frames.addAnimation(anim)) return;
  auto t = getTexture();
  for (const Rect2i& r : frameRegions()) frames.addFrame(anim, {t, r});
  frames.setAnimationLoop(anim, looping);
  frames.setAnimationSpeed(anim, animation_speed);
}

}  // namespace game
