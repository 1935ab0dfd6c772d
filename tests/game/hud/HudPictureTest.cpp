// Golden pictures of the display, drawn by the software renderer: the display in play and
// the bag with the map open.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>

#include "HudFixture.h"
#include "HudPicture.h"
#include "engine/render/Canvas.h"
#include "game/content/TaskData.h"
#include "game/hud/MapPanel.h"
#include "support/GoldenPicture.h"

using namespace hudtest;

namespace {

// A player a little into a game: some items, low fuel, two lost health, a task.
void playScene(HudFixture& f, game::TaskData& task) {
  f.setStat("max_health", 6);
  f.setStat("health", 4);
  f.setStat("max_fuel", 300);
  f.setStat("fuel", 80);
  f.state->onAddItem.emit(f.block("ore_coal"), 3);
  f.state->onAddItem.emit(f.block("ore_gold"), 1);
  game::subTaskData step;
  step.text = "SUBTASK_DIG_COAL";
  step.block.data = f.block("ore_coal");
  step.count = 5;
  step.position = {900, 40};
  task.name = "picture";
  task.title = "TASK_TUTORIAL_2";
  task.subtasks = {step};
  f.state->startTask(&task);
  f.seconds(3);  // cards in, blinking over, change labels faded
}

}  // namespace

TEST(HudPicture, TheDisplayInPlay) {
  HudFixture f;
  game::TaskData task;
  playScene(f, task);
  expectHudGolden(renderHud(f), "hud_play");
}

TEST(HudPicture, TheBagWithTheMapOpen) {
  HudFixture f;
  game::TaskData task;
  playScene(f, task);
  // A small explored patch: open caves over solid rock, an ore vein, a dark corner.
  f.world.firstSolid = f.records.firstSolidTileId;
  const int open = f.block("back_cave")->id, rock = f.block("rock")->id;
  for (int cy = -1; cy <= 1; ++cy)
    for (int cx = -2; cx <= 2; ++cx) {
      game::MapChunk& c = f.world.add({cx, cy}, cy < 0 ? open : rock);
      for (int i = 0; i < 16; ++i) c.ids[size_t(8 * 16 + i)] = open;
      if (cx == 1 && cy == 0)
        for (int i = 0; i < 5; ++i) c.ids[size_t((10 + i % 2) * 16 + 3 + i)] = f.block("ore_coal")->id;
      if (cx == 2 && cy == 1) {
        c.dark = {true, true, false, false, true, true};
        c.darkCount = 4;
      }
    }
  f.state->onSetMode.emit("inventory", true);
  f.hud->tabs()->selectTabByName("MapTab");
  f.hud->mapPanel()->zoomButton()->setPressed(true);
  f.seconds(0.2);
  expectHudGolden(renderHud(f), "hud_bag_map");
}
