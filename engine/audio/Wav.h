#pragma once
// The bytes of a 16-bit mono PCM WAV file, the form of the game's sounds (the sound
// generator writes them; tests make short sounds with it).
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

std::string encodeMonoWav16(uint32_t rate, const std::vector<int16_t>& samples);

}  // namespace engine
