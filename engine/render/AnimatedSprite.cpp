/*
 * Steps through the frames of the current animation by elapsed time and draws the one reached.
 * advance carries leftover time in m_elapsed from call to call, while setFrame and setAnimation
 * clear it so that a chosen frame gets its full duration.
 */
#include "engine/render/AnimatedSprite.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Canvas.h"

namespace engine {

void AnimatedSprite::setSpriteFrames(std::shared_ptr<SpriteFrames> f) {
  m_frames = std::move(f);
  // Clamps the current frame to the new set's count, and signals if that moves it.
  setFrame(m_frame);
}

void AnimatedSprite::setAnimation(const std::string& name) {
  if (name == m_animation) return;
  m_animation = name;
  // Set directly, so this return to frame 0 does not emit onFrameChanged.
  m_frame = 0;
  m_elapsed = 0;
}

void AnimatedSprite::play(const std::string& name) {
  if (!name.empty()) setAnimation(name);
  m_playing = true;
}

void AnimatedSprite::setFrame(int f) {
  int n = m_frames ? m_frames->getFrameCount(m_animation) : 0;
  int nf = n <= 0 ? 0 : std::clamp(f, 0, n - 1);
  if (nf != m_frame) {
    m_frame = nf;
    onFrameChanged.emit();
  }
  m_elapsed = 0;
}

TextureRegion AnimatedSprite::currentFrame() const {
  return m_frames ? m_frames->getFrame(m_animation, m_frame) : TextureRegion{};
}

void AnimatedSprite::advance(double delta) {
  if (!m_playing || !m_frames) return;
  const auto* a = m_frames->find(m_animation);
  if (!a || a->frames.empty()) return;
  double fps = a->speed * m_speedScale;
  // Zero or negative speed holds the frame; nothing plays backwards.
  if (fps <= 0) return;
  m_elapsed += delta;
  // At speed 10 and scale 2 a step is 0.05 s, so a delta of 0.12 moves two frames and keeps 0.02.
  double step = 1.0 / fps;
  int n = int(a->frames.size());
  // Bounded so a long pause does not spin here.
  for (int guard = 0; m_elapsed >= step && guard < 10000; ++guard) {
    m_elapsed -= step;
    if (m_frame + 1 < n) {
      ++m_frame;
      onFrameChanged.emit();
    } else if (a->loop) {
      if (n > 1) {
        m_frame = 0;
        onFrameChanged.emit();
      }
    } else {
      // State is settled before the signal and left alone after it, so a handler can call play()
      // and have it stick.
      m_playing = false;
      m_elapsed = 0;
      onAnimationFinished.emit();
      return;
    }
  }
}

void AnimatedSprite::draw(Canvas& canvas) {
  TextureRegion f = currentFrame();
  if (!f || f.region.size.x <= 0 || f.region.size.y <= 0) return;
  Vec2 size{float(f.region.size.x), float(f.region.size.y)};
  Vec2 pos = m_offset;
  // Rounded down to keep whole pixels: a width of 9 shifts by 4, not 4.5.
  if (m_centered) pos -= (size * 0.5f).floor();
  Rect2 src{float(f.region.position.x), float(f.region.position.y), size.x, size.y};
  if (m_material) m_material->draw(canvas, f.texture, src, {pos, size}, m_flipH, m_flipV);
  else canvas.drawTextureRect(*f.texture, src, {pos, size}, Color{}, m_flipH, m_flipV);
}

}  // namespace engine
