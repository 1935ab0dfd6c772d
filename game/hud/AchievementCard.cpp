/*
 * Builds an achievement card from child controls and keeps its border, tint and opacity in step
 * with its state. init() fills it from a record, setLocked() and accept() change its state, and
 * the mouse and focus handlers swap the border and pass the event on through onHover and onFocus.
 * The colours set along the way are read back in drawControl(), which paints the background and
 * the border. A border with alpha 0 means that none is drawn.
 */
#include "game/hud/AchievementCard.h"

#include <algorithm>

#include "engine/render/Canvas.h"
#include "engine/ui/Theme.h"
#include "engine/ui/ColorRect.h"
#include "game/content/AchievementData.h"
#include "game/hud/MessageLabel.h"

namespace game {

AchievementCard::AchievementCard(const HudContext& ctx) : engine::Control("AchievementCard"), m_ctx(ctx) {
  setSize(SIZE);
  setCustomMinimumSize(SIZE);
  setFocusMode(engine::FocusMode::All);
  // The icon takes the top 32 rows and the name the 16 below it: two lines of the HUD's
  // pixel font, inside the card and clear of the icon.
  m_vertical = makeChild<engine::Control>("Vertical");
  m_vertical->setRect({{}, SIZE});
  // The inner controls ignore the mouse so that hovering reaches the card as a whole.
  m_vertical->setMouseFilter(engine::MouseFilter::Ignore);
  m_icon = m_vertical->makeChild<engine::TextureRect>("Icon");
  m_icon->setStretchMode(engine::StretchMode::KeepAspectCentered);
  m_icon->setMouseFilter(engine::MouseFilter::Ignore);
  m_icon->setRect({{}, {SIZE.x, ICON_ROWS}});
  m_label = m_vertical->makeChild<engine::Label>("Label");
  m_label->setTranslate(false);
  m_label->setAlign(engine::HAlign::Center, engine::VAlign::Center);
  m_label->setAutowrap(true);
  m_label->setRect({{0, ICON_ROWS}, {SIZE.x, SIZE.y - ICON_ROWS}});
  m_lock = makeChild<engine::TextureRect>("Lock", ctx.image("lock"));
  m_lock->setStretchMode(engine::StretchMode::KeepCentered);
  m_lock->setRect({{16, 16}, {16, 16}});
  m_lock->setMouseFilter(engine::MouseFilter::Ignore);
  m_lock->hide();
  m_completed = makeChild<engine::ColorRect>("Completed", engine::Color{0.3f, 0.9f, 0.3f, 1});
  m_completed->setRect({{40, 2}, {6, 6}});
  m_completed->hide();
  onMouseEntered.connect(this, [this] {
    border = hoveredColor;
    onHover.emit(true, achievementData);
  });
  onMouseExited.connect(this, [this] {
    // A card with focus keeps its highlight and its description when the mouse leaves; losing
    // focus clears the border later.
    if (hasFocus()) return;
    fallbackBorder();
    onHover.emit(false, achievementData);
  });
  onFocusEntered.connect(this, [this] {
    border = hoveredColor;
    onFocus.emit(true, achievementData, position());
  });
  onFocusExited.connect(this, [this] {
    fallbackBorder();
    onFocus.emit(false, achievementData, position());
  });
}

bool AchievementCard::unannounced(const AchievementData& a) {
  return a.category == "main" && a.name != "landing" && !a.task.data;
}

void AchievementCard::init(AchievementData* a) {
  achievementData = a;
  if (!a) return;
  taskData = a->task.data;
  const float iconHeight = a->icon.x > -1 ? 32.f : 16.f;
  // Centres the icon in its 32 rows: one 16 high starts at (32 - 16) / 2 = 8, one 32 high at 0.
  m_icon->setRect({{0, (ICON_ROWS - iconHeight) / 2}, {SIZE.x, iconHeight}});
  m_completed->setVisible(a->isCompleted);
  border = nextColor;
  border.a = a->isCompleted ? 0 : 1;
  if (a->texture) m_icon->setTexture(a->texture);
  std::string title = a->name;
  for (char& c : title)
    if (c == '_') c = ' ';
  m_label->setText(unannounced(*a) ? "TBA" : title);
  tint = a->color;
  fitLabel();
}

// Fits the label again, because init() may run before a theme can be reached, and fitLabel() then
// does nothing.
void AchievementCard::enterTree() {
  engine::Control::enterTree();
  fitLabel();
}

void AchievementCard::fitLabel() {
  // Record names are Latin; the pixel font keeps two lines of them within the card in every
  // language (the theme's face of Cyrillic and Japanese is too tall). Other scripts keep the
  // face they inherit.
  engine::Theme* th = theme();
  if (!th) return;
  const std::string& t = m_label->text();
  // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there and
  // pass for ASCII.
  const bool ascii = std::all_of(t.begin(), t.end(), [](char c) { return static_cast<unsigned char>(c) < 128; });
  m_label->setFontOverride(ascii ? th->hudFontPath() : std::string(), ascii ? LABEL_FONT_SIZE : 0);
}

// Picks the border for a card that is neither hovered nor focused. Accepted wins over everything;
// otherwise a locked or completed card gets none.
void AchievementCard::fallbackBorder() {
  if (isAccepted) {
    border = acceptedColor;
    return;
  }
  border = nextColor;
  border.a = (isLocked || (achievementData && achievementData->isCompleted)) ? 0 : 1;
}

// Fades only the icon and the name, since the lock mark is a sibling of m_vertical and stays fully
// visible. The border is set without regard to isAccepted, so call accept() after this, as the
// panel does.
void AchievementCard::setLocked(bool locked) {
  isLocked = locked;
  m_lock->setVisible(locked);
  engine::Color c = m_vertical->modulate();
  c.a = locked ? 0.25f : 1.f;
  m_vertical->setModulate(c);
  if (locked) tint = (achievementData && unannounced(*achievementData)) ? lockedTintUnannounced : lockedTint;
  else if (achievementData) tint = achievementData->color;
  border = nextColor;
  border.a = (locked || (achievementData && achievementData->isCompleted)) ? 0 : 1;
}

void AchievementCard::accept(bool playAnimation) {
  isAccepted = true;
  border = acceptedColor;
  // A card that was accepted earlier and is only being rebuilt stops here: no note, and its
  // opacity stays as it was.
  if (!playAnimation) return;
  auto* note = makeChild<MessageLabel>("Accepted");
  note->setText("Accepted!");
  note->setCustomMinimumSize({0, 30});
  // The note stays longer for longer text: the 9 characters of "Accepted!" give 3.9 seconds.
  note->ttl = 3 + 0.1 * double(note->text().size());
  note->setPosition({0, -30});
  engine::Color c = m_vertical->modulate();
  c.a = 1;
  m_vertical->setModulate(c);
}

void AchievementCard::drawControl(engine::Canvas& canvas) {
  canvas.fillRect({{}, size()}, {0.12f * tint.r, 0.14f * tint.g, 0.18f * tint.b, 0.9f});
  canvas.fillRect({{1, 1}, size() - engine::Vec2{2, 2}}, {0.25f * tint.r, 0.28f * tint.g, 0.32f * tint.b, 0.9f});
  // The half-pixel inset puts the one-pixel line on pixel centres: on a card 48 wide it runs from
  // 0.5 to 47.5.
  if (border.a > 0) canvas.drawRect({{0.5f, 0.5f}, size() - engine::Vec2{1, 1}}, border);
}

}  // namespace game
