#pragma once
// Named animations, each a list of texture regions with a loop flag and a speed in
// frames per second. Names keep the order they were added in.
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

class SpriteFrames {
 public:
  struct Animation {
    std::string name;
    std::vector<TextureRegion> frames;
    bool loop = true;
    double speed = 5;
  };

  bool hasAnimation(std::string_view name) const { return find(name) != nullptr; }
  // Adds an empty animation; false when the name is taken.
  bool addAnimation(std::string_view name);
  void removeAnimation(std::string_view name);
  void addFrame(std::string_view anim, TextureRegion frame);
  int getFrameCount(std::string_view anim) const;
  TextureRegion getFrame(std::string_view anim, int index) const;
  void setAnimationLoop(std::string_view anim, bool loop);
  bool getAnimationLoop(std::string_view anim) const;
  void setAnimationSpeed(std::string_view anim, double fps);
  double getAnimationSpeed(std::string_view anim) const;
  std::vector<std::string> getAnimationNames() const;

  const Animation* find(std::string_view name) const;
  Animation* find(std::string_view name);

 private:
  std::vector<Animation> m_anims;
};

}  // namespace engine
