/*
 * Builds a 44-byte header and the samples in one string, writing each number byte by byte.
 */
#include "engine/audio/Wav.h"

namespace engine {

std::string encodeMonoWav16(uint32_t rate, const std::vector<int16_t>& samples) {
  std::string out;
  out.reserve(44 + samples.size() * 2);
  // Little-endian whatever the machine.
  auto u32 = [&](uint32_t v) {
    for (int s = 0; s < 32; s += 8) out.push_back(char((v >> s) & 255));
  };
  auto u16 = [&](uint16_t v) {
    out.push_back(char(v & 255));
    out.push_back(char(v >> 8));
  };
  const uint32_t bytes = uint32_t(samples.size() * 2);
  out += "RIFF";
  // This size leaves out the first 8 bytes: 3 samples give 36 + 6 = 42 in a 50-byte file.
  u32(36 + bytes);
  out += "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out += "data";
  u32(bytes);
  for (int16_t s : samples) u16(uint16_t(s));
  return out;
}

}  // namespace engine
