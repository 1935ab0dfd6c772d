#pragma once
// The white flash of a hit creature. Each sprite part draws through its own copy of its
// material, so one creature's flash never lights another built from the same record.
#include <algorithm>
#include <memory>

#include "engine/render/SpriteMaterial.h"

namespace game {

inline std::shared_ptr<engine::SpriteMaterial> ownFlashMaterial(const std::shared_ptr<engine::SpriteMaterial>& from) {
  auto m = from ? std::make_shared<engine::SpriteMaterial>(*from) : std::make_shared<engine::SpriteMaterial>();
  m->flashColor = engine::Color(1, 1, 1, 1);
  m->flash = 0;
  return m;
}

// White with opacity `amount` over the picture, none at 0 or below.
inline void setFlash(engine::SpriteMaterial* m, double amount) {
  if (m) m->flash = float(std::clamp(amount, 0.0, 1.0));
}

}  // namespace game
