#pragma once
// The bag's achievements tab: every achievement as a card on a grid, joined to its
// predecessors by lines, the hovered or focused card described in the description panel,
// keyboard and pad navigation between cards, and the accepted card marked.
#include <map>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Control.h"
#include "engine/ui/Label.h"
#include "game/hud/HudContext.h"

namespace game {

struct AchievementData;
class AchievementCard;

class AchievementsPanel : public engine::Control {
 public:
  static constexpr engine::Vec2 cardSize{48, 48};
  static constexpr engine::Vec2 separationSizes{15, 15};
  static constexpr double animSpeed = 0.2;

  explicit AchievementsPanel(const HudContext& ctx);
  // The description panel of the layer, with Vertical/Title, Vertical/Desc, SteamIcon,
  // Icon and Button.
  void setDescriptionPanel(engine::Control* panel);

  void showAchievements();
  void clearAchievements();
  void acceptCard(AchievementData* achievement);
  void achievementHovered(bool shown, AchievementData* achievement);
  void achievementFocused(bool gained, AchievementData* achievement, engine::Vec2 cardPos);
  void setRelativePos(engine::Vec2 cardPos);
  // Moves the focus one step in a direction of the grid; the nearest card at the smallest
  // angle wins.
  void navigate(engine::Vec2 direction);
  void unhandledInput(const engine::InputEvent& e) override;
  void process(double delta) override;

  AchievementCard* cardFor(const AchievementData* a) const;
  AchievementCard* focusedCard() const;

  std::vector<AchievementCard*> achievementCards;
  bool cardsDone = false;
  AchievementData* lastCardHovered = nullptr;
  AchievementData* currentFocused = nullptr;
  AchievementData* lastFocused = nullptr;
  AchievementData* lastAccepted = nullptr;
  AchievementData* animatingCard = nullptr;
  std::string animateName;
  engine::Color colorGreen{0.305882f, 0.537255f, 0.258824f, 1};
  engine::Color colorGrey{0.564706f, 0.686275f, 0.603922f, 1};
  engine::Color colorGrey2{0.254902f, 0.360784f, 0.368627f, 1};

  struct Line {
    std::vector<engine::Vec2> points;
    engine::Color color;
  };
  std::vector<Line> lines;
  engine::Control* cardsRoot() const { return m_cards; }

 private:
  void blinkNode(engine::Ref<AchievementCard> card, int count, bool cont = true);
  void focusCard(AchievementCard* card);
  engine::Button* acceptButton() const;
  const HudContext& m_ctx;
  engine::Control* m_cards = nullptr;
  engine::Control* m_desc = nullptr;
  // The card the view scrolls to; the target is taken from the panel's size on each step,
  // since a panel built as its tab shows has its size only once it is laid out.
  engine::Vec2 m_scrollFrom, m_scrollCard;
  double m_scrollT = 1;
};

}  // namespace game
