/*
 * Registers the builders of the session's scenes, of which the game scene takes the most work. Its
 * builder lets gameSceneParts add children first and then fills in, by child name, what they left
 * out: sky, tile world, audio controller and camera. The tile world's hooks to the debris factory,
 * the player's stats and the multiplayer core are set where they are still empty. Services come
 * from the App found through the tree; without one, plain nodes stand in for the tile world and
 * the audio controller.
 */
#include "game/app/SessionScenes.h"

#include "engine/audio/AudioBackend.h"
#include "game/entities/Factory.h"
#include "game/online/Multiplayer.h"
#include "game/app/App.h"
#include "game/app/ShotWiring.h"
#include "game/content/stateData.h"
#include "game/player/Player.h"
#include "game/player/PlayerStateComp.h"
#include "game/session/AudioController.h"
#include "game/session/AutoLauncher.h"
#include "game/session/GameCamera.h"
#include "game/session/GameInstance.h"
#include "game/session/GameRoot.h"
#include "game/session/Globals.h"
#include "game/session/MenuScene.h"
#include "game/session/Settings.h"
#include "game/session/ShowFloor.h"
#include "game/session/Visibility.h"
#include "game/world/SkyBackground.h"
#include "game/world/TileMaps.h"

namespace game {

// The builders keep references and run when the tree opens a scene, so globals, gi and visibility
// must live as long as the registrations.
void registerSessionScenes(engine::SceneTree& tree, SessionScenes& parts, Globals& globals, GameInstance& gi,
                           Visibility& visibility) {
  tree.registerScene("boot", [&globals, &gi] { return std::make_unique<AutoLauncher>(globals, gi); });
  tree.registerScene("menu", [&globals, &gi] { return std::make_unique<MenuScene>(globals, gi); });
  tree.registerScene("demo", [&globals, &gi, &parts] { return std::make_unique<ShowFloor>(globals, gi, parts.videoDir); });
  tree.registerScene("game", [&tree, &globals, &gi, &visibility, &parts] {
    auto root = std::make_unique<GameRoot>(globals, gi);
    // Debris fragments go under the game root.
    if (App* app = App::of(&tree)) app->factory().parent = root.get();
    // Must run before the findChild checks below, or a child supplied by a part would stand beside
    // the default one of the same name.
    for (auto& part : parts.gameSceneParts)
      if (part) part(*root);
    // The sky behind the world: stores itself as `parallaxBackground` of Globals.
    if (!root->findChild("ParallaxBackground"))
      if (App* app = App::of(&tree))
        root->makeChild<SkyBackground>(SkyBackground::Deps{
            // The window is fetched at each colour change and may be null, in which case the
            // colour is dropped.
            globals, SkyBackground::picturesFrom(app->collections()),
            [app](engine::Color c) { if (engine::Window* w = app->window()) w->setClearColor(c); },
            &app->settings().mediaCaptureData});
    // The world: stores itself as `tilemaps` of Globals.
    if (!root->findChild("Tilemaps"))
      if (App* app = App::of(&tree))
        if (auto* maps = root->makeChild<TileMaps>(
                TileMaps::Deps{globals, visibility, &app->collections(), &app->tileSets(), &gi});
            maps && !maps->spawnDebrisHook) {
          // Reached just for the TileMaps built here: one that a part added has to bring its own
          // paint, debris and stat hooks.
          if (!maps->makePaint) wireTilePaint(*maps, app->shots());
          maps->spawnDebrisHook = [factory = &app->factory()](engine::Vec2 pos, int rand, const BlockData& block,
                                                              const std::vector<BlockData::dropTableData>& table,
                                                              bool grounded) {
            factory->spawnDebris(pos, rand, &block, table, grounded);
          };
          // What the blasts break counts for the miner playing on this machine.
          if (!maps->addLocalStat)
            maps->addLocalStat = [&globals](const Record& stat, int amount) {
              // The local player is looked up at each call, since the body can come or go after
              // the world is built. Without a player, or with a record that is no stateData, the
              // amount is not counted.
              auto* player = dynamic_cast<Player*>(globals.localPlayer.get());
              if (const auto* s = dynamic_cast<const stateData*>(&stat); player && s)
                player->state().setStat(s, amount, true);
            };
        }
    // What the world tells the other players goes through the multiplayer core.
    if (auto* maps = dynamic_cast<TileMaps*>(root->findChild("Tilemaps")))
      if (App* app = App::of(&tree)) {
        // The lookup by name also finds a TileMaps added by a part, so its empty network hooks are
        // filled too.
        Multiplayer* mp = &app->multiplayer();
        if (!maps->network.sendSetBlocks) maps->network.sendSetBlocks = [mp](const TileBlocks& b) { mp->sendSetBlocks(b); };
        if (!maps->network.sendDestroyTiles)
          maps->network.sendDestroyTiles = [mp](Vec2i t, int r, int s) { mp->sendDestroyTiles(t, r, s); };
        if (!maps->network.sendDebrisCollision)
          maps->network.sendDebrisCollision = [mp](const engine::Json& l) { mp->sendDebrisCollision(l); };
      }
    // Still missing here when the tree has no App; the placeholder keeps a lookup of "Tilemaps"
    // from coming back empty.
    if (!root->findChild("Tilemaps")) root->makeChild<engine::Node2D>("Tilemaps");
    if (!root->findChild("AudioController"))
      if (App* app = App::of(&tree))
        root->makeChild<AudioController>(AudioController::Deps{
            globals, app->audioClipGroup(),
            [app](std::string_view bus, size_t i) { return app->audioBackend().busEffect(bus, i); }, {}});
    // The second check covers the case without an App, where the real controller could not be
    // built.
    if (!root->findChild("AudioController")) root->makeChild<engine::Node>("AudioController");
    if (!root->findChild("GameCamera")) root->makeChild<GameCamera>(globals, visibility);
    return root;
  });
}

}  // namespace game
