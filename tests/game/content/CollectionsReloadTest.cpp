/*
 * Checks when loads run and when they are announced, rather than what they read. A request made
 * during a load is held back and served at the end of the frame, where pending requests are
 * merged, and onCollectionsLoaded fires there too. Tests that count loads use make() so that their
 * listeners are connected before the first one. The later tests cover partial loads, the wait for
 * Steam at start and the full screen key.
 */
#include "ContentFixture.h"
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/input/InputEvent.h"

using namespace contenttest;

TEST_F(ContentTest, CollectionsTwoFullRequestsDuringLoadGiveTwoFurtherLoads) {
  auto& c = make();
  int starts = 0, ends = 0;
  c.onCollectionsLoadStart.connect([&] {
    // Only the first start asks for more. Without this check each load would queue two others and
    // the flush would not come to an end.
    if (++starts == 1) {
      c.loadCollections();
      c.loadCollections();
    }
  });
  c.onCollectionsLoaded.connect([&] { ++ends; });
  engine::LogCapture log;
  c.loadCollections();
  EXPECT_EQ(log.count("Warning - trying to trigger Collections.loadCollections() while a load was already happening!"),
            2u);
  EXPECT_EQ(c.pendingCleanCollectionReloads, 2);
  // Neither request ran inside the load that was under way; both wait for the flush, which brings
  // the total to 1 + 2 = 3.
  EXPECT_EQ(starts, 1);
  c.flushFrameEnd();
  EXPECT_EQ(starts, 3);
  EXPECT_EQ(ends, 3);
  EXPECT_EQ(c.pendingCleanCollectionReloads, 0);
  EXPECT_TRUE(c.loaded);
}

TEST_F(ContentTest, CollectionsDropsPartialRequestsWhenFullReloadPending) {
  auto& c = make();
  int starts = 0;
  // A partial request stands on each side of the full one, so the result cannot depend on which
  // came first.
  c.onCollectionsLoadStart.connect([&] {
    if (++starts == 1) {
      c.loadCollections(false, {"alpha"});
      c.loadCollections();
      c.loadCollections(false, {"beta"});
    }
  });
  c.loadCollections();
  EXPECT_EQ(c.pendingCollectionReloads, 2);
  c.flushFrameEnd();
  // The first load plus one full reload. The full one covers alpha and beta, so the partial
  // requests cost no load of their own.
  EXPECT_EQ(starts, 2);
  EXPECT_EQ(c.pendingCollectionReloads, 0);
}

TEST_F(ContentTest, CollectionsPendingPartialRequestBecomesOneFullLoad) {
  auto& c = make();
  int starts = 0;
  c.onCollectionsLoadStart.connect([&] {
    if (++starts == 1) c.loadCollections(false, {"alpha"});
  });
  engine::LogCapture log;
  c.loadCollections();
  c.flushFrameEnd();
  EXPECT_EQ(starts, 2);
  // The second load logs the full-load message too, although the request named only alpha.
  EXPECT_EQ(log.count("Loading all collections"), 2u);
}

TEST_F(ContentTest, CollectionsSignalsLoadedAtEndOfFrameThroughSceneTree) {
  engine::SceneTree tree;
  auto& c = make();
  // End-of-frame work now goes to the tree, so its flush delivers the signal and flushFrameEnd()
  // is not needed.
  c.deferToFrameEnd = [&](std::function<void()> fn) { tree.callDeferred(std::move(fn)); };
  int ends = 0;
  c.onCollectionsLoaded.connect([&] { ++ends; });
  c.loadCollections();
  EXPECT_EQ(ends, 0);
  // The flag is set within the call while the signal waits, so records can be looked up before
  // listeners hear of the load.
  EXPECT_TRUE(c.loaded);
  tree.flushEndOfFrame();
  EXPECT_EQ(ends, 1);
}

TEST_F(ContentTest, CollectionsPartialLoadThatLoadsNothingStillSignals) {
  auto& c = loaded();
  // Two ways to select nothing: gamma exists but is disabled, and the other name belongs to no
  // package.
  for (std::vector<std::string> only : {std::vector<std::string>{"gamma"}, {"nosuchpackage"}}) {
    engine::LogCapture log;
    int ends = 0;
    auto id = c.onCollectionsLoaded.connect([&] { ++ends; });
    auto* rock = c.findData("Block", "rock");
    c.loadCollections(false, only);
    c.flushFrameEnd();
    EXPECT_TRUE(log.contains("Only loading packages [" + only[0] + "]"));
    EXPECT_TRUE(log.contains("No change in data")) << only[0];
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(c.findData("Block", "rock"), rock);  // nothing replaced
    // The listener refers to this round's ends, which dies with the loop body, so it must not stay
    // connected for the next round.
    c.onCollectionsLoaded.disconnect(id);
  }
}

TEST_F(ContentTest, CollectionsEnablingPackageLoadsOnlyItsRecords) {
  auto& c = loaded();
  // These pointers are kept to show that a partial load leaves the records of other packages in
  // place instead of making equal new ones.
  auto* rock = c.findData("Block", "rock");
  auto* alphaRock = c.findData("Block", "alpha:rock");
  package("gamma")->changeData("package_enabled", true);
  c.loadCollections(false, {"gamma"});
  c.flushFrameEnd();
  EXPECT_NE(c.findData("Block", "gamma:gem"), nullptr);
  EXPECT_EQ(c.findData("Block", "rock"), rock);
  EXPECT_EQ(c.findData("Block", "alpha:rock"), alphaRock);
  // Disabling changes nothing until the next full load.
  package("gamma")->changeData("package_enabled", false);
  EXPECT_NE(c.findData("Block", "gamma:gem"), nullptr);
  c.loadCollections();
  EXPECT_EQ(c.findData("Block", "gamma:gem"), nullptr);
}

TEST_F(ContentTest, CollectionsStartLoadsAtOnceWithoutSteam) {
  game::SteamService steam;
  auto& c = make(&steam);
  c.start();
  EXPECT_TRUE(c.loaded);
}

namespace {
// Any non-null handle makes start() wait. It points into this object, so the object must outlive
// its use.
struct PendingSteam : game::SteamService {
  int handle = 1;
  void* getSteam() override { return &handle; }
};
}  // namespace

TEST_F(ContentTest, CollectionsStartWaitsForSteamReady) {
  PendingSteam steam;
  auto& c = make(&steam);
  c.start();
  EXPECT_FALSE(c.loaded);
  // One second is short of the timeout, so this update must not start the load.
  c.update(1.0);
  EXPECT_FALSE(c.loaded);
  // The flag goes up before the signal, so whoever reacts to the signal finds the service ready.
  steam.initReady = true;
  steam.onSteamServiceReady.emit();
  EXPECT_TRUE(c.loaded);
  steam.onSteamServiceReady.emit();  // loads once only
  c.flushFrameEnd();
  EXPECT_EQ(c.pendingCleanCollectionReloads, 0);
}

TEST_F(ContentTest, CollectionsStartLoadsAfterTimeoutWhenSteamNeverReady) {
  PendingSteam steam;
  auto& c = make(&steam);
  engine::LogCapture log;
  c.start();
  c.update(game::Collections::STEAM_WAIT_SECONDS / 2);
  EXPECT_FALSE(c.loaded);
  // Half the wait plus a whole one comes to 1.5 times the limit, so the load starts inside this
  // update.
  c.update(game::Collections::STEAM_WAIT_SECONDS);
  EXPECT_TRUE(c.loaded);
  EXPECT_EQ(log.count("Loading all collections"), 1u);
  steam.onSteamServiceReady.emit();
  // The count stays at one: a ready signal that arrives after the timeout must not load everything
  // a second time.
  EXPECT_EQ(log.count("Loading all collections"), 1u);
}

TEST_F(ContentTest, CollectionsFullScreenToggleIgnoresHeldKeyRepeats) {
  auto& c = make();
  int toggles = 0;
  c.toggleFullscreen = [&] { ++toggles; };
  auto ev = [](const char* action, bool pressed) {
    engine::InputEvent e;
    e.action = action;
    e.pressed = pressed;
    return e;
  };
  c.handleInput(ev("FULLSCREEN", true));
  c.handleInput(ev("FULLSCREEN", true));  // repeat of the held key
  EXPECT_EQ(toggles, 1);
  c.handleInput(ev("FULLSCREEN", false));
  c.handleInput(ev("FULLSCREEN", true));
  EXPECT_EQ(toggles, 2);
  c.handleInput(ev("jump", true));
  // FULLSCREEN was not released since its last press. The jump event in between is what makes this
  // press count again, hence the third toggle.
  c.handleInput(ev("FULLSCREEN", true));
  EXPECT_EQ(toggles, 3);
}
