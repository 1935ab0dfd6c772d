// gen-sounds RES_DIR: synthesizes every built-in sound effect into the built-in package's
// sound folder (RES_DIR/packages/korvanshade/sounds) and the music and cave ambience into its
// music/ subfolder, as 22050 Hz 16-bit mono WAV files. Sound records only play files inside
// their package's sound folder.
#include <cstdio>
#include <filesystem>
#include <string>

#include "Sounds.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]) == "--help") {
    std::fprintf(stderr, "usage: gen-sounds RES_DIR   (writes RES_DIR/packages/korvanshade/sounds and its music/)\n");
    return argc == 2 ? 0 : 1;
  }
  std::string res = argv[1];
  std::error_code ec;
  const std::string sounds = "/packages/korvanshade/sounds";
  for (std::string sub : {sounds, sounds + "/music"}) {
    std::filesystem::create_directories(res + sub, ec);
    if (ec) {
      engine::Log::error("gen-sounds: cannot create " + res + sub + ": " + ec.message());
      return 1;
    }
  }
  bool ok = true;
  for (const auto& s : snd::makeEffects()) ok &= snd::writeWav(res + sounds + "/" + s.name + ".wav", s.samples);
  for (const auto& s : snd::makeWeaponSounds()) ok &= snd::writeWav(res + sounds + "/" + s.name + ".wav", s.samples);
  for (const auto& s : snd::makeBlastSounds()) ok &= snd::writeWav(res + sounds + "/" + s.name + ".wav", s.samples);
  for (const auto& s : snd::makeMusic()) ok &= snd::writeWav(res + sounds + "/music/" + s.name + ".wav", s.samples);
  return ok ? 0 : 1;
}
