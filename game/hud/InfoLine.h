#pragma once
// One line of the info panel: a title or description with a picture, or a row of stat
// icons with their values.
#include <string>

#include "engine/ui/BoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextureRect.h"

namespace game {

struct HudContext;

class InfoLine : public engine::HBox {
 public:
  explicit InfoLine(const HudContext& ctx);
  void set_title(const std::string& text);
  void set_description(const std::string& text);
  void set_texture(const engine::TextureRegion& texture);
  void add_stat(const std::string& stat_name, double value);

  engine::Color desription_color{1, 1, 1, 1};
  engine::Label* label() const { return m_label; }
  engine::TextureRect* picture() const { return m_picture; }
  engine::Label* prompt() const { return m_prompt; }
  // (stat name, shown value text or "" when hidden) of each stat added.
  std::vector<std::pair<std::string, std::string>> stats;

 private:
  const HudContext& m_ctx;
  engine::TextureRect* m_picture = nullptr;
  engine::Label* m_label = nullptr;
  engine::Label* m_prompt = nullptr;
};

}  // namespace game
