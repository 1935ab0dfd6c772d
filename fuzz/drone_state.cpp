// A transport drone's state as it arrives inside a slot state from a saved chunk or a
// peer: any bytes that parse as JSON are given to a drone. Nothing may crash; the drone
// stays at a finite position, carries only a known block, and its state reads back in
// the form it is written.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "engine/core/Json.h"
#include "engine/core/SceneTree.h"
#include "game/content/BlockData.h"
#include "game/machines/TransportDrone.h"
#include "game/session/Globals.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto j = engine::json::parse(text);
  if (!j) return 0;
  static game::BlockData iron = [] {
    game::BlockData b;
    b.name = b.pan = "iron";
    return b;
  }();
  engine::SceneTree tree;
  game::Globals globals(tree);
  game::TransportDroneServices s;
  s.findBlock = [](const std::string& k) -> const game::BlockData* { return k == "iron" ? &iron : nullptr; };
  auto* d = tree.root()->makeChild<game::TransportDrone>(globals, s, 1u);
  d->setState(*j);
  FUZZ_CHECK(std::isfinite(d->globalPosition().x) && std::isfinite(d->globalPosition().y));
  FUZZ_CHECK(d->block == nullptr || d->block == &iron);
  const engine::Json back = d->getState();
  FUZZ_CHECK(back.is_array() && back.size() == 5);
  // Without a home machine the drone leaves at its first frame.
  d->process(1.0 / 60);
  FUZZ_CHECK(d->isQueuedForDeletion());
  return 0;
}
