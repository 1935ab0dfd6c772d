// An entity update from the network reaches an entity that asks for its sender together
// with the id the transport stamped on the packet; other entities get the plain state.
#include <gtest/gtest.h>

#include "NetGames.h"
#include "engine/core/SceneTree.h"

using engine::Json;
using game::Multiplayer;

namespace {

struct Recorder : engine::Node2D, game::Entity, game::StatefulEntity {
  std::vector<Json> states;
  Recorder() : engine::Node2D("Recorder") {}
  Json getState() override { return Json::array(); }
  void setState(const Json& s) override { states.push_back(s); }
};

struct SenderRecorder : Recorder, game::PeerStatefulEntity {
  std::vector<int64_t> senders;
  void setPeerState(const Json& s, int64_t sender) override {
    states.push_back(s);
    senders.push_back(sender);
  }
};

}  // namespace

TEST(EntityStateSender, AnUpdateNamesItsSenderToEntitiesThatAskForIt) {
  HostAndClient g;
  g.startHost();
  engine::Node* scene = g.host.app->tree().currentScene();
  ASSERT_TRUE(scene);
  auto* plain = scene->makeChild<Recorder>();
  auto* asking = scene->makeChild<SenderRecorder>();
  plain->inWorld = asking->inWorld = true;
  const int plainOid = g.host.globals().registerEntity(plain);
  const int askingOid = g.host.globals().registerEntity(asking);
  g.host.mp().receivePacket(Json{{"type", Multiplayer::updateEntity}, {"data", {{"oid", askingOid}, {"c", {1, 2}}}}}, 3);
  g.host.mp().receivePacket(Json{{"type", Multiplayer::updateEntity}, {"data", {{"oid", plainOid}, {"c", {4}}}}}, 3);
  ASSERT_EQ(asking->senders, std::vector<int64_t>{3});
  EXPECT_EQ(asking->states[0], Json::array({1, 2}));
  EXPECT_EQ(plain->states, std::vector<Json>{Json::array({4})});
}
