#pragma once
// A sign in the world built from a Display record: a panel holding texts, pictures and
// empty boxes in a row, a column or at the panel's origin. A sign of its own fades in
// while the local player is within about 110 pixels and fades out when the player walks
// away; a machine's sign is shown and hidden by its machine. Each showing plays the
// record's sound and types the texts in over their appear times.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/CanvasItem.h"
#include "engine/core/Signal.h"
#include "engine/ui/Button.h"
#include "game/machines/Prompt.h"
#include "game/session/Entity.h"

namespace engine {
class Label;
}

namespace game {

class Globals;
struct DisplayData;
struct displayElementData;

class Display : public engine::Node2D, public Entity {
 public:
  static constexpr double NEAR_SQUARED = 12000;  // about 109.5 pixels
  static constexpr double FADE_SECONDS = 0.3;
  static constexpr engine::Vec2 ACCEPT_SIZE{44, 12};

  Display(Globals& globals, std::function<void(const std::string&, engine::Vec2)> playSound = {});

  bool isFromMachine = false;
  engine::Signal<> onShow;

  void setData(Record* record, bool placedInWorld, int wantedOid = -1) override;
  void setVisible(bool value);
  void show();
  // Shows the accept button under the elements; pressing it (or its prompt's action) calls
  // `call` while `node` still exists.
  void showAcceptButton(engine::Node* node, std::function<void()> call);
  // The button, for the machine that refreshes its look; hidden until asked for.
  engine::Button* acceptButton = nullptr;
  // Bindings for the accept button's prompt.
  void setPromptContext(PromptContext ctx);
  Prompt* acceptPrompt() const { return m_acceptPrompt; }
  // Opacity now, 0 to 1.
  float opacity() const { return m_opacity; }
  bool fading() const { return m_fade != 0; }
  bool shown() const { return isVisible(); }
  // The made elements, in record order, with the text reveal of text elements.
  struct Element {
    engine::Node* node = nullptr;
    const displayElementData* record = nullptr;
    double reveal = 1;  // share of the text shown
  };
  const std::vector<Element>& elements() const { return m_elements; }
  engine::Vec2 panelSize() const { return m_size; }

  void process(double delta) override;
  void draw(engine::Canvas& canvas) override;

 private:
  const DisplayData* record() const;

  Globals& m_globals;
  std::function<void(const std::string&, engine::Vec2)> m_playSound;
  std::vector<Element> m_elements;
  engine::Vec2 m_size{70, 32};
  float m_opacity = 0;
  int m_fade = 0;  // +1 fading in, -1 fading out
  double m_revealTime = 0;
  Prompt* m_acceptPrompt = nullptr;
  engine::Ref<engine::Node> m_acceptNode;
  std::function<void()> m_accept;
};

}  // namespace game
