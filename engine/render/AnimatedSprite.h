#pragma once
// Plays one named animation of a SpriteFrames set. A looping animation wraps; one that
// does not stops on its last frame and emits onAnimationFinished once.
#include <memory>
#include <string>

#include "engine/core/CanvasItem.h"
#include "engine/core/Signal.h"
#include "engine/render/SpriteFrames.h"
#include "engine/render/SpriteMaterial.h"

namespace engine {

class AnimatedSprite : public Node2D {
 public:
  explicit AnimatedSprite(std::string name = "AnimatedSprite") : Node2D(std::move(name)) {}

  const std::shared_ptr<SpriteFrames>& frames() const { return m_frames; }
  void setSpriteFrames(std::shared_ptr<SpriteFrames> f);
  const std::string& animation() const { return m_animation; }
  // Switching animation restarts at frame 0; the same name keeps the frame.
  void setAnimation(const std::string& name);
  void play(const std::string& name = "");
  void stop() { m_playing = false; }
  bool isPlaying() const { return m_playing; }
  int frame() const { return m_frame; }
  void setFrame(int f);
  double speedScale() const { return m_speedScale; }
  void setSpeedScale(double s) { m_speedScale = s; }
  bool centered() const { return m_centered; }
  void setCentered(bool c) { m_centered = c; }
  Vec2 offset() const { return m_offset; }
  void setOffset(Vec2 o) { m_offset = o; }
  bool flipH() const { return m_flipH; }
  void setFlipH(bool f) { m_flipH = f; }
  bool flipV() const { return m_flipV; }
  void setFlipV(bool f) { m_flipV = f; }

  // Null: drawn plainly.
  const std::shared_ptr<SpriteMaterial>& material() const { return m_material; }
  void setMaterial(std::shared_ptr<SpriteMaterial> m) { m_material = std::move(m); }

  TextureRegion currentFrame() const;
  Signal<> onAnimationFinished;
  Signal<> onFrameChanged;

  void process(double delta) override { advance(delta); }
  // Moves the animation on by `delta` seconds (process() calls it).
  void advance(double delta);
  void draw(Canvas& canvas) override;

 private:
  std::shared_ptr<SpriteFrames> m_frames;
  std::shared_ptr<SpriteMaterial> m_material;
  std::string m_animation = "default";
  int m_frame = 0;
  double m_elapsed = 0;
  double m_speedScale = 1;
  bool m_playing = false;
  bool m_centered = true;
  bool m_flipH = false, m_flipV = false;
  Vec2 m_offset;
};

}  // namespace engine
