// Direction markers: placement on the inset border or over an on-screen target, the
// plate's turn and mirror, colours, and the layer's add, replace and remove by id.
#include <cmath>

#include "HudFixture.h"
#include "game/hud/DirectionMarker.h"

using namespace hudtest;
using game::DirectionMarker;

namespace {

// Checks where direction markers appear and how the HUD keeps them by id. The first two tests
// drive a marker directly through init and place, with view and time passed in, while the later
// ones emit the global add and remove signals and read the result from the HUD's map and layer.
// Positions are worked out from the middle of the view: a target outside it is pulled along that
// line to a border 10 units inside the edge, and one inside it is either hidden or floated over.
struct PlaceCase {
  const char* what;
  Vec2 target;
  bool hideOnScreen;
  bool visible;
  Vec2 pos;
  bool turned, mirrored;
};

}  // namespace

TEST(DirectionMarker, PlacementFollowsTheInsetBorder) {
  HudFixture f;
  const Vec2 S{100, 50}, size{640, 360};
  const double t = 0.1;
  // Rebuilds the float height for the fixed time: at t = 0.1 it is 10 + |sin 0.5| * 10, about
  // 14.79.
  const float bob = float(10 + std::abs(std::sin(5 * t)) * 10);
  // The view's middle is (420, 230) in the world and (320, 180) on screen. For the first row the
  // target lies (1680, -10) from it; reaching x = 630 takes 310 of those 1680, so y becomes 180 -
  // 10 * 310 / 1680 = 178.15. A target exactly on the edge is still pulled to the border, and one
  // in the exact middle has no direction at all yet must give a definite position.
  const PlaceCase cases[] = {
      {"far right, a little up", {2100, 220}, false, true, {630, 178.154762f}, false, false},
      {"far left", {-1900, 230}, false, true, {10, 180}, false, true},
      {"far above", {420, -1950}, false, true, {320, 10}, true, true},
      {"far below", {420, 2050}, false, true, {320, 350}, true, false},
      {"exactly on the right border", {740, 230}, false, true, {630, 180}, false, false},
      {"the view's centre, hiding", {420, 230}, true, false, {320, 180}, false, false},
      {"the view's centre, floating", {420, 230}, false, true, {320, 180 - bob}, true, false},
      {"on screen, floating", {200, 150}, false, true, {100, 100 - bob}, true, false},
      {"on screen, hiding (left where the border rule put it)", {200, 150}, true, false, {10, 67.272727f}, false, false},
  };
  for (const PlaceCase& c : cases) {
    auto* m = f.hud->directionMarkerLayer()->makeChild<DirectionMarker>(f.hud->context());
    m->init(c.target, DirectionMarker::TASK, 1, c.hideOnScreen);
    m->place(S, size, t);
    EXPECT_EQ(m->isVisible(), c.visible) << c.what;
    EXPECT_NEAR(m->position().x, c.pos.x, 1e-3) << c.what;
    EXPECT_NEAR(m->position().y, c.pos.y, 1e-3) << c.what;
    if (c.visible) {
      EXPECT_EQ(m->plateTurned, c.turned) << c.what;
      EXPECT_EQ(m->plateMirrored, c.mirrored) << c.what;
    }
  }
}

TEST(DirectionMarker, KindsPickTheirIconsAndColoursWrap) {
  HudFixture f;
  auto* m = f.hud->directionMarkerLayer()->makeChild<DirectionMarker>(f.hud->context());
  const size_t n = m->colors.size();
  // Ids beyond the table start over, so n + 1 picks the same colour as 1, while -1 gives plain
  // white.
  const std::pair<int, engine::Color> colours[] = {
      {-1, {1, 1, 1, 1}}, {1, m->colors[1]}, {int(n) + 1, m->colors[1]}, {0, m->colors[0]}};
  for (auto [id, colour] : colours) {
    m->init({}, DirectionMarker::HOME, id, true);
    EXPECT_EQ(m->iconColor.r, colour.r) << id;
    EXPECT_EQ(m->iconColor.g, colour.g) << id;
  }
  for (int kind = 0; kind < 6; ++kind) {
    m->init({}, kind, 0, true);
    EXPECT_TRUE(bool(m->icon)) << DirectionMarker::imageFor(kind);
  }
  // The same marker still carries the icon of kind 5 from the loop, so init must clear it rather
  // than leave it.
  m->init({}, 9, 0, true);
  EXPECT_FALSE(bool(m->icon)) << "an unknown kind has no icon";
}

TEST(DirectionMarker, TheLayerReplacesAndRemovesMarkersById) {
  HudFixture f;
  engine::Control* layer = f.hud->directionMarkerLayer();
  f.globals.onAddDirectionMarker.emit("home", {50, 50}, DirectionMarker::HOME, 1, false);
  f.globals.onAddDirectionMarker.emit("home", {60, 50}, DirectionMarker::HOME, 1, false);
  f.globals.onAddDirectionMarker.emit("7", {5000, 50}, DirectionMarker::PLAYER, 7, true);
  // Three adds leave two children, as the second "home" takes the place of the first.
  EXPECT_EQ(layer->childCount(), 2u);
  EXPECT_EQ(f.hud->directionMarkers["home"]->location, Vec2(60, 50));
  f.globals.onRemoveDirectionMarker.emit("home");
  f.globals.onRemoveDirectionMarker.emit("no such marker");
  EXPECT_EQ(layer->childCount(), 1u);
  EXPECT_EQ(f.hud->directionMarkers.count("home"), 0u);
  // A marker that is gone already is simply replaced.
  game::DirectionMarker* old = f.hud->directionMarkers["7"].get();
  // Takes the marker out of the layer without the remove signal, so the HUD still has an entry for
  // "7" when the next add arrives.
  old->parent()->removeChild(old);
  f.globals.onAddDirectionMarker.emit("7", {100, 100}, DirectionMarker::PLAYER, 7, true);
  EXPECT_EQ(layer->childCount(), 1u);
  f.frame();
  EXPECT_FALSE(f.hud->directionMarkers["7"]->isVisible()) << "its target is on screen";
}

TEST(DirectionMarker, AViewLargerThanTheScreenIsScaledToIt) {
  HudFixture f;
  f.view = {{0, 0}, {1280, 720}};  // a camera that shows twice as much
  f.globals.onAddDirectionMarker.emit("far", {5000, 360}, DirectionMarker::TASK, 1, false);
  DirectionMarker* m = f.hud->directionMarkers["far"].get();
  // The border is applied in view units and then scaled: 1280 - 10 = 1270, halved to 635. No frame
  // runs in between, so the marker is already placed when it is added.
  EXPECT_NEAR(m->position().x, (1280 - 10) / 2.f, 1e-3);
  EXPECT_NEAR(m->position().y, 180, 1e-3);
}
