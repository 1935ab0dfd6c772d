#pragma once
// What the game asks of the connected game pads; SdlInput is the real one, tests fake it.
namespace engine {

class GamePadService {
 public:
  virtual ~GamePadService() = default;
  virtual bool hasPad(int device) const = 0;
  // True when the platform knows the model (it has a mapping), so its button and axis
  // names mean something.
  virtual bool isKnownPad(int device) const = 0;
  // Strengths 0..1 (weak: high-frequency motor, strong: low-frequency); false when the
  // pad is missing or cannot vibrate.
  virtual bool rumble(int device, float weak, float strong, double seconds) = 0;
};

}  // namespace engine
