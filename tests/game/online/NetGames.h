#pragma once
// Real Apps (built-in content, headless, temp folders) playing one network game inside
// one process: their direct transports run on a MemoryNetwork instead of ENet, so a test
// steps host and clients frame by frame and can put raw peers beside them.
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/MemoryNetwork.h"
#include "game/app/AppFolders.h"
#include "game/app/App.h"
#include "game/online/DirectMultiplayer.h"
#include "game/online/Multiplayer.h"
#include "game/player/Player.h"
#include "game/session/GameInstance.h"
#include "game/session/Globals.h"
#include "game/world/ChangedTiles.h"
#include "game/world/TileMapChunks.h"
#include "game/world/TileMaps.h"

struct NetApp {
  AppFolders folders;
  std::unique_ptr<game::App> app;

  // `userDir`: another app's user folder (the same machine's player), else its own.
  NetApp(std::vector<std::string> args, const std::shared_ptr<engine::net::MemoryNetwork>& net,
         const std::string& userDir = "") {
    game::AppOptions o = folders.options(KORVAN_SOURCE_DIR "/res", std::move(args));
    if (!userDir.empty()) o.userDataDir = userDir;
    o.logToFile = false;
    app = std::make_unique<game::App>(o);
    // The command line acts 0.1 s after start-up, so the network is in place before.
    mp().listenNet = [net](uint16_t port, size_t n, std::string*) { return net->listen(port, n); };
    mp().connectNet = [net](const std::string&, uint16_t port, uint32_t hello, std::string*) {
      return net->connect(port, hello);
    };
  }
  game::Multiplayer& mp() { return app->multiplayer(); }
  game::Globals& globals() { return app->globals(); }
  game::Player* local() { return dynamic_cast<game::Player*>(globals().localPlayer.get()); }
  game::Player* player(int64_t id) { return dynamic_cast<game::Player*>(globals().getPlayer(id)); }
  std::vector<int64_t> ids() {
    std::vector<int64_t> out;
    for (const auto& [id, ref] : globals().players) out.push_back(id);
    return out;
  }
  uint64_t received(const std::string& type) {
    auto it = mp().received.find(type);
    return it == mp().received.end() ? 0 : it->second.packets;
  }
  uint64_t sent(const std::string& type) {
    auto it = mp().sent.find(type);
    return it == mp().sent.end() ? 0 : it->second.packets;
  }
  std::string tilesHash() {
    auto* maps = dynamic_cast<game::TileMaps*>(globals().tilemaps.get());
    if (!maps || !maps->tilemapchunks()) return "";
    return game::changedTilesHash(game::changedTiles(*maps->tilemapchunks(), maps->mapgenerator));
  }
};

// Steps every app one frame at a time (a little sleep lets the world's workers run).
struct Lockstep {
  std::vector<NetApp*> apps;
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      for (NetApp* a : apps)
        if (a) a->app->loop().step(1.0 / 60);
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  }
  template <class F>
  bool until(F&& done, int frames = 1200) {
    for (int i = 0; i < frames && !done(); ++i) step();
    return done();
  }
};

// A host with its game running and one client joined to it.
struct HostAndClient {
  std::shared_ptr<engine::net::MemoryNetwork> net = engine::net::MemoryNetwork::make();
  NetApp host{{"listen"}, net};
  NetApp client{{"join"}, net};
  Lockstep both{{&host, &client}};

  // Runs the host alone until its player stands in its world, then the client until it
  // asked to join; nothing more (the tests decide what happens before the state arrives).
  void startHost() {
    Lockstep h{{&host}};
    EXPECT_TRUE(h.until([&] { return host.local() != nullptr && host.mp().isHost(); }));
  }
  void startJoin() {
    Lockstep c{{&client}};
    EXPECT_TRUE(c.until([&] { return client.mp().mode() == game::LOCALCLIENT; }));
  }
  void join() {
    startHost();
    startJoin();
    EXPECT_TRUE(both.until([&] { return client.mp().connected() && client.local() && host.player(1); }));
  }
};
