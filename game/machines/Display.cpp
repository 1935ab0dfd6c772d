/*
 * Lays out a sign's elements from its record and animates its fading and typed texts. setData
 * builds the nodes, setVisible starts a fade, and process advances both reveal and fade each frame
 * before writing the opacity to the node. A sign of its own gets its setVisible calls from
 * process, by the player's distance; for a machine's sign that step is skipped.
 */
#include "game/machines/Display.h"

#include <algorithm>

#include "engine/render/Canvas.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Label.h"
#include "game/content/DisplayData.h"
#include "game/content/ImageData.h"
#include "game/content/SoundData.h"
#include "game/session/Globals.h"

namespace game {

using engine::Vec2;

Display::Display(Globals& globals, std::function<void(const std::string&, Vec2)> playSound)
    : engine::Node2D("Display"), m_globals(globals), m_playSound(std::move(playSound)) {
  setZIndex(-2);
  acceptButton = makeChild<engine::Button>("AcceptButton", "HUD_ACCEPT");
  acceptButton->setSize({ACCEPT_SIZE.x, ACCEPT_SIZE.y});
  acceptButton->hide();
  acceptButton->onPressed.connect(this, [this] {
    // The call is made only while the node it was registered with still exists, as it may refer to
    // that node.
    if (m_accept && m_acceptNode.get()) m_accept();
  });
  m_acceptPrompt = acceptButton->makeChild<Prompt>(PromptContext{}, "ui_accept", "Prompt");
  m_acceptPrompt->setPosition({ACCEPT_SIZE.x - 2, -4});
  m_acceptPrompt->onJustPressed.connect(this, [this] {
    // Goes through the button's own press, so the key and the mouse share one path, and a hidden
    // or disabled button ignores the key.
    if (acceptButton->isVisibleInTree() && !acceptButton->isDisabled()) acceptButton->press();
  });
}

void Display::setPromptContext(PromptContext ctx) { m_acceptPrompt->setContext(ctx); }

void Display::showAcceptButton(engine::Node* node, std::function<void()> call) {
  m_acceptNode = node;
  m_accept = std::move(call);
  acceptButton->show();
  m_acceptPrompt->updateActionVisuals();
}

const DisplayData* Display::record() const { return dynamic_cast<const DisplayData*>(data); }

void Display::setData(Record* rec, bool placedInWorld, int wantedOid) {
  data = rec;
  inWorld = placedInWorld;
  const DisplayData* d = record();
  // A record of another type is stored, but the panel and its elements are left as they were.
  if (!d) return;
  m_size = Vec2{std::max(0.f, d->min_size.x), std::max(0.f, d->min_size.y)};
  acceptButton->hide();
  // Under the panel, centred.
  acceptButton->setPosition(Vec2{-ACCEPT_SIZE.x / 2, m_size.y / 2 + 2});
  const bool row = d->alignment == "Horizontal", column = d->alignment == "Vertical";
  // Elements are laid out from the panel's top-left corner, centred on the display.
  const Vec2 corner = m_size * -0.5f;
  // In a row on a panel 70 wide, the first element starts at x = -35 + 2 = -33; if it is 20 wide,
  // the next one starts at -33 + 20 + 2 = -11.
  Vec2 at = corner + Vec2{2, 2};
  for (const displayElementData& e : d->display_elements) {
    std::unique_ptr<engine::Node2D> made;
    Vec2 size;
    switch (e.kind()) {
      case displayElementData::Kind::Image: {
        auto s = std::make_unique<engine::Sprite>("DisplaySprite");
        e.image.data->applySprite(s.get());
        // The layout positions are top-left corners, so the sprite must not be centred on them.
        s->setCentered(false);
        const auto sz = e.image.data->getSpriteSize();
        size = Vec2{float(sz.x), float(sz.y)};
        made = std::move(s);
        break;
      }
      case displayElementData::Kind::Text: {
        auto holder = std::make_unique<engine::Node2D>("DisplayText");
        auto label = std::make_unique<engine::Label>("Label", e.text);
        label->setFontSize(8);
        // The width is estimated at 5 pixels per byte of text, not measured: 12 plain letters take
        // 60 unless the record's minimum is larger.
        size = Vec2{std::max(e.min_size.x, float(e.text.size()) * 5.f), std::max(e.min_size.y, 10.f)};
        label->setSize(size);
        holder->addChild(std::move(label));
        made = std::move(holder);
        break;
      }
      case displayElementData::Kind::Box:
        made = std::make_unique<engine::Node2D>("DisplayBox");
        // A box draws nothing itself and just takes up room in the row or column.
        size = e.min_size;
        break;
      case displayElementData::Kind::None:
        continue;
    }
    made->setPosition(row || column ? at : corner);
    if (row) at.x += size.x + 2;
    if (column) at.y += size.y + 2;
    Element el;
    // Points into the record's own list, so the record has to outlive the sign and keep that list
    // unchanged.
    el.record = &e;
    el.node = addChild(std::move(made));
    m_elements.push_back(el);
  }
  if (placedInWorld) {
    // The base call hides the sign at once; the class's own setVisible would only start a fade.
    engine::Node2D::setVisible(false);
    Entity::setData(rec, true, wantedOid);
  }
}

void Display::show() {
  engine::Node2D::setVisible(true);
  const DisplayData* d = record();
  if (d && d->sound.data && m_playSound) m_playSound(d->sound.data->pan, globalPosition());
  m_revealTime = 0;
  // Typed texts start again from nothing at every showing, all timed by the one m_revealTime.
  for (Element& e : m_elements)
    if (e.record->typesIn()) {
      e.reveal = 0;
      if (auto* l = dynamic_cast<engine::Label*>(e.node->children().empty() ? nullptr : e.node->children()[0].get()))
        l->setVisibleRatio(0);
    }
  onShow.emit();
}

// Only starts a fade; process carries it out. A node that is fading out still counts as visible,
// so a request to show it is dropped until it is hidden; a sign of its own asks again every frame.
// A hide request during a fade-in is dropped for such a sign, but turns a machine's sign round at
// once.
void Display::setVisible(bool value) {
  if (value) {
    if (isVisible() || (m_fade != 0 && !isFromMachine)) return;
    show();
    m_opacity = 0;
    m_fade = 1;
  } else {
    if (!isVisible() || (m_fade != 0 && !isFromMachine)) return;
    m_fade = -1;
  }
}

void Display::process(double delta) {
  if (!isFromMachine) {
    if (engine::Node2D* p = m_globals.localPlayer.get()) {
      const Vec2 d = p->globalPosition() - globalPosition();
      // Compares squares and so needs no root: at 100 pixels 10000 is near, at 110 pixels 12100 is
      // not.
      setVisible(double(d.x) * d.x + double(d.y) * d.y < NEAR_SQUARED);
    }
  }
  // Worked out before the fade below, which needs to know whether a text is still being typed.
  bool revealing = false;
  if (isVisible()) {
    m_revealTime += delta;
    for (Element& e : m_elements)
      if (e.record->typesIn() && e.reveal < 1) {
        // With an appear time of 2 seconds, a quarter of the text shows after half a second.
        e.reveal = std::min(1.0, m_revealTime / e.record->appear_time);
        if (auto* l = dynamic_cast<engine::Label*>(e.node->children().empty() ? nullptr : e.node->children()[0].get()))
          l->setVisibleRatio(float(e.reveal));
        revealing = revealing || e.reveal < 1;
      }
  }
  if (m_fade == 1) {
    m_opacity = std::min(1.f, m_opacity + float(delta / FADE_SECONDS));
    // A sign of its own finishes its reveal before it may fade out.
    if (m_opacity >= 1 && (!revealing || isFromMachine)) m_fade = 0;
  } else if (m_fade == -1) {
    m_opacity = std::max(0.f, m_opacity - float(delta / FADE_SECONDS));
    if (m_opacity <= 0) {
      m_fade = 0;
      // The node is hidden only once it is fully transparent, and through the base class, as this
      // class's setVisible would begin another fade.
      engine::Node2D::setVisible(false);
    }
  }
  setModulate(engine::Color{1, 1, 1, m_opacity});
}

void Display::draw(engine::Canvas& canvas) {
  // Centred on the node's origin, matching the corner from which setData places the elements.
  const engine::Rect2 r{m_size * -0.5f, m_size};
  canvas.fillRect(r, engine::Color{0.08f, 0.09f, 0.12f, 0.85f});
  canvas.drawRect(r, engine::Color{0.55f, 0.62f, 0.7f, 1});
}

}  // namespace game
