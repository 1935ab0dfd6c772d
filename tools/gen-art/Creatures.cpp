// The creature sheet: a stilt-legged walker (the strider), a winged flyer with a tail
// (the gloomwing) and the bait creatures go for. The cave crawler's parts live on the objects sheet.
#include <sstream>
#include <string>
#include <vector>

#include "Art.h"

namespace art {
namespace {

const RGBA kInk = rgb(0x141018);

// --- strider: a round body on two long legs, one big eye looking right ------------------

const RGBA kHide = rgb(0x3f8a78), kHideL = rgb(0x6cc0a0), kHideD = rgb(0x21504a), kHideBelly = rgb(0xa8d8a0);

// Body, 16 x 16, centred on the hips.
void striderBody(Pixmap& p, int x, int y, int frame, bool attacking) {
  const int bob = frame;  // the body bobs by a pixel between steps
  for (int j = 0; j < 12; ++j)
    for (int i = 0; i < 14; ++i) {
      float dx = (i + 0.5f - 7.0f) / 7.0f, dy = (j + 0.5f - 6.0f) / 6.0f;
      if (dx * dx + dy * dy > 1.0f) continue;
      RGBA c = dy < -0.45f ? kHideL : dy > 0.5f ? kHideBelly : kHide;
      if ((i + j) % 5 == 0 && dy > -0.45f && dy < 0.5f) c = kHideD;  // speckles
      p.set(x + 1 + i, y + 1 + j + bob, c);
    }
  // The eye: a white ball with a pupil that turns red and narrows when it attacks.
  p.fill(x + 9, y + 3 + bob, 4, 4, rgb(0xf0f0e0));
  p.fill(x + 11, y + 4 + bob, 2, 2, attacking ? rgb(0xe83020) : rgb(0x202030));
  if (attacking) {
    // A beak opens under the eye.
    p.line(x + 13, y + 8 + bob, x + 15, y + 7 + bob, rgb(0xf0c050));
    p.line(x + 13, y + 9 + bob, x + 15, y + 10 + bob, rgb(0xf0c050));
  } else {
    p.line(x + 13, y + 8 + bob, x + 15, y + 8 + bob, rgb(0xf0c050));
  }
  p.outline(x, y, 16, 16, kInk);
}

// Leg, 4 x 14: a thigh, a knee and a long shin ending in a foot, hip at the top.
void striderLeg(Pixmap& p, int x, int y) {
  p.fill(x + 1, y + 0, 2, 5, kHideD);
  p.set(x + 2, y + 5, kHideL);  // knee
  p.fill(x + 1, y + 6, 1, 7, kHideD);
  p.set(x + 2, y + 6, kHide);
  p.fill(x + 0, y + 13, 4, 1, rgb(0xf0c050));  // foot
  p.outline(x, y, 4, 14, kInk);
}

// --- gloomwing: a dark moth-bat with glowing eyes and a tail of orbs ----------------------

const RGBA kWing = rgb(0x4a3868), kWingL = rgb(0x7a62a0), kWingD = rgb(0x2a1c40), kFur = rgb(0x30283a);

// Body, 16 x 16, centred: frame 0 wings up, frame 1 wings down; attacking, the wings fold
// back and the eyes flare.
void gloomwingBody(Pixmap& p, int x, int y, int frame, bool attacking) {
  const bool up = frame == 0;
  for (int side = 0; side < 2; ++side) {
    for (int k = 0; k < 6; ++k) {
      const int wx = side == 0 ? 6 - k : 9 + k;
      const int spread = attacking ? 1 : 3;
      const int top = up ? 7 - k * spread / 2 : 7;
      const int bottom = up ? 8 : 8 + k * spread / 2;
      for (int wy = top; wy <= bottom; ++wy) {
        if (wy < 1 || wy > 14) continue;
        RGBA c = wy == top ? kWingL : (k % 2 ? kWing : kWingD);
        p.set(x + wx, y + wy, c);
      }
    }
  }
  // The furry body in the middle.
  p.fill(x + 6, y + 6, 4, 5, kFur);
  p.fill(x + 7, y + 5, 2, 1, kFur);
  const RGBA eye = attacking ? rgb(0xff6040) : rgb(0x80f0ff);
  p.set(x + 7, y + 7, eye);
  p.set(x + 8, y + 7, eye);
  p.outline(x, y, 16, 16, kInk);
}

// Tail segment, 8 x 8: a small glowing orb, centred.
void gloomwingTail(Pixmap& p, int x, int y) {
  p.disc(float(x) + 4.0f, float(y) + 4.0f, 2.6f, kWingD);
  p.disc(float(x) + 4.0f, float(y) + 4.0f, 1.6f, kWing);
  p.set(x + 3, y + 3, rgb(0x80f0ff));
  p.outline(x, y, 8, 8, kInk);
}

// --- bait: a mound of raw meat grown over with glowing spore caps, which creatures go for

void bait(Pixmap& p, int x, int y) {
  const RGBA meat = rgb(0x8a2f2a), meatL = rgb(0xc0524a), meatD = rgb(0x55181a);
  // The mound sits on the cell's bottom row.
  for (int j = 0; j < 7; ++j)
    for (int i = 0; i < 12; ++i) {
      const float dx = (i + 0.5f - 6.0f) / 6.0f, dy = (j + 0.5f - 7.0f) / 7.0f;
      if (dx * dx + dy * dy > 1.0f) continue;
      const RGBA c = dy < -0.7f ? meatL : (i + 2 * j) % 7 == 0 ? meatD : meat;
      p.set(x + 2 + i, y + 9 + j, c);
    }
  // Three spore caps with pale glowing tops.
  const RGBA stem = rgb(0xd8d0b0), cap = rgb(0xb8f070), glow = rgb(0xf0ffc0);
  const int caps[3][2] = {{5, 8}, {8, 6}, {11, 9}};
  for (const auto& c : caps) {
    p.line(x + c[0], y + c[1], x + c[0], y + c[1] + 2, stem);
    p.fill(x + c[0] - 1, y + c[1] - 1, 3, 1, cap);
    p.set(x + c[0], y + c[1] - 2, glow);
  }
  p.outline(x, y, 16, 16, kInk);
}

using Cut = SheetCut;

}  // namespace

bool writeCreatureSheet(const std::string& res, Doc& doc) {
  Pixmap sheet(64, 48);
  std::vector<Cut> cuts;
  for (int f = 0; f < 2; ++f) striderBody(sheet, 16 * f, 0, f, false);
  for (int f = 0; f < 2; ++f) striderBody(sheet, 32 + 16 * f, 0, f, true);
  striderLeg(sheet, 0, 16);
  cuts.push_back({"strider_idle", 0, 0, 32, 16, 2, 8, 8, "strider body, idle and walking"});
  cuts.push_back({"strider_attack", 32, 0, 32, 16, 2, 40, 8, "strider body, attacking (eye red, beak open)"});
  cuts.push_back({"strider_leg", 0, 16, 4, 14, 1, 2, 30, "strider leg, standing on its foot"});

  gloomwingTail(sheet, 8, 16);
  for (int f = 0; f < 2; ++f) gloomwingBody(sheet, 16 * f, 32, f, false);
  for (int f = 0; f < 2; ++f) gloomwingBody(sheet, 32 + 16 * f, 32, f, true);
  cuts.push_back({"gloomwing_tail", 8, 16, 8, 8, 1, 12, 20, "gloomwing tail segment"});
  cuts.push_back({"gloomwing_idle", 0, 32, 32, 16, 2, 8, 40, "gloomwing body, flapping"});
  cuts.push_back({"gloomwing_attack", 32, 32, 32, 16, 2, 40, 40, "gloomwing body, diving (wings folded)"});

  bait(sheet, 16, 16);
  cuts.push_back({"creature_bait", 16, 16, 16, 16, 1, 24, 28, "bait: meat under glowing spore caps; origin 4 px above its base"});

  bool ok = savePng(sheet, res + "/sheets/creatures.png");
  describeSheet(doc, "### Sheet \"creatures\": res/sheets/creatures.png",
                "64 x 48 pixels. Creature parts cut by Image records of the same name; `origin` is the body centre"
                " for bodies and tail segments, and the foot for the strider's legs, which stand up from the ground.",
                cuts);
  return ok;
}

}  // namespace art
