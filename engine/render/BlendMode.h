#pragma once
// How a drawn picture is combined with what the target already holds. Effects that would
// be shaders elsewhere (light maps, flashes, shade) are made from these.

namespace engine {

enum class BlendMode {
  None,      // the picture replaces the target's pixels, alpha included
  Alpha,     // ordinary transparency; what textures use unless told otherwise
  Add,       // colour times alpha added to the target; the target's alpha is kept
  Multiply,  // the target's colour times the picture's colour, alpha not asked (transparent
             // black darkens to black); the target's alpha is kept
};

}  // namespace engine
