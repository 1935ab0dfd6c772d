/*
 * Lays out the achievement tree as cards and lines, fills the description panel for the card in
 * view, and moves focus by direction. showAchievements() rebuilds everything from the collections
 * and connects each card's signals to achievementHovered() and achievementFocused(). Focus is the
 * hub: gaining it updates the description, records the card and starts a scroll that process()
 * carries out over the next frames. `lastFocused` and `lastAccepted` point at records and not at
 * cards, so they survive a rebuild and restore the view.
 */
#include "game/hud/AchievementsPanel.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/InputEvent.h"
#include "engine/render/Canvas.h"
#include "engine/ui/TextureRect.h"
#include "game/content/AchievementData.h"
#include "game/content/Collections.h"
#include "game/hud/AchievementCard.h"
#include "game/hud/HudNodes.h"

namespace game {

using engine::Vec2;

namespace {

// Draws the predecessor lines behind the cards.
class TreeLines : public engine::Control {
 public:
  explicit TreeLines(const AchievementsPanel& panel) : engine::Control("Lines"), m_panel(panel) {
    setMouseFilter(engine::MouseFilter::Ignore);
  }
  void drawControl(engine::Canvas& canvas) override {
    // Reads the panel's lines at each draw, so a rebuild needs no notice to this child.
    for (const auto& l : m_panel.lines) canvas.drawPolyline(l.points, l.color, 2);
  }

 private:
  const AchievementsPanel& m_panel;
};

std::string blanks(std::string s) {
  for (char& c : s)
    if (c == '_') c = ' ';
  return s;
}

}  // namespace

AchievementsPanel::AchievementsPanel(const HudContext& ctx) : engine::Control("AchievementsPanel"), m_ctx(ctx) {
  setAnchorsPreset(engine::AnchorPreset::FullRect);
  setMouseFilter(engine::MouseFilter::Ignore);
  setClipsContents(true);
  m_cards = makeChild<engine::Control>("Cards");
  m_cards->setMouseFilter(engine::MouseFilter::Ignore);
  // Made before any card, so it is the first child and draws beneath them.
  m_cards->makeChild<TreeLines>(*this);
}

void AchievementsPanel::setDescriptionPanel(engine::Control* panel) { m_desc = panel; }

engine::Button* AchievementsPanel::acceptButton() const {
  return m_desc ? m_desc->getNodeAs<engine::Button>("Button") : nullptr;
}

// Compares by `pan` and not by address, so two record objects with the same `pan` find the same
// card.
AchievementCard* AchievementsPanel::cardFor(const AchievementData* a) const {
  if (!a) return nullptr;
  for (AchievementCard* c : achievementCards)
    if (c->achievementData && c->achievementData->pan == a->pan) return c;
  return nullptr;
}

AchievementCard* AchievementsPanel::focusedCard() const {
  for (AchievementCard* c : achievementCards)
    if (c->hasFocus()) return c;
  return nullptr;
}

void AchievementsPanel::clearAchievements() {
  // The 1 skips the lines child, which only the constructor makes.
  hud::freeChildren(m_cards, 1);
  achievementCards.clear();
  lines.clear();
  cardsDone = false;
  // A stale value here would make achievementFocused() turn away the first card of the next build.
  currentFocused = nullptr;
}

// Works in passes: all cards must exist before the lines are made, because a predecessor may come
// later in the collection. The signals are connected before focus is given, because the
// description and the scroll depend on the report that follows.
void AchievementsPanel::showAchievements() {
  clearAchievements();
  if (!m_ctx.collections) return;
  std::map<std::string, AchievementCard*> byName;
  const Vec2 origin{20, 20};
  for (AchievementData* a : m_ctx.collections->all<AchievementData>()) {
    if (a->name == "landing") a->setCompleted();
    auto* card = m_cards->makeChild<AchievementCard>(m_ctx);
    card->init(a);
    card->setPosition(origin + a->treePixels());
    achievementCards.push_back(card);
    byName[a->name] = card;
    if (!animateName.empty() && animateName == a->pan) {
      animatingCard = a;
      blinkNode(engine::Ref<AchievementCard>(card), 2);
    }
  }
  const Vec2 half = cardSize * 0.5f;
  for (AchievementCard* card : achievementCards) {
    AchievementData* a = card->achievementData;
    // Starts out locked unless completed; the loop below unlocks it as soon as one predecessor is
    // done. An open card without predecessors stays locked.
    card->setLocked(!a->isCompleted);
    for (const std::string& pred : a->predecessors) {
      auto it = byName.find(pred);
      if (it == byName.end()) {
        engine::Log::info("failed achievement: " + pred);
        continue;
      }
      AchievementData* p = it->second->achievementData;
      const Vec2 from = card->position() + half, to = it->second->position() + half;
      Line line;
      line.points.push_back(from);
      const Vec2 d = to - from;
      // Cards that share neither a row nor a column are joined by an elbow at half height: from
      // (44, 44) to (144, 244) the line turns at (44, 144) and (144, 144).
      if (d.x != 0 && d.y != 0) {
        line.points.push_back({from.x, from.y + d.y / 2});
        line.points.push_back({to.x, from.y + d.y / 2});
      }
      line.points.push_back(to);
      // Green needs both ends completed. The line below overrides the colour when the predecessor
      // is still open, so colorGrey is left for an open card whose predecessor is done.
      line.color = (a->isCompleted && p->isCompleted) ? colorGreen : colorGrey;
      if (!p->isCompleted) line.color = colorGrey2;
      lines.push_back(std::move(line));
      if (card->isLocked && p->isCompleted) card->setLocked(false);
    }
    // setLocked(false) has put the opacity back to full; this dims the content again for a card
    // that is unlocked but not yet completed.
    engine::Color c = card->content()->modulate();
    c.a = a->isCompleted ? 1.f : 0.25f;
    card->content()->setModulate(c);
  }
  for (AchievementCard* card : achievementCards) {
    card->onHover.connect(this, [this](bool s, AchievementData* a) { achievementHovered(s, a); });
    card->onFocus.connect(this, [this](bool g, AchievementData* a, Vec2 p) { achievementFocused(g, a, p); });
  }
  // Returns to the card focused last; failing that, to the first main achievement still open.
  AchievementCard* focus = cardFor(lastFocused);
  if (!focus)
    for (AchievementCard* c : achievementCards)
      if (c->achievementData->category == "main" && !c->achievementData->isCompleted) {
        focus = c;
        break;
      }
  if (focus) focusCard(focus);
  cardsDone = true;
  // Has to follow the setLocked() calls above, which would overwrite the accepted border.
  if (lastAccepted)
    if (AchievementCard* c = cardFor(lastAccepted)) c->accept(false);
}

void AchievementsPanel::focusCard(AchievementCard* card) {
  if (!card) return;
  if (card->uiRoot()) {
    card->grabFocus();
  } else {
    // Out of a UI tree (no focus to take): the same report a focus gain gives.
    achievementFocused(true, card->achievementData, card->position());
  }
  // Starts the scroll even if the card already had focus and gives no new report.
  setRelativePos(card->position());
}

void AchievementsPanel::achievementHovered(bool shown, AchievementData* a) {
  if (!m_desc) return;
  m_desc->setVisible(shown);
  if (!shown || !a) {
    lastCardHovered = nullptr;
    // When the mouse leaves a card, the description goes back to the focused one. The call goes
    // one level deep, since it passes true and a record that is not null.
    if (AchievementCard* f = focusedCard(); f && f->achievementData) achievementHovered(true, f->achievementData);
    else if (currentFocused && shown) achievementHovered(true, currentFocused);
    return;
  }
  if (auto* icon = m_desc->getNodeAs<engine::TextureRect>("Icon")) {
    const bool big = a->icon.x > -1;
    icon->setRect({{icon->position().x, big ? 70.f : 79.f}, {big ? 32.f : 16.f, big ? 32.f : 16.f}});
    icon->setTexture(a->texture);
    icon->setVisible(bool(a->texture));
  }
  lastCardHovered = a;
  const bool hidden = AchievementCard::unannounced(*a);
  if (auto* title = m_desc->getNodeAs<engine::Label>("Vertical/Title")) title->setText(hidden ? "TBA" : blanks(a->name));
  std::string goal = AchievementData::goalWord(a->category);
  // A count of 5 and the resource "iron_ore" read as the goal word followed by "5 iron ore"; a
  // count of 1 is left out.
  if (a->count > 1) goal += " " + std::to_string(a->count);
  std::string text;
  if (hidden) text = "To be announced";
  else if (!a->desc.empty()) text = m_ctx.tr(a->desc);
  else text = goal + " " + blanks(a->resource);
  if (auto* desc = m_desc->getNodeAs<engine::Label>("Vertical/Desc")) desc->setText(text);
  if (auto* steam = m_desc->getNodeAs<engine::CanvasItem>("SteamIcon")) steam->setVisible(!a->steam_name.empty());
  if (engine::Button* b = acceptButton()) {
    b->setVisible(a->offersQuest());
    bool disabled = a->isCompleted || (lastAccepted && lastAccepted->pan == a->pan);
    if (!disabled && !a->predecessors.empty()) {
      auto* first = m_ctx.find<AchievementData>(a->predecessors.front());
      // A predecessor that cannot be found does not disable the button.
      disabled = first && !first->isCompleted;
    }
    b->setDisabled(disabled);
  }
}

// While one card holds the focus, reports from the others are dropped, gains as well as losses.
// The old card's loss must therefore come in before the new card's gain, or currentFocused must be
// cleared first, as navigate() does.
void AchievementsPanel::achievementFocused(bool gained, AchievementData* a, Vec2 cardPos) {
  if (currentFocused && currentFocused != a) return;
  if (gained) {
    achievementHovered(true, a);
    currentFocused = a;
    lastFocused = a;
    setRelativePos(cardPos);
  } else {
    currentFocused = nullptr;
  }
}

void AchievementsPanel::setRelativePos(Vec2 cardPos) {
  // Starts from where the cards are now, so a new target in the middle of a scroll causes no jump.
  m_scrollFrom = m_cards->position();
  m_scrollCard = cardPos;
  m_scrollT = 0;
}

void AchievementsPanel::process(double delta) {
  if (m_scrollT >= 1) return;
  // animSpeed is a duration: the scroll takes that many seconds whatever the distance.
  m_scrollT = std::min(1.0, m_scrollT + delta / animSpeed);
  // Brings the card's top left corner to the middle of the panel: a card at (300, 200) in a panel
  // of 640 by 360 puts the cards at (20, -20).
  const Vec2 to = m_scrollCard * -1.f + size() * 0.5f;
  m_cards->setPosition(m_scrollFrom.lerp(to, float(m_scrollT)));
}

void AchievementsPanel::acceptCard(AchievementData* a) {
  if (!a) return;
  bool fresh = false;
  // Only the first acceptance is recorded and celebrated with note and blinking; later calls just
  // mark the card and disable the button.
  if (!lastAccepted) {
    lastAccepted = a;
    fresh = true;
  }
  if (AchievementCard* card = cardFor(a)) {
    card->accept(fresh);
    if (fresh) blinkNode(engine::Ref<AchievementCard>(card), 6, false);
  }
  if (engine::Button* b = acceptButton()) b->setDisabled(true);
}

void AchievementsPanel::blinkNode(engine::Ref<AchievementCard> ref, int count, bool cont) {
  AchievementCard* card = ref.get();
  if (!card) return;
  engine::Color c = card->modulate();
  if ((cont && animatingCard) || count > 0) {
    // With animatingCard set the count runs on below zero, where -1 % 2 is -1; comparing with 0
    // keeps the blinking going there.
    c.a = (count % 2 != 0) ? 0.1f : 1.f;
    card->setModulate(c);
    m_ctx.later(this, 0.2, [this, ref, count] { blinkNode(ref, count - 1, true); });
  } else {
    c.a = 1;
    card->setModulate(c);
  }
}

void AchievementsPanel::navigate(Vec2 dir) {
  if (!cardsDone || achievementCards.empty()) return;
  AchievementCard* focused = cardFor(currentFocused);
  if (!focused) {
    focusCard(achievementCards.front());
    return;
  }
  if (dir.x == 0 && dir.y == 0) return;
  const Vec2 here = focused->achievementData->pos;
  double bestAngle = 1e9, bestDist = 1e9;
  AchievementCard* best = nullptr;
  const double dirAngle = std::atan2(dir.y, dir.x);
  std::vector<std::pair<AchievementCard*, double>> candidates;
  for (AchievementCard* c : achievementCards) {
    if (c == focused) continue;
    const Vec2 off = c->achievementData->pos - here;
    // Keeps only cards in the half plane ahead; those exactly sideways have a product of 0 and
    // drop out.
    if (off.x * dir.x + off.y * dir.y <= 0) continue;
    double angle = std::abs(std::atan2(off.y, off.x) - dirAngle);
    // Takes the short way round: heading left (pi), a card at -3.0 radians differs by 6.14, which
    // becomes 0.14.
    if (angle > M_PI) angle = 2 * M_PI - angle;
    candidates.emplace_back(c, angle);
    bestAngle = std::min(bestAngle, angle);
  }
  for (auto& [c, angle] : candidates) {
    // Direction comes before distance: going right from (0, 0), a card at (5, 0) beats one at (1,
    // 1). The exact comparison works because bestAngle is a copy of one of these values.
    if (angle != bestAngle) continue;
    const Vec2 off = c->achievementData->pos - here;
    const double dist = std::sqrt(double(off.x) * off.x + double(off.y) * off.y);
    if (dist > 1000) continue;
    if (dist <= bestDist) {
      bestDist = dist;
      best = c;
    }
  }
  if (!best) return;
  if (focused->hasFocus()) focused->releaseFocus();
  // Cleared by hand as well, since a card outside a UI tree has no focus to release and so reports
  // no loss.
  currentFocused = nullptr;
  focusCard(best);
}

void AchievementsPanel::unhandledInput(const engine::InputEvent& e) {
  if (!isVisibleInTree() || !cardsDone || e.type != engine::InputEventType::Action || !e.pressed) return;
  Vec2 dir;
  if (e.action == "LEFT" || e.action == "R_JOY_L") dir = {-1, 0};
  else if (e.action == "RIGHT" || e.action == "R_JOY_R") dir = {1, 0};
  else if (e.action == "UP" || e.action == "R_JOY_T") dir = {0, -1};
  else if (e.action == "DOWN" || e.action == "R_JOY_B") dir = {0, 1};
  else return;
  navigate(dir);
}

}  // namespace game
