#pragma once
// The two state machines of a chunk record (README.md of this folder draws both).
//
// ChunkState: a record is made EMPTY, queued by a window (QUEUEGENERATION), handed to a
// worker (GENERATING) and, once its result is processed, GENERATED for good; clearing a
// chunk drops the record, and a later window makes a new EMPTY one.
//
// WaterState: a generated chunk with water is IDLE until its column's tick submits a step
// (STEPPING); the step's hand-back leaves it STEPPED, a mesh build takes it to MESHING and
// the mesh's hand-back back to IDLE.
//
// Both keep fixed numbers, printed with the name in log lines; no save or packet carries
// either.
#include <iosfwd>

namespace game {

enum class ChunkState : int { EMPTY = -1, QUEUEGENERATION = 0, GENERATING = 1, GENERATED = 2 };

enum class WaterState : int { IDLE = 0, STEPPING = 1, STEPPED = 2, MESHING = 3 };

const char* stateName(ChunkState s);
const char* stateName(WaterState s);
std::ostream& operator<<(std::ostream& os, ChunkState s);
std::ostream& operator<<(std::ostream& os, WaterState s);

}  // namespace game
