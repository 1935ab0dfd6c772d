// The menus as drawn by the software renderer, against small golden pictures: the title
// screen, the settings panel and the pause panel, each alone over black (the backdrop
// world and the game are hidden, so only the menu's pixels count).
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "MenuApp.h"
#include "engine/render/Canvas.h"
#include "engine/ui/Theme.h"
#include "game/menu/PauseMenu.h"
#include "game/menu/SettingsPanel.h"
#include "game/session/Globals.h"
#include "support/GoldenPicture.h"

using namespace engine;
using namespace game;

namespace {

// Everything of the scene but `keep` stops drawing.
void hideAllBut(Node* scene, Node* keep) {
  for (const auto& c : scene->children()) {
    if (c.get() == keep) continue;
    if (auto* layer = dynamic_cast<CanvasLayer*>(c.get())) layer->setVisible(false);
    else if (auto* item = dynamic_cast<CanvasItem*>(c.get())) item->setVisible(false);
  }
}

void expectGolden(MenuApp& m, const std::string& name) {
  m.step(2);
  const Vec2 size = m.app.tree().viewportSize();
  const int w = int(size.x), h = int(size.y);
  SDL_Surface* got = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(got);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  {
    Canvas canvas(r);
    m.app.tree().render(canvas);
    SDL_RenderFlush(r);
  }
  m.app.theme().releaseTextures();
  SDL_DestroyRenderer(r);
  // Edge pixels of the dim backdrop's blend may round differently between SDL builds.
  testsupport::expectGoldenPicture(got, std::string(KORVAN_FIXTURES) + "/menu/" + name + ".png", 0.005);
}

}  // namespace

TEST(MenuGolden, TitleScreen) {
  MenuApp m;
  m.step(2);
  Node* scene = m.app.tree().currentScene();
  hideAllBut(scene, scene->findChild("StartMenuLayer"));
  m.menu()->versionLabel->setText("Early Access v0.4.1");
  expectGolden(m, "title_screen");
}

TEST(MenuGolden, SettingsPanel) {
  MenuApp m;
  m.step(2);
  Node* scene = m.app.tree().currentScene();
  hideAllBut(scene, scene->findChild("StartMenuLayer"));
  m.menu()->mainSettings->press();
  expectGolden(m, "settings_panel");
}

TEST(MenuGolden, PausePanel) {
  MenuApp m({"listen"});
  // Once the game has started (the start closes the pause layer).
  ASSERT_TRUE(m.until([&] { return m.app.globals().localPlayer.valid(); }));
  Node* scene = m.app.tree().currentScene();
  auto* pause = scene->getNodeAs<PauseMenu>("PauseMenu");
  pause->pauseMenuOpen = true;
  pause->pauseGame(true);
  hideAllBut(scene, pause);
  expectGolden(m, "pause_panel");
}
