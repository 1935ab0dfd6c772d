/*
 * Lays four pages under one tab bar and connects them to the shared settings record. An edit in
 * either inspector goes through onPropertyChanged into the record, and the record's
 * onSettingChanged brings values back to whichever inspector shows them. onTabChanged makes one
 * page visible and hides the rest. The constructor's order matters: widgets first, then the
 * signals, then the content and the first tab.
 */
#include "game/menu/SettingsPanel.h"

#include "engine/ui/BoxContainer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CardContainer.h"
#include "engine/ui/Inspector.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/TabBar.h"
#include "game/menu/ControlsPanel.h"
#include "game/menu/MenuLook.h"
#include "game/player/Player.h"
#include "game/session/GameInstance.h"
#include "game/session/Globals.h"
#include "game/session/Settings.h"

namespace game {

using namespace engine;

// Keeps a reference to the context, not a copy, so the owner's context must outlive the panel;
// both menus pass their own member and own the panel as a child.
SettingsPanel::SettingsPanel(MenuContext& ctx) : PanelContainer("SettingsPanel"), m_ctx(ctx) {
  setStyle(StyleBox::flat({0.07f, 0.08f, 0.11f, 0.95f}, {0.78f, 0.55f, 0.2f, 1}, 1, 6));
  // As large as the screen allows: the lists are long.
  setAnchorsPreset(AnchorPreset::FullRect, 6);
  auto* box = makeChild<VBox>("VBox");
  box->setSeparation(4);
  tabs = box->makeChild<TabBar>("TabContainer");
  // Tabs by name, captioned by their translation key.
  const std::pair<const char*, const char*> tabNames[] = {
      {"General", "GENERAL"}, {"Graphics", "GRAPHICS"}, {"Controls", "CONTROLS"}, {"Languages", "LANGUAGES"}};
  for (const auto& [name, key] : tabNames)
    if (Card* c = tabs->addTab(name)) c->setText(key);

  generalPanel = box->makeChild<VBox>("GeneralPanel");
  generalPanel->setSizeFlagsV(SizeExpandFill);
  auto* buttons = generalPanel->makeChild<HBox>("Buttons");
  buttons->setSeparation(3);
  resetSteamButton = menulook::button(buttons, "ResetSteamButton", "RESET_STEAM");
  manualSaveButton = menulook::button(buttons, "ManualSaveButton", "MANUAL_SAVE");
  resetEquipmentButton = menulook::button(buttons, "ResetEquipmentButton", "RESET_EQUIPMENT");
  respawnButton = menulook::button(buttons, "RespawnButton", "RESPAWN");
  generalInspector = generalPanel->makeChild<Inspector>("Inspector");
  generalInspector->setSizeFlagsV(SizeExpandFill);
  generalInspector->setLabelWidth(150);
  generalInspector->setTranslateNames(true);
  graphicsPanel = box->makeChild<Inspector>("GraphicsPanel");
  graphicsPanel->setSizeFlagsV(SizeExpandFill);
  graphicsPanel->setLabelWidth(150);
  graphicsPanel->setTranslateNames(true);
  controlsPanel = box->makeChild<ControlsPanel>(ctx.settings);
  controlsPanel->setSizeFlagsV(SizeExpandFill);
  auto* langScroll = box->makeChild<ScrollContainer>("LanguagesPanel");
  langScroll->setSizeFlagsV(SizeExpandFill);
  languagesPanel = langScroll;
  languageButtons = langScroll->makeChild<CardContainer>("Buttons", CardLayout::Column);
  languageButtons->setSeparation(2);
  back = menulook::button(box, "Back", "BACK", 80);
  back->setSizeFlagsH(SizeShrinkCenter);

  back->onPressed.connect(this, [this] { onBack.emit(); });
  generalInspector->onPropertyChanged.connect(
      this, [this](const std::string& p, const Json& o, const Json& n) { onPropertyChanged(p, o, n); });
  graphicsPanel->onPropertyChanged.connect(
      this, [this](const std::string& p, const Json& o, const Json& n) { onPropertyChanged(p, o, n); });
  tabs->onTabChanged.connect(this, [this](const std::string& name, const Json&) { onTabChanged(name); });
  resetSteamButton->onPressed.connect(this, [this] { resetSteamPressed(); });
  manualSaveButton->onPressed.connect(this, [this] { manualSavePressed(); });
  resetEquipmentButton->onPressed.connect(this, [this] { resetEquipmentPressed(); });
  respawnButton->onPressed.connect(this, [this] { respawnPressed(); });
  // The method name is the one resetSteamPressed hands to the dialog. Without a resetAchievements
  // callback the confirmation does nothing.
  defineDialogMethod("resetConfirmed", [this](const Json&) {
    if (m_ctx.resetAchievements) m_ctx.resetAchievements();
  });
  // A value changed elsewhere (the language buttons, the full-screen key) shows here too.
  ctx.settings.data.onSettingChanged.connect(this, [this](const std::string& name, const Json& v) {
    // Each setting belongs to at most a few editors, so an inspector without an editor for the
    // name is skipped.
    if (generalInspector->editorFor(name)) generalInspector->setValue(name, v);
    if (graphicsPanel->editorFor(name)) graphicsPanel->setValue(name, v);
  });

  refreshInspectors();
  // Selected after onTabChanged is connected, so that the handler can hide the other three pages.
  tabs->selectTab(0);
  generateLanguageButtons();
  // Connected only after the buttons exist, so building the list cannot reach onLanguageChanged.
  languageButtons->onTabChanged.connect(this, [this](const std::string& name, const Json&) { onLanguageChanged(name); });
}

// The description is a flat list in which a heading stands before its fields. A heading is held
// back in `pending` and written only when a wanted field follows, so no empty heading appears. For
// "audio", the list [heading A, graphics field, heading B, audio field 1, audio field 2] gives
// [heading B, audio field 1, audio field 2]: B replaces the unused A.
Json SettingsPanel::describeGroups(const Json& description, const std::vector<std::string>& groups) {
  Json out = Json::array();
  Json pending;
  for (const Json& f : description) {
    if (json::get(f, "kind", "") == "group") {
      pending = f;
      continue;
    }
    const std::string g = json::get(json::object(f, "hint"), "group", "");
    if (std::find(groups.begin(), groups.end(), g) == groups.end()) continue;
    if (!pending.is_null()) {
      out.push_back(pending);
      pending = nullptr;
    }
    out.push_back(f);
  }
  return out;
}

// Both inspectors get the full set of values; the filtered descriptions alone decide which fields
// each one is given to show.
void SettingsPanel::refreshInspectors() {
  SettingsData& data = m_ctx.settings.data;
  const Json desc = data.describe();
  const Json values = data.toJson();
  generalInspector->setObject(describeGroups(desc, {"audio", "general"}), values);
  graphicsPanel->setObject(describeGroups(desc, {"graphics"}), values);
}

void SettingsPanel::grabFocusBack() { back->grabFocus(); }

void SettingsPanel::onPropertyChanged(const std::string& propName, const Json&, const Json& newValue) {
  m_ctx.settings.data.setValue(propName, newValue);
}

void SettingsPanel::onTabChanged(const std::string& name) {
  generalPanel->setVisible(name == "General");
  graphicsPanel->setVisible(name == "Graphics");
  controlsPanel->setVisible(name == "Controls");
  languagesPanel->setVisible(name == "Languages");
  // The focus goes to Back, which lies outside the pages, so it does not stay on a control of a
  // page that has just been hidden.
  back->grabFocus();
}

void SettingsPanel::generateLanguageButtons() {
  languageButtons->clear();
  for (const auto& [label, code] : Settings::languages()) {
    // The label serves as data, name and caption at once; onLanguageChanged uses it to find the
    // language code again.
    Card* c = languageButtons->add(Json(label), label, label);
    if (c) {
      c->setTranslate(false);
      c->setCustomMinimumSize({120, 14});
    }
  }
}

// The card only carries the label, so the code is looked up in the same table the buttons were
// built from. A label that is not in the table changes nothing.
void SettingsPanel::onLanguageChanged(const std::string& name) {
  for (const auto& [label, code] : Settings::languages())
    if (label == name) m_ctx.settings.set_language(code);
}

void SettingsPanel::resetSteamPressed() {
  m_ctx.gameInstance.showConfirmDialog("Do you really want to irreversibly reset your Steam stats and achievements?", this,
                                       "resetConfirmed");
}

void SettingsPanel::process(double delta) {
  engine::PanelContainer::process(delta);
  const bool inGame = m_ctx.globals.localPlayer.get() != nullptr;
  // isDisabled() equal to inGame means the button is in the wrong state: disabled during a game or
  // enabled without one. Only then is it switched, so frames without a change do not touch the
  // buttons.
  for (engine::Button* b : {manualSaveButton, resetEquipmentButton, respawnButton})
    if (b->isDisabled() == inGame) b->setDisabled(!inGame);
}

void SettingsPanel::manualSavePressed() { m_ctx.gameInstance.saveGame(); }

void SettingsPanel::resetEquipmentPressed() {
  // Without a local player, or with one that is not a Player, the cast gives null and the press
  // does nothing.
  if (auto* p = dynamic_cast<Player*>(m_ctx.globals.localPlayer.get())) p->resetEquipment();
}

void SettingsPanel::respawnPressed() {
  if (auto* p = dynamic_cast<Player*>(m_ctx.globals.localPlayer.get())) p->respawn();
}

}  // namespace game
