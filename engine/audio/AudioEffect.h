#pragma once
// One effect in a bus's chain. Backends that can apply an effect look at its concrete
// type; the others keep it as settings only, so game code can adjust it either way.
namespace engine {

class AudioEffect {
 public:
  virtual ~AudioEffect() = default;
};

}  // namespace engine
