#include "game/app/MenuWiring.h"

#include "engine/app/Window.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/TextEdit.h"
#include "engine/ui/UiRoot.h"
#include "game/app/App.h"
#include "game/content/Collections.h"
#include "game/menu/PauseMenu.h"
#include "game/menu/StartMenu.h"
#include "game/menu/VirtualJoystick.h"
#include "game/online/SteamService.h"
#include "game/session/GameInstance.h"
#include "game/session/GameRoot.h"
#include "game/session/Globals.h"
#include "game/session/MenuScene.h"
#include "game/session/Persist.h"
#include "game/session/Settings.h"
#include "game/session/Visibility.h"
#include "game/world/SkyBackground.h"
#include "game/world/TileMaps.h"

namespace game {

MenuContext menuContext(App& app) {
  MenuContext c{app.globals(), app.gameInstance(), app.settings(), app.persist()};
  SteamService* steam = &app.steam();
  c.achieved = [steam](std::string_view a) {
    const engine::Json* v = engine::json::find(steam->achievements, a);
    return v && v->is_boolean() && v->get<bool>();
  };
  c.steamAvailable = false;  // this build has no Steam client
  c.quit = [&app] { app.tree().quit(0); };
  c.grabScreen = [&app]() -> std::optional<engine::Image> {
    Globals& g = app.globals();
    if (!g.services.captureScreen) return std::nullopt;
    const std::string path = engine::files::join(g.services.userDataDir, "feedback_frame.png");
    if (!g.services.captureScreen(path)) return std::nullopt;
    engine::Image img = engine::Image::load(path);
    if (img.empty()) return std::nullopt;
    return img;
  };
  // Run from the source tree (its res/): the developer's extras show.
  const std::string srcRes = engine::files::join(KORVAN_SOURCE_DIR, "res");
  c.developmentBuild = app.options().resDir == srcRes || app.options().resDir == srcRes + "/";
  return c;
}

namespace {

// The start menu's screen layer.
class StartMenuLayer : public engine::CanvasLayer {
 public:
  explicit StartMenuLayer(MenuContext ctx) : engine::CanvasLayer("StartMenuLayer", 5) {
    menu = makeChild<StartMenu>(std::move(ctx));
  }
  StartMenu* menu;
};

// The two touch sticks: movement and the jetpack on the left, aiming on the right.
class TouchControls : public engine::CanvasLayer {
 public:
  explicit TouchControls(App& app) : engine::CanvasLayer("TouchControls", 11) {
    Settings& s = app.settings();
    Globals& g = app.globals();
    VirtualJoystick::Hooks h;
    h.feed = [&s](const engine::InputEvent& e) {
      if (s.injectEvent) s.injectEvent(e);
      else s.feedInput(e);
    };
    // Entry 1 of the touch buttons' actions is "SECONDARY".
    h.secondaryPressed = [&s] { return s.my_actions.size() > 1 && s.my_actions[1].pressed; };
    h.setSecondary = [&s](bool on) { s.injectMyAction(1, on); };
    h.jetpackArea = [&g]() -> std::optional<engine::Rect2> {
      if (auto* c = dynamic_cast<engine::Control*>(g.jetpack_control.get())) return c->screenRect();
      return std::nullopt;
    };
    h.touchScreen = engine::Window::hasTouchScreen();
    auto* left = makeChild<VirtualJoystick>("joy_L", h);
    left->setAnchors(0, 0.4f, 0.4f, 1);
    left->action_left = "LEFT";
    left->action_right = "RIGHT";
    left->action_up = "SECONDARY";
    left->action_down = "DOWN";
    auto* right = makeChild<VirtualJoystick>("joy_R", h);
    right->setAnchors(0.6f, 0.4f, 1, 1);
    right->action_left = "R_JOY_L";
    right->action_right = "R_JOY_R";
    right->action_up = "R_JOY_T";
    right->action_down = "R_JOY_B";
    for (VirtualJoystick* j : {left, right}) {
      j->basePosition = {60, 60};
      j->baseSize = {64, 64};
    }
    m_sticks = {left, right};
    // The touch-buttons setting decides, also on screens without touch.
    s.data.onSettingChanged.connect(this, [this](const std::string& name, const engine::Json& v) {
      if (name != "virt_buttons") return;
      const bool on = engine::json::as<bool>(v).value_or(true);
      for (VirtualJoystick* j : m_sticks) j->setVisible(on && m_touch);
    });
    m_touch = h.touchScreen;
  }

 private:
  std::vector<VirtualJoystick*> m_sticks;
  bool m_touch = false;
};

// The backdrop world: the sky and a world that regenerates with the menu's seed. Leaving a
// game reloads every record right after the menu scene is built, so the world that
// reads them is built one frame later, from the reloaded content, and shows the seed the
// menu chose meanwhile.
class MenuBackdrop : public engine::Node {
 public:
  explicit MenuBackdrop(App& app) : engine::Node("Backdrop"), m_app(app) {}
  void ready() override {
    m_app.gameInstance().onRegenerate.connect(this, [this](int64_t seed, Record*) { m_seed = seed; });
    m_app.tree().callDeferred(this, [this] { build(); });
  }

 private:
  void build() {
    Node* scene = parent();
    if (!scene) return;
    Globals& g = m_app.globals();
    GameInstance& gi = m_app.gameInstance();
    scene->addChild(std::make_unique<SkyBackground>(SkyBackground::Deps{
        g, SkyBackground::picturesFrom(m_app.collections()),
        [app = &m_app](engine::Color c) { if (engine::Window* w = app->window()) w->setClearColor(c); },
        &m_app.settings().mediaCaptureData}));
    scene->addChild(std::make_unique<TileMaps>(TileMaps::Deps{g, m_app.visibility(), &m_app.collections(), &m_app.tileSets(), &gi}));
    // Behind the menu's screens.
    for (const char* n : {"ParallaxBackground", "Tilemaps"})
      if (Node* c = scene->findChild(n)) scene->moveChild(c, 1);
    if (m_seed) gi.regenerateBackground(*m_seed);
  }
  App& m_app;
  std::optional<int64_t> m_seed;
};

}  // namespace

void wireMenus(App& app) {
  engine::SceneTree& tree = app.tree();
  // Typing a name or a seed does not pan the menu camera.
  app.globals().services.textFieldHasFocus = [&app] {
    engine::Control* f = app.uiRoot() ? app.uiRoot()->focusOwner() : nullptr;
    return dynamic_cast<engine::LineEdit*>(f) || dynamic_cast<engine::TextEdit*>(f);
  };
  tree.registerScene("menu", [&app] {
    auto scene = std::make_unique<MenuScene>(app.globals(), app.gameInstance());
    scene->makeChild<MenuBackdrop>(app);
    scene->makeChild<StartMenuLayer>(menuContext(app));
    return scene;
  });
  app.scenes().gameSceneParts.push_back([&app](GameRoot& root) {
    root.makeChild<PauseMenu>(menuContext(app));
    root.makeChild<TouchControls>(app);
  });
}


}  // namespace game
