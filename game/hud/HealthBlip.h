#pragma once
// One health point of the centre panel: full, empty, or playing the two-step emptying.
#include "engine/ui/TextureRect.h"
#include "game/hud/HudContext.h"

namespace game {

class HealthBlip : public engine::TextureRect {
 public:
  explicit HealthBlip(const HudContext& ctx, std::string name = "HealthBlip");
  void start(bool filled);
  void setEmpty();
  std::string imageName() const { return m_image; }

 private:
  void show(const std::string& image);
  const HudContext& m_ctx;
  std::string m_image;
};

}  // namespace game
