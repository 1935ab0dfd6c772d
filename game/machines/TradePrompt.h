#pragma once
// The small recipe of one trade: up to three inputs (icon, count still needed, a badge
// with what drones delivered), the fill that grows while INTERACT is held, the output
// (icon, count) and the action's glyph, or in the resources-only form the inputs and a
// name. Each count is white when the local player can afford it and red when not.
// Machines show it over their body while a player stands in them; the build panels and
// the placement preview show the resources-only form.
#include <array>
#include <functional>
#include <string>

#include "engine/ui/BoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/TextureRect.h"
#include "game/machines/Prompt.h"

namespace game {

class PlayerStateComp;
struct TradeData;

struct TradePromptContext {
  PromptContext prompts;
  // The local player's state, or null while there is none.
  std::function<PlayerStateComp*()> localState;
};

class TradePrompt : public engine::PanelContainer {
 public:
  static constexpr engine::Color AFFORD{1, 1, 1, 1};
  static constexpr engine::Color CANNOT_AFFORD{234 / 255.f, 50 / 255.f, 60 / 255.f, 1};  // "ffea323c"

  explicit TradePrompt(TradePromptContext ctx = {}, std::string name = "Prompt");

  TradeData* data = nullptr;
  std::string ActionName = "INTERACT";
  engine::TextureRegion actionTextureNormal, actionTexturePressed;
  int storedCount = 0;
  int maxStoredCount = -1;
  std::array<int, 3> storedCounts{0, 0, 0};

  // Finds the parts again (they are made with the prompt, so this only makes sure of the
  // connections to the player and the settings).
  void init();
  void setData(TradeData* trade, bool inputOnly = false);
  void setDataResourcesOnly(TradeData* trade, const std::string& text);
  // Visible only with a trade; refreshes on becoming visible.
  void setVisible(bool value);
  void updateVisuals();
  void updateActionVisuals();
  void interact(bool value, double fillRatio);
  void updateStoredCount(int stored);
  void updateStored(const std::array<int, 3>& counts);

  void enterTree() override;

  // --- parts
  engine::TextureRect* inRes(int i) const { return m_inRes[size_t(i)]; }
  engine::Label* inc(int i) const { return m_inc[size_t(i)]; }
  engine::Label* storec(int i) const { return m_storec[size_t(i)]; }
  engine::Label* separator() const { return m_separator; }
  engine::Label* separator2() const { return m_separator2; }
  engine::ProgressBar* operatorBar() const { return m_operator; }
  engine::TextureRect* action() const { return m_action; }
  engine::TextureRect* outRes() const { return m_outRes; }
  engine::Label* outc() const { return m_outc; }
  engine::Label* frontLabel() const { return m_flabel; }

 private:
  void onAddItem();

  TradePromptContext m_ctx;
  engine::Ref<engine::Node> m_listenedPlayer;
  bool m_listensToSettings = false;
  std::array<engine::TextureRect*, 3> m_inRes{};
  std::array<engine::Label*, 3> m_inc{};
  std::array<engine::Label*, 3> m_storec{};
  engine::Label* m_separator = nullptr;
  engine::ProgressBar* m_operator = nullptr;
  engine::TextureRect* m_action = nullptr;
  engine::Label* m_separator2 = nullptr;
  engine::TextureRect* m_outRes = nullptr;
  engine::Label* m_outc = nullptr;
  engine::Label* m_flabel = nullptr;
};

}  // namespace game
