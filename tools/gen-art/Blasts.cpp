// The sheet of blasts and beam weapons: the explosion animations (a fireball that swells,
// cools and breaks up into smoke), the corrosive blast in acid colours, and the pictures of
// the beam weapons. Each is a rectangle of the sheet cut by the Image record of its name.
#include <sstream>

#include "Art.h"

namespace art {
namespace {

struct BlastCut {
  std::string name;
  int x, y, w, h, frames;
  std::string what;
};

// Colour by heat, from cold smoke (0) to the white core (1).
RGBA heatColor(float heat, const RGBA ramp[5]) {
  heat = std::clamp(heat, 0.f, 1.f) * 4.f;
  const int i = std::min(int(heat), 3);
  return mix(ramp[i], ramp[i + 1], heat - float(i));
}

// Frame `k` of `n` of a blast `size` pixels square at (x, y).
void blastFrame(Pixmap& p, int x, int y, int size, int k, int n, const RGBA ramp[5], uint32_t seed) {
  const float t = n > 1 ? float(k) / float(n - 1) : 0.f;
  const float c = float(size) * 0.5f;
  const float r = c * (0.3f + 0.65f * std::sqrt(t));
  for (int j = 0; j < size; ++j)
    for (int i = 0; i < size; ++i) {
      const float dx = float(i) + 0.5f - c, dy = float(j) + 0.5f - c;
      const float d = std::sqrt(dx * dx + dy * dy) / r;
      const float grain = periodicNoise(float(i) * 0.35f, float(j) * 0.35f, 64, seed);
      const float fine = hashf(i, j, seed + uint32_t(k));
      // A ragged rim that frays as the fireball cools.
      if (d > 1.f - 0.25f * t + (grain - 0.5f) * (0.3f + 0.4f * t)) continue;
      // Holes open in the smoke at the end.
      if (t > 0.45f && grain + fine * 0.15f < (t - 0.45f) * 1.5f) continue;
      const float heat = (1.f - d) * 1.6f * (1.f - t) + (grain - 0.5f) * 0.5f - t * 0.25f;
      RGBA col = heatColor(heat, ramp);
      if (heat < 0.15f) col.a = uint8_t(170 + int(fine * 40));
      p.set(x + i, y + j, col);
    }
}

void blastRow(Pixmap& p, std::vector<BlastCut>& cuts, const std::string& name, int y, int size, int frames,
              const RGBA ramp[5], uint32_t seed, const std::string& what) {
  for (int k = 0; k < frames; ++k) blastFrame(p, k * size, y, size, k, frames, ramp, seed);
  cuts.push_back({name, 0, y, size * frames, size, frames, what});
}

// A hand beam weapon, 24 x 12: grip, body, coils and an emitter whose glow is `glow`.
void beamWeapon(Pixmap& p, int x, int y, RGBA body, RGBA glow, bool heavy) {
  const RGBA ink = rgb(0x1a1418), dark = scale(body, 0.6f), light = mix(body, rgb(0xffffff), 0.35f);
  p.fill(x + 3, y + 7, 4, 5, dark);              // grip
  p.fill(x + 2, y + 3, 14, heavy ? 6 : 5, body);  // body
  for (int i = x + 2; i < x + 16; ++i) p.set(i, y + 3, light);
  for (int k = 0; k < (heavy ? 3 : 2); ++k) p.fill(x + 8 + 3 * k, y + 2, 2, heavy ? 8 : 7, dark);  // coils
  p.fill(x + 16, y + 4, 5, 3, dark);             // barrel
  p.fill(x + 21, y + 3, 2, 5, glow);             // emitter
  p.set(x + 22, y + 5, rgb(0xffffff));
  p.outline(x, y, 24, 12, ink);
}

}  // namespace

bool writeBlastSheet(const std::string& res, Doc& doc) {
  Pixmap sheet(384, 120);
  std::vector<BlastCut> cuts;
  const RGBA fire[5] = {rgb(0x3e3836), rgb(0x8a2a18), rgb(0xe0661e), rgb(0xffc23a), rgb(0xfff4c8)};
  const RGBA acid[5] = {rgb(0x2c3a2a), rgb(0x3e7a1e), rgb(0x7ac428), rgb(0xc8f050), rgb(0xf4ffd0)};
  blastRow(sheet, cuts, "explosion_small", 0, 24, 8, fire, 501, "small blast, 8 frames");
  blastRow(sheet, cuts, "explosion_big", 24, 48, 8, fire, 502, "big blast, 8 frames");
  blastRow(sheet, cuts, "explosion_corrosive", 72, 32, 8, acid, 503, "corrosive blast, 8 frames");
  beamWeapon(sheet, 256, 72, rgb(0x5a6a8a), rgb(0x60e0ff), false);
  cuts.push_back({"beam_weapon_1", 256, 72, 24, 12, 1, "beam weapon 1: a light emitter"});
  beamWeapon(sheet, 288, 72, rgb(0x7a5a8a), rgb(0xff70e0), true);
  cuts.push_back({"beam_weapon_2", 288, 72, 24, 12, 1, "beam weapon 2: a charging emitter"});

  bool ok = savePng(sheet, res + "/sheets/blasts.png");
  std::ostringstream md;
  md << "### Sheet \"blasts\": res/sheets/blasts.png\n\n384 x 120 pixels. Blast animations (frames of equal"
        " width side by side, played once, centred on the blast) and the beam weapons, each cut by the Image"
        " record of the same name.\n\n| image | rect | h_frames | picture |\n|---|---|---|---|\n";
  for (const auto& c : cuts)
    md << "| " << c.name << " | (" << c.x << ", " << c.y << ", " << c.w << ", " << c.h << ") | " << c.frames << " | "
       << c.what << " |\n";
  md << "\n";
  doc.add(md.str());
  return ok;
}

}  // namespace art
