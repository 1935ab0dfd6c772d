#pragma once
// A short-lived text: fully opaque until its last second, then fading out, then gone.
#include "engine/ui/Label.h"

namespace game {

class MessageLabel : public engine::Label {
 public:
  explicit MessageLabel(std::string name = "MessageLabel") : engine::Label(std::move(name)) { setTranslate(false); }
  double ttl = 2.0;  // seconds left
  void process(double delta) override;
};

}  // namespace game
