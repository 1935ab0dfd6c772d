// Both network ends behave alike: the in-memory one (table of hosts below) and ENet on
// 127.0.0.1 with a port the system picks. A server gives every client an id of its own,
// never twice, turns a fifth client away as full, carries both channels and tells the
// other side when one end goes.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "engine/net/EnetHost.h"
#include "engine/net/MemoryNetwork.h"

using namespace engine::net;

namespace {

struct Net {
  const char* name;
  std::function<std::unique_ptr<NetHost>(size_t maxClients)> listen;
  std::function<std::unique_ptr<NetHost>(uint16_t port, uint32_t hello)> connect;
};

std::vector<Net> nets() {
  auto memory = MemoryNetwork::make();
  return {
      {"memory", [memory](size_t n) { return memory->listen(0, n); },
       [memory](uint16_t p, uint32_t hello) { return memory->connect(p, hello); }},
      {"enet", [](size_t n) { return listenEnet(0, n); },
       [](uint16_t p, uint32_t hello) { return connectEnet("127.0.0.1", p, nullptr, 2000, hello); }},
  };
}

// Polls every host until `done` holds (or about five seconds pass), collecting events.
struct Pump {
  std::vector<NetHost*> hosts;
  std::vector<std::vector<NetEvent>> events;
  explicit Pump(std::vector<NetHost*> h) : hosts(std::move(h)), events(hosts.size()) {}
  bool until(const std::function<bool()>& done) {
    for (int i = 0; i < 2500 && !done(); ++i) {
      for (size_t k = 0; k < hosts.size(); ++k) {
        NetEvent ev;
        while (hosts[k] && hosts[k]->poll(ev)) events[k].push_back(ev);
        if (hosts[k]) hosts[k]->flush();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }
  size_t count(size_t k, NetEvent::Type t) const {
    size_t n = 0;
    for (const auto& e : events[k]) n += e.type == t;
    return n;
  }
};

}  // namespace

TEST(NetHost, ServerGivesOwnIdsRefusesAFifthAndCarriesBothChannels) {
  for (const Net& net : nets()) {
    SCOPED_TRACE(net.name);
    auto server = net.listen(4);
    ASSERT_TRUE(server);
    ASSERT_GT(server->port(), 0);
    std::vector<std::unique_ptr<NetHost>> clients;
    for (int i = 0; i < 5; ++i) clients.push_back(net.connect(server->port(), 100 + i));
    std::vector<NetHost*> all{server.get()};
    for (auto& c : clients) all.push_back(c.get());
    Pump pump(all);
    ASSERT_TRUE(pump.until([&] {
      size_t settled = 0;
      for (size_t k = 1; k < all.size(); ++k)
        settled += pump.count(k, NetEvent::Type::Connected) + pump.count(k, NetEvent::Type::ConnectFailed);
      return settled == 5 && pump.count(0, NetEvent::Type::Connected) == 4;
    }));
    std::vector<uint32_t> ids;
    std::set<uint32_t> hellos;
    for (const auto& e : pump.events[0])
      if (e.type == NetEvent::Type::Connected) {
        ids.push_back(e.peer);
        hellos.insert(e.hello);
      }
    EXPECT_EQ(ids, (std::vector<uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(hellos.size(), 4u) << "each client's own number";
    for (uint32_t h : hellos) EXPECT_TRUE(h >= 100 && h < 105) << h;
    size_t full = 0, accepted = 0;
    for (size_t k = 1; k < all.size(); ++k) {
      accepted += pump.count(k, NetEvent::Type::Connected);
      for (const auto& e : pump.events[k])
        if (e.type == NetEvent::Type::ConnectFailed && e.data == "the game is full") ++full;
    }
    EXPECT_EQ(accepted, 4u);
    EXPECT_EQ(full, 1u);

    // Both ways, both channels; the server knows who sent what.
    size_t first = 1;
    while (pump.count(first, NetEvent::Type::Connected) == 0) ++first;
    ASSERT_TRUE(clients[first - 1]->send(NetHost::SERVER_PEER, "up", Delivery::Reliable));
    ASSERT_TRUE(clients[first - 1]->send(NetHost::SERVER_PEER, "up-fast", Delivery::Unreliable));
    ASSERT_TRUE(server->send(2, "down", Delivery::Reliable));
    ASSERT_TRUE(pump.until([&] { return pump.count(0, NetEvent::Type::Received) >= 2; }));
    std::vector<std::pair<std::string, Delivery>> got;
    for (const auto& e : pump.events[0])
      if (e.type == NetEvent::Type::Received) {
        got.emplace_back(e.data, e.delivery);
        EXPECT_EQ(e.peer, 1u);
      }
    EXPECT_EQ(got[0], std::make_pair(std::string("up"), Delivery::Reliable));
    EXPECT_EQ(got[1], std::make_pair(std::string("up-fast"), Delivery::Unreliable));
    EXPECT_FALSE(server->send(9, "nobody", Delivery::Reliable));

    // A client that leaves is reported; the one that comes next gets a new id.
    clients[first - 1]->close();
    ASSERT_TRUE(pump.until([&] { return pump.count(0, NetEvent::Type::Disconnected) == 1; }));
    auto again = net.connect(server->port(), 0);
    pump.hosts.push_back(again.get());
    pump.events.emplace_back();
    ASSERT_TRUE(pump.until([&] { return pump.count(0, NetEvent::Type::Connected) == 5; }));
    EXPECT_EQ(pump.events[0].back().peer, 5u);

    // The server going away reaches its clients.
    server->close();
    const size_t last = pump.hosts.size() - 1;
    ASSERT_TRUE(pump.until([&] { return pump.count(last, NetEvent::Type::Disconnected) == 1; }));
    for (auto& c : clients) c.reset();
  }
}

TEST(NetHost, JoiningNothingFailsAndABadAddressIsRefusedAtOnce) {
  std::string error;
  EXPECT_FALSE(connectEnet("not an address", 8910, &error));
  EXPECT_NE(error.find("neither an IPv4 address nor a known host name"), std::string::npos);
  EXPECT_FALSE(isIpAddress("localhost"));
  EXPECT_TRUE(isIpAddress("192.168.1.20"));

  auto memory = MemoryNetwork::make();
  auto lonely = memory->connect(1234, 0);
  Pump pump({lonely.get()});
  ASSERT_TRUE(pump.until([&] { return pump.count(0, NetEvent::Type::ConnectFailed) == 1; }));

  // ENet on a port where nobody listens: bound and left, then asked.
  uint16_t port = 0;
  {
    auto s = listenEnet(0, 1);
    ASSERT_TRUE(s);
    port = s->port();
  }
  auto client = connectEnet("127.0.0.1", port, nullptr, 300);
  ASSERT_TRUE(client);
  Pump p2({client.get()});
  EXPECT_TRUE(p2.until([&] { return p2.count(0, NetEvent::Type::ConnectFailed) == 1; }));
}
