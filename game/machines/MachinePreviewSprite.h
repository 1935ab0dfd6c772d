#pragma once
// The product icon on a machine's body: it bobs about its rest position with a phase of
// its own, or stays at a fixed position, and dims when the player already owns what the
// machine offers.
#include <functional>
#include <optional>

#include "engine/render/Sprite.h"

namespace game {

class MachinePreviewSprite : public engine::Sprite {
 public:
  static constexpr double BOB_RATE = 2.1;  // radians per second: a period of about 3 s

  // `clock` gives the game clock in seconds; unset, the icon does not bob.
  explicit MachinePreviewSprite(std::function<double()> clock = {}, std::string name = "Preview");

  float amplitude = 0;
  double randomFloat = 0;
  engine::Vec2 defaultPosition;
  std::optional<engine::Vec2> overridePosition;

  void setActive(bool value);
  void enterTree() override;
  void process(double delta) override;

 private:
  std::function<double()> m_clock;
  bool m_entered = false;
};

}  // namespace game
