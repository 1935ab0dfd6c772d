// A peer that lies: raw frames from a client the host accepted, one row per lie. The
// host's world, clock and players stay as they were, each lie is one log line, nothing
// crashes; a lie passed on through the host arrives with the liar's id stamped on it.
#include <gtest/gtest.h>

#include "NetGames.h"
#include "engine/core/Log.h"
#include "engine/net/WireValue.h"
#include "game/content/Utils.h"
#include "game/enemies/Enemy.h"

using engine::Json;
using game::DirectMultiplayer;
using game::Multiplayer;

namespace {

std::string framed(const Json& packet, uint64_t to = 0, uint64_t from = 0) {
  return DirectMultiplayer::frame(to, from, engine::net::encodeValue(packet));
}
Json packet(int type, Json data) { return Json{{"type", type}, {"data", std::move(data)}}; }

Json nested(int depth) {
  Json v = 1;
  for (int i = 0; i < depth; ++i) v = Json::array({v});
  return v;
}

}  // namespace

TEST(ForgedPackets, TheHostRefusesThemAndKeepsItsWorldClockAndPlayers) {
  HostAndClient g;
  g.join();
  auto liar = g.net->connect(Multiplayer::DEFAULT_PORT);  // becomes player 2
  ASSERT_TRUE(g.both.until([&] { return g.host.player(2) != nullptr; }));
  // A creature of the host's, which the clients follow.
  game::Record* strider = g.host.globals().services.findData("Enemy", "strider");
  ASSERT_NE(strider, nullptr);
  auto* creature = dynamic_cast<game::Enemy*>(
      g.host.globals().createEntity(strider, g.host.local()->globalPosition() + engine::Vec2{200, -40}, Json::object()));
  ASSERT_NE(creature, nullptr);
  const int creatureOid = creature->oid;
  g.both.step(30);
  ASSERT_NE(g.client.globals().getEntity(creatureOid), nullptr) << "the client has the creature too";
  const double creatureHealth = creature->health();
  // A well-formed creature state that would kill it and move it far away.
  const Json deadlyState = Json::array({game::Utils::packVector2(engine::Vec2{900000, 900000}), 0,
                                        game::Utils::packVector2(engine::Vec2{}), Json(), 0});
  // The world goes on streaming in around the players (chunk workers, so no fixed frame):
  // the snapshot waits until the entity table has stopped growing for half a second.
  size_t seen = 0;
  int still = 0;
  ASSERT_TRUE(g.both.until([&] {
    const size_t n = g.host.globals().entities.size();
    still = n == seen ? still + 1 : 0;
    seen = n;
    return still >= 30;
  }));

  const std::string hash = g.host.tilesHash();
  const std::vector<int64_t> ids = g.host.ids();
  const size_t entities = g.host.globals().entities.size();
  const engine::Vec2 where1 = g.host.player(1)->globalPosition();
  std::string huge = std::string("K\x01\x00\x00", 4) + "\x08";
  engine::net::putVarint(huge, uint64_t(1) << 40);
  std::string oversized = std::string("K\x01\x00\x00", 4) + "\x07";
  engine::net::putVarint(oversized, 17u << 20);
  oversized += std::string(17u << 20, 'x');

  const Json far = Json::array({900000.0, 900000.0});
  const struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"playerConnected", framed(packet(Multiplayer::playerConnected, {{"playerId", 9}, {"playerState", Json::object()}}))},
      {"playerDisconnected", framed(packet(Multiplayer::playerDisconnected, {{"playerId", 1}}))},
      {"gameState", framed(packet(Multiplayer::gameState, {{"world", Json::object()}, {"playerid", 2}}))},
      {"gameSync", framed(packet(Multiplayer::gameSync, {1e9}))},
      {"destroyTile", framed(packet(Multiplayer::destroyTile, {{"tilepos", {0, 1}}, {"radius", 60}, {"strength", 100}}))},
      {"debris", framed(packet(Multiplayer::debris, Json::array({Json::array({Json::array({0.0, 8.0}), "rock"})})))},
      {"createEntity", framed(packet(Multiplayer::createEntity, {{"oid", 5}, {"systemName", "Machine"}, {"dataName", "x"},
                                                                  {"position", {0.0, 0.0}}}))},
      {"removeEntity", framed(packet(Multiplayer::removeEntity, {{"oid", 0}}))},
      {"playerState for another player", framed(packet(Multiplayer::playerState,
                                                       {{"playerId", 1}, {"playerState", {{"position", far}}}}))},
      {"a buffer inside a buffer",
       framed(packet(Multiplayer::buffer, Json::array({Multiplayer::buffer, Json::array({Multiplayer::gameSync, {1e9}})})))},
      {"a build of what nobody builds", framed(packet(Multiplayer::build, {{"systemName", "Block"}, {"dataName", "rock"},
                                                                           {"position", {0.0, 0.0}}}))},
      {"a build far from the builder", framed(packet(Multiplayer::build, {{"systemName", "Machine"}, {"dataName", "x"},
                                                                          {"position", far}}))},
      {"a change of a field other than a trade's lock",
       framed(packet(Multiplayer::changeData, {{"type", "Block"}, {"pan", "rock"}, {"field", "hardness"}, {"val", 0}}))},
      {"a list that claims 2^40 elements", huge},
      {"a text larger than a packet may hold", oversized},
      {"nesting far too deep", framed(packet(Multiplayer::updateEntity, {{"oid", 0}, {"c", nested(200)}}))},
      {"garbage", std::string("\xff\x00garbage\x13\x37", 11)},
      {"a frame of no type", framed(Json{{"data", 1}})},
      {"a creature's state", framed(packet(Multiplayer::updateEntity, {{"oid", creatureOid}, {"c", deadlyState}}))},
      {"a creature's state in a buffer",
       framed(packet(Multiplayer::buffer,
                     Json::array({Multiplayer::updateEntity, {{"oid", creatureOid}, {"c", deadlyState}}})))},
      {"a wrong type for every field", framed(packet(Multiplayer::playerState, {{"playerId", "two"}, {"playerState", 3}}))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::LogCapture log;
    const uint64_t refused = g.host.mp().refusedPackets;
    ASSERT_TRUE(liar->send(engine::net::NetHost::SERVER_PEER, c.bytes, engine::net::Delivery::Reliable));
    g.both.step(2);
    EXPECT_EQ(g.host.mp().refusedPackets, refused + 1);
    EXPECT_EQ(log.count("refused"), 1u);
    EXPECT_EQ(g.host.tilesHash(), hash);
    EXPECT_EQ(g.host.ids(), ids);
    EXPECT_EQ(g.host.globals().entities.size(), entities);
    EXPECT_LT(g.host.globals().timeSinceStart, 1e8);
    EXPECT_LT(g.host.player(1)->globalPosition().distanceTo(where1), 50);
    ASSERT_EQ(g.host.globals().getEntity(creatureOid), creature);
    EXPECT_EQ(creature->health(), creatureHealth);
    EXPECT_LT(creature->globalPosition().x, 100000);
  }

  // Passed on to player 1 as if from the host: the host stamps the liar's id, and the
  // client refuses a tile destruction that does not come from the host.
  const std::string clientHash = g.client.tilesHash();
  const uint64_t clientRefused = g.client.mp().refusedPackets;
  liar->send(engine::net::NetHost::SERVER_PEER,
             framed(packet(Multiplayer::destroyTile, {{"tilepos", {0, 1}}, {"radius", 8}, {"strength", 100}}), 1, 0),
             engine::net::Delivery::Reliable);
  g.both.step(3);
  EXPECT_EQ(g.client.mp().refusedPackets, clientRefused + 1);
  EXPECT_EQ(g.client.tilesHash(), clientHash);

  // So is a creature's state from another client.
  auto* mirrored = dynamic_cast<game::Enemy*>(g.client.globals().getEntity(creatureOid));
  ASSERT_NE(mirrored, nullptr);
  const double mirroredHealth = mirrored->health();
  liar->send(engine::net::NetHost::SERVER_PEER,
             framed(packet(Multiplayer::updateEntity, {{"oid", creatureOid}, {"c", deadlyState}}), 1, 0),
             engine::net::Delivery::Reliable);
  g.both.step(3);
  EXPECT_EQ(g.client.mp().refusedPackets, clientRefused + 2);
  ASSERT_EQ(g.client.globals().getEntity(creatureOid), mirrored);
  EXPECT_EQ(mirrored->health(), mirroredHealth);
}
