// ui-demo: one headless screen of the UI kit written as a PNG, to look at the looks.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/core/CanvasItem.h"
#include "engine/core/SceneTree.h"
#include "engine/render/Canvas.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CardContainer.h"
#include "engine/ui/Inspector.h"
#include "engine/ui/ItemList.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/MarginContainer.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TabContainer.h"
#include "engine/ui/Theme.h"
#include "engine/ui/UiRoot.h"
#include "game/content/SettingsData.h"

using namespace engine;

namespace {

// Lays out a fixed sample screen of UI widgets and saves it as a PNG without opening a window. The
// command creates a software renderer over an in-memory surface, has buildScreen fill a canvas
// layer with a row of three columns, steps the scene tree a few frames, then draws it and writes
// the surface to the file. Node names given during building matter later, because the command
// finds the button to focus by its path.
void buildScreen(Node* layer) {
  auto* margin = layer->makeChild<MarginContainer>("Screen", 6);
  margin->setAnchorsPreset(AnchorPreset::FullRect);
  auto* row = margin->makeChild<HBox>("Row");
  row->setSeparation(6);

  auto* menu = row->makeChild<PanelContainer>("Menu");
  auto* mv = menu->makeChild<VBox>("VBox");
  auto* title = mv->makeChild<Label>("Title", "KORVANSHADE");
  title->setTranslate(false);
  title->setAlign(HAlign::Center);
  // Without a theme the title keeps its default colour.
  if (Theme* th = title->theme()) title->setColor(th->accentColor);
  // Each string is both node name and caption, so rewording "New game" also changes the path that
  // the focus lookup uses.
  for (const char* t : {"New game", "Load game", "Settings"}) {
    auto* b = mv->makeChild<Button>(t, t);
    b->setTranslate(false);
    b->setCustomMinimumSize({100, 18});
  }
  auto* exitB = mv->makeChild<Button>("Exit", "Exit");
  exitB->setTranslate(false);
  exitB->setDisabled(true);
  auto* check = mv->makeChild<CheckBox>("Fullscreen", "Fullscreen");
  check->setTranslate(false);
  check->setPressedNoSignal(true);
  auto* seed = mv->makeChild<LineEdit>("Seed");
  seed->setPlaceholder("Seed");
  auto* bar = mv->makeChild<ProgressBar>("Load");
  bar->setValueNoSignal(62);
  bar->setShowPercentage(true);
  auto* slider = mv->makeChild<Slider>("Volume");
  slider->setValueNoSignal(70);

  auto* tabs = row->makeChild<TabContainer>("Tabs");
  tabs->setSizeFlagsH(SizeExpandFill);
  auto* cardsPage = tabs->makePage<PanelContainer>("Cards");
  auto* cards = cardsPage->makeChild<CardContainer>("Grid", CardLayout::Grid, 3);
  Json entries = Json::array();
  for (const char* n : {"Drill", "Smelter", "Pump", "Drone", "Port", "Lamp"}) entries.push_back(Json{{"name", n}});
  cards->fill(entries, false);
  // The cards exist only once fill has run, so their sizes are set after it.
  for (Card* c : cards->cards()) {
    c->setTranslate(false);
    c->setCustomMinimumSize({44, 30});
  }
  cards->pressAt(1);
  auto* listPage = tabs->makePage<PanelContainer>("List");
  auto* list = listPage->makeChild<ItemList>("Saves");
  for (int i = 0; i < 14; ++i) list->addItem("save_" + std::to_string(i));
  list->select(2);

  // The card page shows; the scroll list sits under it in a second column.
  auto* side = row->makeChild<VBox>("Side");
  side->setSizeFlagsH(SizeExpandFill);
  auto* scrollPanel = side->makeChild<PanelContainer>("Scroll");
  scrollPanel->setCustomMinimumSize({0, 70});
  auto* sc = scrollPanel->makeChild<ScrollContainer>("Area");
  auto* sv = sc->makeChild<VBox>("Items");
  sv->setSeparation(1);
  for (int i = 0; i < 12; ++i) {
    // Node names count from 0 and captions from 1: i = 0 gives node "Lobby0" with the text "Lobby
    // 1".
    auto* b = sv->makeChild<Button>("Lobby" + std::to_string(i), "Lobby " + std::to_string(i + 1));
    b->setTranslate(false);
    b->setTextAlign(HAlign::Left);
  }
  auto* inspPanel = side->makeChild<PanelContainer>("InspectorPanel");
  inspPanel->setSizeFlagsV(SizeExpandFill);
  auto* insp = inspPanel->makeChild<Inspector>("Inspector");
  insp->setLabelWidth(80);
  // Default-constructed and not loaded from disk, so the picture doesn't depend on a user's saved
  // settings.
  game::SettingsData settings;
  insp->setObject(settings.describe(), settings.toJson());
}

}  // namespace

int cmdUiDemo(int argc, char** argv) {
  // The command name is argv[0], so a count of 2 means that the file name is present; further
  // arguments are ignored.
  if (argc < 2) {
    std::fprintf(stderr, "usage: korvan-tool ui-demo FILE.png\n");
    return 1;
  }
  // The final 0 means no overwrite: a driver already set in the environment wins.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  const int w = 480, h = 270;
  SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* r = surf ? SDL_CreateSoftwareRenderer(surf) : nullptr;
  // Covers both failures, since r is also null when the surface could not be created.
  if (!r) {
    std::fprintf(stderr, "ui-demo: no software renderer: %s\n", SDL_GetError());
    if (surf) SDL_FreeSurface(surf);
    return 1;
  }
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  int rc = 0;
  {
    // This inner scope destroys the tree and canvas while the renderer still exists.
    SceneTree tree;
    tree.setViewportSize({float(w), float(h)});
    auto* ui = tree.root()->makeChild<UiRoot>();
    auto* layer = tree.root()->makeChild<CanvasLayer>("Menu", 1);
    buildScreen(layer);
    for (int i = 0; i < 3; ++i) tree.processFrame(1.0 / 60);
    // A path that no longer matches yields null, and the picture is then written without a focused
    // button and without an error.
    if (auto* b = layer->getNodeAs<Button>("Screen/Row/Menu/VBox/New game")) b->grabFocus();
    // One more frame lets the focus change be processed before drawing.
    tree.processFrame(1.0 / 60);
    Canvas canvas(r);
    SDL_SetRenderDrawColor(r, 22, 26, 34, 255);
    SDL_RenderClear(r);
    tree.render(canvas);
    // SDL may queue draw commands; flushing executes them so the surface holds the finished pixels
    // before it is saved.
    SDL_RenderFlush(r);
    if (IMG_SavePNG(surf, argv[1]) != 0) {
      std::fprintf(stderr, "ui-demo: cannot write %s: %s\n", argv[1], IMG_GetError());
      // Recorded instead of returned, so the cleanup below still runs.
      rc = 1;
    } else {
      std::printf("ui-demo: wrote %s (%dx%d)\n", argv[1], w, h);
    }
    // Textures belong to their renderer, so they must go before it is destroyed.
    ui->theme().releaseTextures();
  }
  // The renderer draws into the surface, so it is destroyed first.
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surf);
  return rc;
}
