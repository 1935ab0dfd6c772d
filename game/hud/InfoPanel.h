#pragma once
// Describes an equipment record, a crafting trade or a trade's output in a few lines: a
// title with picture, an optional description, and stat icons with values computed from
// the record and the installed modules. A time-out hides it again.
#include <vector>

#include "engine/ui/BoxContainer.h"
#include "engine/ui/ColorRect.h"
#include "game/hud/HudContext.h"

namespace game {

class InfoLine;
class Record;
struct ModuleData;

class InfoPanel : public engine::Control {
 public:
  explicit InfoPanel(const HudContext& ctx);
  void setData(const Record* data, const std::vector<const ModuleData*>* modules = nullptr, double timeout = 0,
               float y = 0);
  void process(double delta) override;

  int lineCount = 0;
  std::vector<const ModuleData*> modules;
  const Record* currentData = nullptr;
  float restingY = 0;
  bool timerRunning() const { return m_timerOn; }

  engine::VBox* lines() const { return m_vbox; }
  InfoLine* line(size_t i) const;
  engine::ColorRect* leftBackground() const { return m_left; }
  engine::ColorRect* rightBackground() const { return m_right; }
  // "Iron Ore" from "iron_ore": underscores to blanks, a blank before an inner capital,
  // every word capitalised.
  static std::string displayForm(const std::string& name);
  // To the nearest multiple of `step`, halves upward.
  static double roundTo(double v, double step);

 private:
  void addData(const Record* r);
  InfoLine* addLine();
  const HudContext& m_ctx;
  engine::VBox* m_vbox = nullptr;
  engine::ColorRect *m_left = nullptr, *m_right = nullptr;
  bool m_timerOn = false;
  double m_period = 0, m_elapsed = 0;
};

}  // namespace game
