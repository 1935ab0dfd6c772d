#pragma once
// One scenario in the new-game screen's list: its title, picture, and, while the
// achievement named by its `lock` is not reached, a lock and the requirement badge; a
// locked card cannot be chosen.
#include <functional>
#include <string>
#include <string_view>

#include "engine/ui/Card.h"

namespace engine {
class Label;
class TextureRect;
class HBox;
class Control;
}  // namespace engine

namespace game {

class ScenarioCard : public engine::Card {
 public:
  // Whether an achievement is reached (the Steam service's table); unset: none is.
  using Achieved = std::function<bool(std::string_view)>;
  explicit ScenarioCard(Achieved achieved = {});

  // The scenario's record fields as JSON ({"name", "lock", ...}); the picture comes apart.
  void setData(const engine::Json& data) override;
  void setPicture(const engine::Image& image);

  // "my_scenarioName" -> "My Scenario Name".
  static std::string titleCase(std::string_view name);
  struct Badge {
    std::string number;
    std::string icon;
  };
  // The badge of a lock, or an empty number for a lock without one.
  static Badge badgeFor(std::string_view lock);

  engine::Label* label = nullptr;
  engine::TextureRect* picture = nullptr;
  engine::Control* lockIcon = nullptr;
  engine::HBox* badge = nullptr;
  engine::Label* badgeNumber = nullptr;
  engine::Label* badgeIcon = nullptr;

 private:
  Achieved m_achieved;
};

}  // namespace game
