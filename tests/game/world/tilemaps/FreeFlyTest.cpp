// Flying over the world before a player exists, and the debug blast at the pointer.
#include <gtest/gtest.h>

#include "TileMapsFixture.h"
#include "engine/core/Log.h"
#include "engine/input/InputEvent.h"
#include "engine/input/SdlNumbering.h"
#include "game/session/CameraRig.h"
#include "game/world/Dustparticle.h"
#include "game/world/FreeFlyControl.h"
#include "game/world/LightMap.h"

using namespace tilemapstest;

namespace {
// Actions are simulated through `held`: the strength service looks names up there and gives 0 for
// those not listed. The lambda reads the map at each call, so a test can press an action between
// frames.
struct Flight : World {
  game::CameraRig* camera = nullptr;
  std::map<std::string, float> held;
  Flight() : World(true) {
    camera = scene->makeChild<game::CameraRig>("GameCamera");
    globals.services.actionStrength = [this](std::string_view a) {
      auto it = held.find(std::string(a));
      return it == held.end() ? 0.f : it->second;
    };
  }
  // Gives null when the maps have no such child.
  game::FreeFlyControl* control() const {
    return dynamic_cast<game::FreeFlyControl*>(maps->findChild("FreeFlyControl"));
  }
};
}  // namespace

TEST(TileMapsFreeFly, MovementActionsFlyTheCameraUntilThereIsAPlayer) {
  Flight f;
  ASSERT_NE(f.control(), nullptr);
  f.held["RIGHT"] = 1;
  f.held["UP"] = 0.5f;
  f.frames(1, 0.5);
  // Distance is speed times strength times time: 1 * 0.5 to the right and 0.5 * 0.5 = 0.25
  // upwards, which is negative because y grows downwards.
  EXPECT_EQ(f.camera->globalPosition(), (Vec2{game::FreeFlyControl::SPEED * 0.5f, -game::FreeFlyControl::SPEED * 0.25f}));
  auto* player = f.scene->makeChild<engine::Node2D>("Player");
  f.globals.localPlayer = player;
  const Vec2 before = f.camera->globalPosition();
  // The actions are still held, so the local player alone is what stops the camera.
  f.frames(1, 0.5);
  EXPECT_EQ(f.camera->globalPosition(), before);
  f.globals.localPlayer.reset();
}

TEST(TileMapsFreeFly, LookArgumentStartsTheFlightOverItsTile) {
  struct Case {
    std::vector<std::string> args;
    Vec2 at;
    bool warns;
  };
  // Tile (40, -3) becomes its centre, (324, -20). The second case has a letter O in place of a
  // zero and the third a number beyond int range; both warn and leave the camera at the origin. A
  // flag with no value after it is passed over silently.
  const Case cases[] = {
      {{"listen", "--look", "40,-3"}, {40 * 8 + 4, -3 * 8 + 4}, false},
      {{"--look", "4O,3"}, {0, 0}, true},
      {{"--look", "1,99999999999"}, {0, 0}, true},
      {{"--look"}, {0, 0}, false},
  };
  for (const Case& c : cases) {
    Flight f;
    // The arguments have to be in place before the first frame, because that is when the start
    // position is taken from them.
    f.globals.services.args = c.args;
    engine::LogCapture log;
    f.frames(1, 0.1);
    EXPECT_EQ(f.camera->globalPosition(), c.at) << c.args.back();
    EXPECT_EQ(log.contains("--look"), c.warns) << c.args.back();
    f.held["RIGHT"] = 1;
    f.frames(1, 0.5);
    // The second frame moves on from the start position. If the argument were applied again on
    // each frame, the camera would be pulled back to the tile.
    EXPECT_EQ(f.camera->globalPosition(), c.at + Vec2(game::FreeFlyControl::SPEED * 0.5f, 0)) << "placed once";
  }
}

TEST(TileMapsFreeFly, OnlyTheGameSceneFliesFree) {
  World editorView;
  EXPECT_EQ(editorView.maps->findChild("FreeFlyControl"), nullptr);
  Flight game;
  EXPECT_NE(game.control(), nullptr);
}

TEST(TileMapsFreeFly, TheDebugKeyBlastsTheTilesUnderThePointer) {
  Flight f;
  ASSERT_TRUE(f.settle());
  std::optional<Vec2i> solid;
  // Both loops also test `solid`, so the search ends at the first hit, going row by row from the
  // top.
  for (int y = 0; y < 40 && !solid; ++y)
    for (int x = 2; x < 6 && !solid; ++x)
      if (f.maps->content().isSolid(f.maps->getTileData({x, y}))) solid = Vec2i{x, y};
  ASSERT_TRUE(solid.has_value());
  f.look({0, 0});  // world pixel = base pixel
  engine::InputEvent move;
  move.type = engine::InputEventType::MouseMotion;
  // The centre of the tile, so that the pointer is well inside it.
  move.position = Vec2{float(solid->x * 8 + 4), float(solid->y * 8 + 4)};
  // The motion has to come before the key: the key event carries no position, and the blast goes
  // where the pointer was last seen.
  f.tree.pushInput(move);
  EXPECT_EQ(f.control()->pointerWorld(), move.position);
  engine::InputEvent key;
  key.type = engine::InputEventType::Key;
  key.pressed = true;
  key.keycode = engine::sdlnum::keycodeFromName("B");
  f.tree.pushInput(key);
  // -1 is the value of an empty tile.
  EXPECT_EQ(f.maps->getTileData(*solid), -1);
  EXPECT_EQ(f.maps->lightMap()->lightsources.size(), 1u) << "with a flash";
  // and dust thrown from the blast, gone once its lifetime is over
  auto puffs = [&f] {
    int n = 0;
    // The root for entities may be absent, which counts as no dust. Other children are passed over
    // by the cast.
    if (engine::Node* root = f.globals.entityRoot.get())
      for (auto& c : root->children()) n += dynamic_cast<game::Dustparticle*>(c.get()) != nullptr;
    return n;
  };
  EXPECT_EQ(puffs(), game::FreeFlyControl::DUST_PUFFS);
  // Lifetime times 60 turns seconds into frames, and ten more leave room for the last puffs to go.
  f.frames(int(game::Dustparticle::LIFETIME * 60) + 10);
  EXPECT_EQ(puffs(), 0);
}
