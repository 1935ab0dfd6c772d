/*
 * Fills one row with either a translated text and an optional picture, or a run of icon-and-value
 * stats. The text and texture setters reuse the nodes made in the constructor, while add_stat
 * hides those and appends a new box per known stat.
 */
#include "game/hud/InfoLine.h"

#include "game/content/stateData.h"
#include "game/hud/HudContext.h"
#include "game/hud/HudNodes.h"

namespace game {

InfoLine::InfoLine(const HudContext& ctx) : engine::HBox("InfoLine"), m_ctx(ctx) {
  setSeparation(2);
  setCustomMinimumSize({0, 13});
  setMouseFilter(engine::MouseFilter::Ignore);
  m_picture = makeChild<engine::TextureRect>("Picture");
  m_picture->setStretchMode(engine::StretchMode::KeepAspectCentered);
  m_picture->setCustomMinimumSize({10, 10});
  m_picture->setMouseFilter(engine::MouseFilter::Ignore);
  m_picture->hide();
  m_label = makeChild<engine::Label>("FLabel");
  // Texts pass through m_ctx.tr before they get here, so the label must not translate them again.
  m_label->setTranslate(false);
  m_prompt = makeChild<engine::Label>("Prompt");
  m_prompt->setTranslate(false);
  m_prompt->hide();
}

// Record titles and descriptions are their own translation keys; a text no table has stands
// as it is.
void InfoLine::set_title(const std::string& text) { m_label->setText(m_ctx.tr(text)); }

void InfoLine::set_description(const std::string& text) {
  m_label->setText(m_ctx.tr(text));
  m_label->setColor(desription_color);
  // Call set_texture after this, not before, for a picture to stay visible.
  m_picture->hide();
}

void InfoLine::set_texture(const engine::TextureRegion& texture) {
  m_picture->setTexture(texture);
  m_picture->setVisible(bool(texture));
}

void InfoLine::add_stat(const std::string& stat_name, double value) {
  // Hidden before the lookup, so an unknown stat name still clears the text and picture but adds
  // no box.
  m_picture->hide();
  m_label->hide();
  auto* stat = m_ctx.find<stateData>(stat_name);
  if (!stat) return;
  auto* box = makeChild<engine::HBox>("Stat_" + stat_name);
  box->setSeparation(1);
  box->setMouseFilter(engine::MouseFilter::Ignore);
  auto* icon = box->makeChild<engine::TextureRect>("Icon", stat->icon_atlas);
  icon->setStretchMode(engine::StretchMode::KeepCentered);
  icon->setCustomMinimumSize({8, 8});
  icon->setMouseFilter(engine::MouseFilter::Ignore);
  auto* v = box->makeChild<engine::Label>("Value", hud::plainNumber(value));
  v->setTranslate(false);
  // A negative value shows the icon alone: 3.0 gives "3", 2.5 gives "2.5", and -1 hides the number
  // and records an empty text in stats.
  v->setVisible(value >= 0);
  stats.emplace_back(stat_name, value >= 0 ? v->text() : std::string());
}

}  // namespace game
