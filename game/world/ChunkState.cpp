/*
 * Turns chunk and water states into log text: stateName gives the bare name and the stream
 * operators add the number, as in "GENERATING (1)".
 */
#include "game/world/ChunkState.h"

#include <ostream>

namespace game {

const char* stateName(ChunkState s) {
  switch (s) {
    case ChunkState::EMPTY: return "EMPTY";
    case ChunkState::QUEUEGENERATION: return "QUEUEGENERATION";
    case ChunkState::GENERATING: return "GENERATING";
    case ChunkState::GENERATED: return "GENERATED";
  }
  // Reached only by a value outside the enumerators; the number printed beside it then tells
  // which.
  return "?";
}

const char* stateName(WaterState s) {
  switch (s) {
    case WaterState::IDLE: return "IDLE";
    case WaterState::STEPPING: return "STEPPING";
    case WaterState::STEPPED: return "STEPPED";
    case WaterState::MESHING: return "MESHING";
  }
  return "?";
}

std::ostream& operator<<(std::ostream& os, ChunkState s) { return os << stateName(s) << " (" << int(s) << ")"; }
std::ostream& operator<<(std::ostream& os, WaterState s) { return os << stateName(s) << " (" << int(s) << ")"; }

}  // namespace game
