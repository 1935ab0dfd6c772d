#pragma once
// Builds the local player's construction component with its placement preview, connected
// to the App's tile world, physics, network, machines and sounds, and the yes/no question
// the player state asks when marked buildings are to be removed.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Node;
class PhysicsWorld;
}  // namespace engine

namespace game {

class App;
class ConstructionComp;
class PlayerWorld;

// `pointerScreen`: the pointer in base-picture pixels.
std::unique_ptr<ConstructionComp> makeConstruction(App& app, std::function<engine::Vec2()> pointerScreen);
// The tile world as the player's modes use it (the construction grid, machines nearby).
std::unique_ptr<PlayerWorld> makePlayerWorld(App& app);
// The question through the dialog layer; an answer that cannot be asked counts as no.
std::function<void(const std::string&, std::function<void()>, std::function<void()>)> confirmFor(App& app);
// Collision objects (bodies and areas on any layer, a machine's entry area included) whose
// shape's bounds meet the circle, up to `limit`.
std::vector<engine::Node*> objectsInCircle(const engine::PhysicsWorld& world, engine::Vec2 centre, float radius,
                                           size_t limit = 32);

}  // namespace game
