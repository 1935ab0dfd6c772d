// The multiplayer core between real games in one process: joining (the queue replayed
// after the game state, in order, a buffer unpacked), what is and is not sent, buffered
// updates, leaving and coming back, failed joins and the host going away.
#include <gtest/gtest.h>

#include "NetGames.h"
#include "engine/core/Log.h"
#include "engine/net/WireValue.h"
#include "game/content/Collections.h"
#include "game/player/PlayerStateComp.h"
#include "game/session/Persist.h"
#include "game/world/ChunkCoords.h"
#include "game/world/chunkData.h"

using engine::Json;
using game::Multiplayer;

// Packets that arrive before the game state are queued and replayed, in order, once the game has
// started. The test puts two packets straight into the client's queue, then lets host and client
// run together and looks at the result at the moment of the start.
TEST(Multiplayer, AJoiningClientReplaysWhatCameBeforeItsGameStateInOrder) {
  HostAndClient g;
  g.startHost();
  Lockstep{{&g.host}}.step(60);
  EXPECT_EQ(g.host.mp().sent.size(), 0u) << "a host alone sends nothing";
  g.startJoin();
  // Only the client is stepped here, so the host cannot answer and the join stays open for these
  // 30 frames.
  Lockstep{{&g.client}}.step(30);
  EXPECT_EQ(g.client.sent("playerState"), 0u) << "no state before the game started";

  // Two clock values wait in the queue, the second inside a buffer; the one replayed last wins.
  g.client.mp().receivePacket(Json{{"type", Multiplayer::gameSync}, {"data", {500.0}}}, 0);
  // A buffer's data is a flat list in which a type is followed by its data, here gameSync and then
  // its one-element list.
  g.client.mp().receivePacket(
      Json{{"type", Multiplayer::buffer}, {"data", {Multiplayer::gameSync, {900.0}}}}, 0);
  // A buffer counts as one packet in the queue, whatever it holds; it is unpacked when it is
  // replayed.
  EXPECT_EQ(g.client.mp().queuedPackets(), 2u);
  double clockAtStart = -1;
  std::vector<int64_t> idsAtStart;
  // The clock runs on with the next frame, so the exact comparison with 900 needs a value taken
  // inside the signal. The start value -1 would show that the signal never came.
  g.client.app->gameInstance().onGameStarted.connect([&] {
    clockAtStart = g.client.globals().timeSinceStart;
    idsAtStart = g.client.ids();
  });
  ASSERT_TRUE(g.both.until([&] { return g.client.mp().connected(); }));
  EXPECT_DOUBLE_EQ(clockAtStart, 900.0);
  // Each side lists its own player first: the client has 1 before 0, the host 0 before 1.
  EXPECT_EQ(idsAtStart, (std::vector<int64_t>{1, 0}));
  EXPECT_EQ(g.client.mp().queuedPackets(), 0u);
  ASSERT_TRUE(g.client.local());
  EXPECT_EQ(g.client.local()->id, 1);
  EXPECT_EQ(g.client.local()->name(), "Player@1");
  EXPECT_EQ(g.host.ids(), (std::vector<int64_t>{0, 1}));

  // Once connected, states flow both ways and a second game state changes nothing.
  ASSERT_TRUE(g.both.until([&] { return g.host.received("playerState") > 3 && g.client.received("playerState") > 3; }));
  // This state differs from the running game in name, seed and player id. Had it been taken, the
  // game would be starting again, or the id would be 7 or the seed 99.
  g.client.mp().receivePacket(Json{{"type", Multiplayer::gameState},
                                   {"data", {{"world", {{"gameName", "other"}, {"seed", 99}, {"scenario", "custom"}}},
                                             {"players", Json::object()},
                                             {"playerid", 7}}}},
                              0);
  g.both.step(10);
  EXPECT_FALSE(g.client.app->gameInstance().isStarting());
  EXPECT_EQ(g.client.local()->id, 1);
  EXPECT_EQ(g.client.globals().seed, 12);
}

// sendPacket carries two of the four send types; a packet given to it with one of the others does
// not arrive. Updates to be buffered go through bufferPacketMulticast instead.
TEST(Multiplayer, OnlyReliableAndUnreliablePacketsAreDelivered) {
  HostAndClient g;
  g.join();
  const struct {
    int sendType;
    bool delivered;
  } cases[] = {{Multiplayer::UNRELIABLE, true},
               {Multiplayer::UNRELIABLE_NO_DELAY, false},
               {Multiplayer::RELIABLE, true},
               {Multiplayer::RELIABLE_BUFFERING, false}};
  for (const auto& c : cases) {
    // The count is read anew for each case, so only the packet of this case makes the difference
    // of 1 or 0.
    const uint64_t before = g.client.received("updateEntity");
    // An update for no entity: counted on arrival, then ignored.
    g.host.mp().sendPacket(1, Multiplayer::updateEntity, Json{{"oid", 999999}, {"c", 1}}, c.sendType);
    g.both.step(3);
    EXPECT_EQ(g.client.received("updateEntity") - before, c.delivered ? 1u : 0u) << "send type " << c.sendType;
  }
}

// A player who stands still sends small states (only what changed), and a change whose
// state was lost arrives with the complete state that goes once a second.
TEST(Multiplayer, PlayerStatesCarryChangesAndOnceASecondEverything) {
  HostAndClient g;
  g.join();
  g.both.step(120);
  // The lambda returns a copy of the counter, so the values in before stay fixed while the game
  // goes on counting.
  const auto sent = [&] { return g.client.mp().sent["playerState"]; };
  const Multiplayer::Count before = sent();
  g.both.step(240);  // four seconds: 80 states, four of them complete
  const Multiplayer::Count during = sent();
  // 80 states are expected and more than 40 are asked for, which leaves room for timing but still
  // proves that states flow while the player stands still.
  ASSERT_GT(during.packets, before.packets + 40);
  // Four complete states of 470 bytes make 1880 of the 12800 bytes that 80 states may take at an
  // average of 160. The 76 small ones may then be about 143 bytes each. If each state were
  // complete, the average would be near 470 and the test would fail.
  const double average = double(during.bytes - before.bytes) / double(during.packets - before.packets);
  EXPECT_LT(average, 160) << "a complete state is about 470 bytes";

  const game::BlockData* block = nullptr;
  for (game::BlockData* b : g.client.app->collections().all<game::BlockData>())
    if (!block && b->category == "ore" && !b->name.empty()) block = b;
  ASSERT_TRUE(block);
  const std::string ore = block->name;
  // Reads the host's copy of player 1, not the client's own. Host and client each have their own
  // block records, so the ore is compared by name and not by pointer; an ore that is not carried
  // counts as 0.
  auto carried = [&] {
    for (const auto& [b, n] : g.host.player(1)->state().items)
      if (b && b->name == ore) return n;
    return 0;
  };
  // The loss must begin before the ore is added. States go about every three frames (80 in 240),
  // so the six frames lose the one that names the change, and later small states do not repeat it.
  g.net->dropUnreliable = true;
  g.client.local()->state().onAddItem.emit(block, 3);
  g.both.step(6);  // the state with the change is lost
  g.net->dropUnreliable = false;
  // A complete state is due within 60 frames; 90 leave half a second to spare.
  EXPECT_TRUE(g.both.until([&] { return carried() == 3; }, 90)) << "the complete state brings it";
}

// The two clock values differ so that the order can be seen: 200 goes first and 100 last, so a
// client that applies them in order ends just above 100. In the reverse order it would end above
// 200.
TEST(Multiplayer, UpdatesBufferedForAPlayerArriveInOnePacketInTheirOrder) {
  HostAndClient g;
  g.join();
  const uint64_t before = g.client.received("buffer");
  g.host.mp().bufferPacketMulticast(Multiplayer::gameSync, Json::array({200.0}));
  g.host.mp().bufferPacketMulticast(Multiplayer::gameSync, Json::array({100.0}));
  // Read before any frame runs, while both updates still wait for player 1.
  EXPECT_EQ(g.host.mp().bufferedItems(1), 2u);
  ASSERT_TRUE(g.both.until([&] { return g.client.received("buffer") > before; }, 10));
  EXPECT_EQ(g.client.received("buffer") - before, 1u);
  EXPECT_EQ(g.host.mp().bufferedItems(1), 0u);
  EXPECT_GE(g.client.globals().timeSinceStart, 100.0);
  // The clock goes on after the packet is applied, so the test allows a range. Ten frames at most
  // add about a sixth of a second.
  EXPECT_LT(g.client.globals().timeSinceStart, 101.0);
}

// The players here have no network peer behind them: the test calls the host's connect and
// disconnect handlers itself. No key is given, so player 5 is known again by its id.
TEST(Multiplayer, APlayerWhoLeavesComesBackWithItsStateAndANewOneStartsFresh) {
  HostAndClient g;
  g.startHost();
  Multiplayer& mp = g.host.mp();
  mp.serverPlayerConnected(5);
  game::Player* p = g.host.player(5);
  ASSERT_TRUE(p);
  const engine::Vec2 start = p->globalPosition();
  // A place that no new player starts at, so a restored position cannot be mistaken for a fresh
  // start.
  p->setGlobalPosition({start.x + 320, start.y - 40});
  mp.serverPlayerDisconnected(5);
  Lockstep{{&g.host}}.step(2);
  EXPECT_FALSE(g.host.player(5));
  // States of absent players are kept under the player's id written as text.
  EXPECT_TRUE(mp.notConnectedPlayerStates.contains("5"));

  mp.serverPlayerConnected(5);
  mp.serverPlayerConnected(6);
  ASSERT_TRUE(g.host.player(5) && g.host.player(6));
  // No frame has run since the two connected, so nothing has moved them and a tolerance of 1 is
  // enough.
  EXPECT_NEAR(g.host.player(5)->globalPosition().x, start.x + 320, 1);
  EXPECT_NEAR(g.host.player(5)->globalPosition().y, start.y - 40, 1);
  EXPECT_NEAR(g.host.player(6)->globalPosition().x, start.x, 1);
}

// The players' keys go into the save (and never to a joining player): after the host loaded
// the save, each player that comes back under any new id gets its own state, and a
// stranger who gets an old player's id starts fresh.
TEST(Multiplayer, PlayersComingBackToARestartedHostGetTheirOwnSavedStates) {
  // The second argument of serverPlayerConnected is the player's key. The test saves one player
  // who has left and one who still plays, loads the save, and lets both return under other ids.
  HostAndClient g;
  g.startHost();
  // This reference is used again after the restart and the load: the multiplayer object belongs to
  // the app and outlives a single game. Player pointers do not, so they are fetched anew.
  Multiplayer& mp = g.host.mp();
  mp.serverPlayerConnected(1, 777);
  mp.serverPlayerConnected(2, 888);
  ASSERT_TRUE(g.host.player(1) && g.host.player(2));
  const engine::Vec2 start = g.host.player(1)->globalPosition();
  g.host.player(1)->setGlobalPosition({start.x + 320, start.y - 40});
  g.host.player(2)->setGlobalPosition({start.x - 200, start.y - 40});
  mp.serverPlayerDisconnected(1);  // 2 still plays when the game is saved
  Lockstep host{{&g.host}};
  host.step(2);
  EXPECT_EQ(g.host.globals().services.playerStates(true).dump().find("network_key"), std::string::npos)
      << "a game state for a joining player carries no keys";

  g.host.app->gameInstance().restart();  // leaving saves
  // The load below must wait until the save is written and the old game's player is gone.
  ASSERT_TRUE(host.until([&] { return !g.host.app->persist().isSaving() && !g.host.local(); }));
  host.step(2);
  g.host.app->gameInstance().loadGame("testWorld", "testWorld", game::LOCALHOST);
  ASSERT_TRUE(host.until([&] { return g.host.local() != nullptr && mp.isHost(); }));
  host.step(2);
  // Both are absent players after the load: 1, who had already left, and 2, who was in the game
  // when it was saved. The host's own player is not counted.
  EXPECT_EQ(mp.notConnectedPlayerStates.size(), 2u);

  // The stranger must come first, while the state of the old player 1 is still unclaimed. A lookup
  // by id would hand it over here; the key 999 matches neither saved player.
  mp.serverPlayerConnected(1, 999);  // another machine, given the id player 1 had
  mp.serverPlayerConnected(3, 777);
  mp.serverPlayerConnected(4, 888);
  game::Player* stranger = g.host.player(1);
  game::Player* first = g.host.player(3);
  game::Player* second = g.host.player(4);
  ASSERT_TRUE(stranger && first && second);
  EXPECT_GT(stranger->globalPosition().distanceTo({start.x + 320, start.y - 40}), 100) << "starts fresh";
  EXPECT_NEAR(first->globalPosition().x, start.x + 320, 1);
  EXPECT_NEAR(first->globalPosition().y, start.y - 40, 1);
  EXPECT_NEAR(second->globalPosition().x, start.x - 200, 1);
  // The entry is gone once its owner has it back, although the owner now plays as 3.
  EXPECT_FALSE(mp.notConnectedPlayerStates.contains("1"));
}

// One of each kind of leftover is made first: an absent player (5), a buffer for a player still
// there (6) and a queued packet on a client that has no game state yet.
TEST(Multiplayer, AResetForgetsTheQueueTheBuffersAndTheAbsentPlayersOfTheLastGame) {
  HostAndClient g;
  g.startHost();
  g.host.mp().serverPlayerConnected(5);
  g.host.mp().serverPlayerDisconnected(5);
  g.host.mp().serverPlayerConnected(6);
  g.host.mp().bufferPacketMulticast(Multiplayer::updateEntity, Json{{"oid", 1}, {"c", 1}});
  g.startJoin();
  g.client.mp().receivePacket(Json{{"type", Multiplayer::gameSync}, {"data", {5.0}}}, 0);
  // These three checks prove that there is something to forget. No frame may run before them,
  // because a frame could send the buffer off.
  ASSERT_EQ(g.client.mp().queuedPackets(), 1u);
  ASSERT_EQ(g.host.mp().bufferedItems(6), 1u);
  ASSERT_FALSE(g.host.mp().notConnectedPlayerStates.empty());
  g.host.mp().reset();
  g.client.mp().reset();
  EXPECT_EQ(g.client.mp().queuedPackets(), 0u);
  EXPECT_EQ(g.host.mp().bufferedItems(6), 0u);
  EXPECT_TRUE(g.host.mp().notConnectedPlayerStates.empty());
  EXPECT_EQ(g.host.mp().mode(), game::SINGLEPLAYER);
  EXPECT_EQ(g.host.mp().hostId, -1);
}

// The host stays full through all cases, and each case gets a new client. A failed join has to
// give its message, log it, and leave the client in the menu as a single player.
TEST(Multiplayer, AJoinThatCannotConnectEndsInTheMenuWithAMessage) {
  auto net = engine::net::MemoryNetwork::make();
  // Full: four raw peers hold every place of the host.
  NetApp host{{"listen"}, net};
  Lockstep h{{&host}};
  ASSERT_TRUE(h.until([&] { return host.local() != nullptr; }));
  std::vector<std::unique_ptr<engine::net::NetHost>> squatters;
  // Raw connections without a game behind them are enough to take the places; the host makes a
  // player for each.
  for (int i = 0; i < 4; ++i) squatters.push_back(net->connect(Multiplayer::DEFAULT_PORT));
  h.step(2);

  struct Case {
    const char* what;
    std::function<void(NetApp&)> prepare;
    const char* message;
    int frames;
  } cases[] = {
      {"nobody there", [](NetApp& c) { c.mp().port = 1; }, "Could not connect: no answer", 120},
      {"the game is full", [](NetApp&) {}, "the game is full", 120},
      {"no game state comes", [](NetApp& c) { c.mp().port = 7777; }, "did not answer in time",
       int(Multiplayer::JOIN_TIMEOUT * 60) + 120},
  };
  // It must exist before the loop, so that the client of the last case connects and then waits in
  // vain for a game state.
  auto silent = net->listen(7777, 4);  // takes a client and never answers
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NetApp client{{"join"}, net};
    // This runs before the client's first frame, in time for the join to use the changed port.
    c.prepare(client);
    std::vector<std::string> failures;
    client.mp().onConnectionFailed.connect([&](const std::string& m) { failures.push_back(m); });
    engine::LogCapture log;
    Lockstep both{{&host, &client}};
    // The limit is in frames, 60 to the second. The last case has to sit out the whole
    // JOIN_TIMEOUT and gets two seconds more.
    ASSERT_TRUE(both.until([&] { return !failures.empty(); }, c.frames));
    EXPECT_NE(failures[0].find(c.message), std::string::npos) << failures[0];
    EXPECT_TRUE(log.contains("Join failed"));
    both.step(3);
    EXPECT_EQ(client.app->tree().currentSceneName(), "menu");
    EXPECT_EQ(client.mp().mode(), game::SINGLEPLAYER);
    engine::net::NetEvent ev;
    // Takes the waiting events off the silent host without answering any.
    while (silent->poll(ev)) {
    }
  }
  // Ids 1 to 4 belong to the squatters; a client that was turned away gets no player.
  EXPECT_EQ(host.ids(), (std::vector<int64_t>{0, 1, 2, 3, 4})) << "the squatters only";
}

TEST(Multiplayer, WhenTheHostGoesTheClientSaysSoAndReturnsToTheMenu) {
  HostAndClient g;
  g.join();
  std::vector<std::string> failures, loading;
  g.client.mp().onConnectionFailed.connect([&](const std::string& m) { failures.push_back(m); });
  g.client.app->gameInstance().onLoading.connect([&](const std::string& m) { loading.push_back(m); });
  g.host.app.reset();  // the host quits
  // The host's app no longer exists, so from here on only the client may be stepped, not g.both.
  Lockstep c{{&g.client}};
  c.step(5);
  EXPECT_EQ(failures, (std::vector<std::string>{"Server disconnected!"}));
  EXPECT_EQ(loading, (std::vector<std::string>{"Server disconnected!"}));
  EXPECT_EQ(g.client.app->tree().currentSceneName(), "game") << "the message shows for 2 s first";
  // The message stays for 2 s, which is 120 frames; 200 are enough for it and for the change of
  // scene.
  ASSERT_TRUE(c.until([&] { return g.client.app->tree().currentSceneName() == "menu"; }, 200));
  EXPECT_EQ(g.client.mp().mode(), game::SINGLEPLAYER);
}

TEST(Multiplayer, OnlyTheHostBreaksTilesAndPlacedBlocksReachEveryone) {
  HostAndClient g;
  g.join();
  auto maps = [](NetApp& a) { return dynamic_cast<game::TileMaps*>(a.globals().tilemaps.get()); };
  const std::string untouched = g.host.tilesHash();
  // Two empty hashes would be equal as well, so the hash must also hold something.
  ASSERT_TRUE(g.both.until([&] { return g.client.tilesHash() == untouched && !untouched.empty(); }));
  // Under the landing site, once both worlds have it.
  const engine::Vec2i below{0, 6};
  // A tile is 8 units wide, so tile (0, 6) lies at (0, 48) in the world. A chunk that is not there
  // yet counts as not generated, and the wait goes on.
  auto generated = [&](NetApp& a) {
    auto* c = maps(a)->tilemapchunks()->findChunkWorldPos(engine::Vec2(below.x * 8.f, below.y * 8.f));
    return c && c->state >= game::ChunkState::GENERATED;
  };
  ASSERT_TRUE(g.both.until([&] { return generated(g.host) && generated(g.client); }));
  // -1 means no tile. A blast in empty space would change nothing, and the next checks would then
  // prove nothing.
  ASSERT_NE(maps(g.host)->getTileData(below), -1) << "solid ground there";

  // The client's own blast breaks nothing, here or there.
  maps(g.client)->blast(below, 3, 100);
  // Ten frames give a packet time to reach the host and come back, so an unwanted change would
  // show on either side.
  g.both.step(10);
  EXPECT_EQ(g.client.tilesHash(), untouched);
  EXPECT_EQ(g.host.tilesHash(), untouched);

  // The host's reaches the client.
  maps(g.host)->blast(below, 3, 100);
  // Taken before the next frame: the host breaks its own tiles at once, and the client follows by
  // packet.
  const std::string blasted = g.host.tilesHash();
  ASSERT_NE(blasted, untouched);
  EXPECT_TRUE(g.both.until([&] { return g.client.tilesHash() == blasted; }, 60));

  // A block the client places reaches the host, and is not sent back.
  const game::BlockData* block = nullptr;
  // There is no check for an earlier find, so the last block that fits is used.
  for (game::BlockData* b : g.client.app->collections().all<game::BlockData>())
    if (!b->pan.empty() && b->id > 0) block = b;
  ASSERT_TRUE(block);
  // If the host passed the block back to the client, this count would rise.
  const uint64_t before = g.host.sent("setBlocks");
  maps(g.client)->setBlocks({{below, block}}, {}, {}, true);
  const std::string placed = g.client.tilesHash();
  ASSERT_NE(placed, blasted);
  EXPECT_TRUE(g.both.until([&] { return g.host.tilesHash() == placed; }, 60));
  EXPECT_EQ(g.host.sent("setBlocks"), before);
}

// The packets are given to the client alone, so the host's tiles stay whole and serve as the
// comparison at the end.
TEST(Multiplayer, ATileDestructionBeforeItsChunksExistWaitsForThem) {
  HostAndClient g;
  g.startHost();
  g.startJoin();
  // Arrives before the game state: replayed right after the start, before any chunk is made.
  g.client.mp().receivePacket(
      Json{{"type", Multiplayer::destroyTile}, {"data", {{"tilepos", {0, 6}}, {"radius", 3}, {"strength", 100}}}}, 0);
  // A debris landing there too: it waits behind the destruction.
  g.client.mp().receivePacket(
      Json{{"type", Multiplayer::debris}, {"data", Json::array({Json::array({Json::array({4.0, 52.0}), "rock"})})}}, 0);
  size_t waitingAtStart = 0;
  // Counted inside the signal, because the packets may be applied in later frames. The debris
  // counts too: it lands at (4, 52), which is tile (0, 6), in the middle of the destruction.
  g.client.app->gameInstance().onGameStarted.connect([&] { waitingAtStart = g.client.mp().pendingDestroys(); });
  ASSERT_TRUE(g.both.until([&] { return g.client.mp().connected(); }));
  EXPECT_EQ(waitingAtStart, 2u);
  const std::string untouched = g.host.tilesHash();
  ASSERT_TRUE(g.both.until([&] { return g.client.mp().pendingDestroys() == 0; }));
  EXPECT_NE(g.client.tilesHash(), untouched) << "applied once its chunks were there";
}

// The client's user folder is what makes it the same player. One new client is started on that
// folder and one without it, and only the first may get the ore.
TEST(Multiplayer, APlayerWhoQuitsAndJoinsAgainGetsItsStateBackUnderANewId) {
  HostAndClient g;
  g.join();
  // An ore: a plain item (some blocks stand for stats such as fuel).
  const game::BlockData* block = nullptr;
  for (game::BlockData* b : g.client.app->collections().all<game::BlockData>())
    if (!block && b->category == "ore" && !b->name.empty()) block = b;
  ASSERT_TRUE(block);
  g.client.local()->state().onAddItem.emit(block, 5);
  const std::string ore = block->name;  // the record goes with its app
  // A missing player counts as carrying nothing, so this can be polled at any time during a join
  // or a leave.
  auto carries = [&](game::Player* p) {
    if (!p) return 0;
    for (const auto& [b, n] : p->state().items)
      if (b && b->name == ore) return n;
    return 0;
  };
  // The host must have the ore before the client quits, because the state it keeps is its own
  // copy.
  ASSERT_TRUE(g.both.until([&] { return carries(g.host.player(1)) == 5; }));

  const std::string machine = g.client.folders.root + "/user";  // its player key lives here
  g.client.app.reset();
  Lockstep h{{&g.host}};
  ASSERT_TRUE(h.until([&] { return !g.host.player(1); }));
  // The state still lies under the old id here; the returning player is matched to it by its key.
  ASSERT_TRUE(g.host.mp().notConnectedPlayerStates.contains("1"));

  NetApp again{{"join"}, g.net, machine};
  NetApp stranger{{"join"}, g.net};
  Lockstep all{{&g.host, &again, &stranger}};
  ASSERT_TRUE(all.until([&] { return again.mp().connected() && stranger.mp().connected(); }));
  EXPECT_EQ(again.local()->id, 2) << "ids are never given twice";
  EXPECT_EQ(carries(again.local()), 5);
  // Checked on both sides: the host restored the player, and the game state brought the same items
  // to the client.
  EXPECT_EQ(carries(g.host.player(2)), 5);
  EXPECT_EQ(carries(stranger.local()), 0);
  EXPECT_FALSE(g.host.mp().notConnectedPlayerStates.contains("1"));
}

TEST(Multiplayer, AClientThatComesWhileTheHostsGameStartsWaitsForIt) {
  HostAndClient g;
  // The host's game is only starting when the client connects: the connection waits.
  Lockstep h{{&g.host}};
  // The wait ends in the short time in which the app is already host but has no player of its own
  // yet.
  ASSERT_TRUE(h.until([&] { return g.host.mp().isHost(); }));
  ASSERT_TRUE(g.host.app->gameInstance().isStarting() || !g.host.local());
  g.host.mp().serverPlayerConnected(3);
  // The connection is remembered, not dropped: the player appears in a later frame without a
  // second call.
  EXPECT_FALSE(g.host.player(3));
  ASSERT_TRUE(h.until([&] { return g.host.player(3) != nullptr; }));
  EXPECT_TRUE(g.host.local()) << "after the host's own player";
}

// The connection itself succeeds in each case; it is the content of the game state that ends the
// join.
TEST(Multiplayer, AGameStateThisClientCannotStartEndsTheJoinWithAMessage) {
  auto net = engine::net::MemoryNetwork::make();
  auto silent = net->listen(Multiplayer::DEFAULT_PORT, 4);  // a host that only sends what the test says
  const struct {
    const char* what;
    Json state;
    const char* message;
  } cases[] = {
      {"unknown scenario", Json{{"world", {{"gameName", "x"}, {"seed", 1}, {"scenario", "nosuch"}}}, {"playerid", 1}},
       "'nosuch' is not loaded here"},
      {"no player id", Json{{"world", {{"gameName", "x"}, {"seed", 1}, {"scenario", "custom"}}}}, "broken game state"},
      {"not a dictionary", Json::array({1, 2}), "broken game state"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NetApp client{{"join"}, net};
    std::vector<std::string> failures;
    client.mp().onConnectionFailed.connect([&](const std::string& m) { failures.push_back(m); });
    Lockstep step{{&client}};
    // The state may only be sent once the client is connected and knows its host; hostId is -1
    // before that.
    ASSERT_TRUE(step.until([&] { return client.mp().mode() == game::LOCALCLIENT && client.mp().hostId == 0; }));
    engine::net::NetEvent ev;
    uint32_t peer = 0;
    // The silent host serves all cases, so its events may include those of an earlier client. Only
    // a Connected event names the peer to answer, and the last one is this client's.
    while (silent->poll(ev))
      if (ev.type == engine::net::NetEvent::Type::Connected) peer = ev.peer;
    ASSERT_NE(peer, 0u);
    // The frame goes to that peer with sender 0, the hostId the client has just taken on.
    silent->send(peer, game::DirectMultiplayer::frame(peer, 0, engine::net::encodeValue(Json{{"type", 5}, {"data", c.state}})),
                 engine::net::Delivery::Reliable);
    ASSERT_TRUE(step.until([&] { return !failures.empty(); }, 60));
    EXPECT_NE(failures[0].find(c.message), std::string::npos) << failures[0];
    step.step(2);
    EXPECT_EQ(client.app->tree().currentSceneName(), "menu");
  }
}

// Without a port the given default is used. 65535 is still a port, but 0 and 65536 are not. An
// empty host, an empty port, a letter after the digits and more than one colon are all refused.
TEST(Multiplayer, AJoinAddressIsAHostWithAnOptionalPort) {
  struct Case {
    const char* address;
    bool ok;
    const char* host;
    uint16_t port;
  } cases[] = {
      {"192.168.1.20", true, "192.168.1.20", 8910},
      {"192.168.1.20:7777", true, "192.168.1.20", 7777},
      {"miner-box.local:65535", true, "miner-box.local", 65535},
      {"host:0", false, "", 0},
      {"host:65536", false, "", 0},
      {"host:", false, "", 0},
      {":8910", false, "", 0},
      {"host:80a", false, "", 0},
      {"::1", false, "", 0},
      {"", false, "", 0},
  };
  for (const Case& c : cases) {
    std::string host;
    uint16_t port = 0;
    EXPECT_EQ(game::Multiplayer::splitHostPort(c.address, 8910, host, port), c.ok) << c.address;
    // For a refused address only the result counts; what is left in host and port is not checked.
    if (c.ok) {
      EXPECT_EQ(host, c.host) << c.address;
      EXPECT_EQ(port, c.port) << c.address;
    }
  }
}
