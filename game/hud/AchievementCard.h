#pragma once
// One card of the achievements tree: icon and name, a lock while no predecessor is done,
// a mark when completed, and a border that says hovered, accepted, or open to work on.
#include "engine/core/Signal.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextureRect.h"
#include "game/hud/HudContext.h"

namespace game {

struct AchievementData;
struct TaskData;

class AchievementCard : public engine::Control {
 public:
  static constexpr engine::Vec2 SIZE{48, 48};
  static constexpr float ICON_ROWS = 32;
  static constexpr int LABEL_FONT_SIZE = 8;  // the HUD pixel font's line height
  explicit AchievementCard(const HudContext& ctx);
  void init(AchievementData* achievement);
  void accept(bool playAnimation);
  void setLocked(bool locked);
  // An unannounced main achievement shows "TBA".
  static bool unannounced(const AchievementData& a);
  void drawControl(engine::Canvas& canvas) override;
  void enterTree() override;

  AchievementData* achievementData = nullptr;
  const TaskData* taskData = nullptr;
  bool isAccepted = false;
  bool isLocked = false;
  engine::Color hoveredColor{1, 1, 1, 1}, acceptedColor{0, 1, 0, 1}, nextColor{0, 0, 0, 1};
  engine::Color lockedTint{0.75f, 0.75f, 0.75f, 1}, lockedTintUnannounced{0.75f, 0.75f, 0.75f, 1};
  engine::Color border{0, 0, 0, 1};
  engine::Color tint{1, 1, 1, 1};

  engine::Signal<bool, AchievementData*> onHover;
  engine::Signal<bool, AchievementData*, engine::Vec2> onFocus;

  engine::Control* content() const { return m_vertical; }
  engine::Label* label() const { return m_label; }
  engine::Control* lockMark() const { return m_lock; }
  engine::Control* completedMark() const { return m_completed; }
  void fallbackBorder();

 private:
  void fitLabel();

  const HudContext& m_ctx;
  engine::Control* m_vertical = nullptr;
  engine::TextureRect* m_icon = nullptr;
  engine::Label* m_label = nullptr;
  engine::TextureRect* m_lock = nullptr;
  engine::Control* m_completed = nullptr;
};

}  // namespace game
