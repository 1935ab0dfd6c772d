/*
 * Keeps animations in a vector and reaches them by a linear search on the name, which the setters
 * and the per-animation getters share. An unknown name makes a setter do nothing and a getter
 * return 0, false or a region without a texture.
 */
#include "engine/render/SpriteFrames.h"

#include <algorithm>
#include <utility>

namespace engine {

const SpriteFrames::Animation* SpriteFrames::find(std::string_view name) const {
  for (const auto& a : m_anims)
    if (a.name == name) return &a;
  return nullptr;
}

// Reuses the const search. The pointer holds only until an animation is added or removed, since
// either can move the vector's elements.
SpriteFrames::Animation* SpriteFrames::find(std::string_view name) {
  return const_cast<Animation*>(std::as_const(*this).find(name));
}

bool SpriteFrames::addAnimation(std::string_view name) {
  if (find(name)) return false;
  m_anims.push_back(Animation{std::string(name), {}, true, 5});
  return true;
}

void SpriteFrames::removeAnimation(std::string_view name) {
  std::erase_if(m_anims, [&](const Animation& a) { return a.name == name; });
}

void SpriteFrames::addFrame(std::string_view anim, TextureRegion frame) {
  if (auto* a = find(anim)) a->frames.push_back(std::move(frame));
}

int SpriteFrames::getFrameCount(std::string_view anim) const {
  const auto* a = find(anim);
  return a ? int(a->frames.size()) : 0;
}

TextureRegion SpriteFrames::getFrame(std::string_view anim, int index) const {
  const auto* a = find(anim);
  // The range check comes before the cast, which would turn -1 into a huge index. With 3 frames, 0
  // to 2 are valid and 3 gives an empty region.
  if (!a || index < 0 || index >= int(a->frames.size())) return {};
  return a->frames[size_t(index)];
}

void SpriteFrames::setAnimationLoop(std::string_view anim, bool loop) {
  if (auto* a = find(anim)) a->loop = loop;
}

bool SpriteFrames::getAnimationLoop(std::string_view anim) const {
  const auto* a = find(anim);
  return a && a->loop;
}

void SpriteFrames::setAnimationSpeed(std::string_view anim, double fps) {
  if (auto* a = find(anim)) a->speed = fps < 0 ? 0 : fps;
}

double SpriteFrames::getAnimationSpeed(std::string_view anim) const {
  const auto* a = find(anim);
  return a ? a->speed : 0;
}

std::vector<std::string> SpriteFrames::getAnimationNames() const {
  std::vector<std::string> out;
  for (const auto& a : m_anims) out.push_back(a.name);
  return out;
}

}  // namespace engine
