#pragma once
#include <string>
#include <vector>

#include "Synth.h"

namespace snd {

struct Sound {
  std::string name;  // file name without ".wav"
  Buffer samples;
};

std::vector<Sound> makeEffects();
// The weapons' shots, loops, impacts and blasts.
std::vector<Sound> makeWeaponSounds();
// Blasts and beams (Blasts.cpp).
std::vector<Sound> makeBlastSounds();
// Music: the menu track, five game tracks and the cave ambience, each a seamless loop of a
// little over a minute.
std::vector<Sound> makeMusic();

}  // namespace snd
