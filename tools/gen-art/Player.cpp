// The miner and the craft that brings it down: the player's animation sheet, the jetpack
// flame, the landing capsule and its ground smoke. The figure is built from a few drawn
// parts (helmet, suit, pack) and limbs laid along joint positions, so every pose of the
// sheet shares the same proportions and colours.
#include <cmath>
#include <sstream>

#include "Art.h"

namespace art {
namespace {

const RGBA kInk = rgb(0x1a1418);

// Suit, helmet, visor, pack and boots.
const RGBA kSuitL = rgb(0xf8b060), kSuit = rgb(0xf08a30), kSuitD = rgb(0xb0581c), kSuitDD = rgb(0x7a3a18);
const RGBA kHelmW = rgb(0xf4f4ec), kHelmL = rgb(0xd4d8dc), kHelmM = rgb(0x9aa0ac), kHelmD = rgb(0x5e6472);
const RGBA kVisorHi = rgb(0xd8fcff), kVisor = rgb(0x70e0f0), kVisorM = rgb(0x4a9ae8), kVisorD = rgb(0x24508a);
const RGBA kVisorOff = rgb(0x2a3040);
const RGBA kPackL = rgb(0xb4b8c0), kPack = rgb(0x7c808c), kPackD = rgb(0x4a4c58);
const RGBA kBoot = rgb(0x3a3c48), kBootL = rgb(0x5a5e6c);
const RGBA kLamp = rgb(0xf8d050), kBelt = rgb(0x4a4c58), kBuckle = rgb(0xf8d050);

constexpr int kCellW = 16, kCellH = 24;

struct Pt {
  int x, y;
};

// One pose of the miner in cell coordinates (facing right, ground under row 23). The upper
// body (helmet, suit, pack) is drawn at its standing place shifted by `body`; the helmet
// moves a further `head`. Legs run hip, knee, ankle, with the boot below the ankle; arms run
// shoulder, elbow, hand, given relative to the shoulder.
struct Pose {
  Pt body{0, 0}, head{0, 0};
  Pt backKnee{6, 19}, backAnkle{6, 21};
  Pt frontKnee{8, 19}, frontAnkle{8, 21};
  Pt backElbow{0, 2}, backHand{0, 3};
  Pt frontElbow{0, 2}, frontHand{0, 3};
  int backToe = 1, frontToe = 1;  // which way the boot points: 1 forward, -1 back (kneeling)
  bool visorOff = false;
};

// A two-pixel-wide limb segment.
void thick(Pixmap& p, Pt a, Pt b, RGBA c) {
  int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
  int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1, err = dx + dy;
  for (;;) {
    p.set(a.x, a.y, c);
    p.set(a.x + 1, a.y, c);
    if (a.x == b.x && a.y == b.y) break;
    int e2 = 2 * err;
    if (e2 >= dy) { err += dy; a.x += sx; }
    if (e2 <= dx) { err += dx; a.y += sy; }
  }
}

void leg(Pixmap& p, Pt hip, Pt knee, Pt ankle, int toe, bool back) {
  RGBA c = back ? kSuitDD : kSuit, shin = back ? kSuitDD : kSuitD;
  thick(p, hip, knee, c);
  thick(p, knee, ankle, shin);
  // The boot: two rows under the ankle, a pixel longer toward the toe.
  int x0 = toe > 0 ? ankle.x : ankle.x - 1;
  RGBA b = back ? scale(kBoot, 0.8f) : kBoot;
  p.fill(x0, ankle.y + 1, 3, 2, b);
  p.set(toe > 0 ? ankle.x : ankle.x + 1, ankle.y + 1, back ? kBoot : kBootL);
}

void arm(Pixmap& p, Pt shoulder, Pt elbow, Pt hand, bool back) {
  Pt e{shoulder.x + elbow.x, shoulder.y + elbow.y}, h{shoulder.x + hand.x, shoulder.y + hand.y};
  RGBA c = back ? kSuitD : kSuitL;
  thick(p, shoulder, e, c);
  thick(p, e, h, c);
  // Grey gloves: a dark hand would read as a hole in the suit.
  p.fill(h.x, h.y, 2, 2, back ? kHelmD : kHelmM);
  if (!back) p.set(h.x + 1, h.y, kHelmL);
}

void helmet(Pixmap& p, int x, int y, bool visorOff) {
  // 7 x 6: a round shell, the face plate on the front and a lamp above it.
  drawAscii(p, x, y,
            "..hhhh.|"
            ".hWWhhL|"
            "hhWvvvG|"
            "mhhvvvv|"
            "mmhVvvv|"
            ".dmmmm.",
            {{'h', kHelmL}, {'W', kHelmW}, {'m', kHelmM}, {'d', kHelmD}, {'L', kLamp},
             {'v', visorOff ? kVisorOff : kVisorM}, {'V', visorOff ? kVisorOff : kVisorD},
             {'G', visorOff ? kVisorOff : kVisorHi}});
  if (!visorOff) {
    p.set(x + 4, y + 2, kVisor);
    p.set(x + 5, y + 2, kVisor);
    p.set(x + 4, y + 3, kVisor);
  }
}

void torso(Pixmap& p, int x, int y) {
  // 5 x 6, with the pack strap on the back edge and a belt.
  drawAscii(p, x, y,
            "dooop|"
            "doooo|"
            "doooo|"
            "bbbyb|"
            "Doooo|"
            "DDooo",
            {{'o', kSuit}, {'p', kSuitL}, {'d', kPackD}, {'D', kSuitD}, {'b', kBelt}, {'y', kBuckle}});
}

void pack(Pixmap& p, int x, int y) {
  // 3 x 8 tank with a stripe and the nozzle at the bottom.
  drawAscii(p, x, y,
            "lll|"
            "mmd|"
            "mrd|"
            "mrd|"
            "mmd|"
            "mdd|"
            "ddd|"
            ".dd",
            {{'l', kPackL}, {'m', kPack}, {'d', kPackD}, {'r', rgb(0xe04a3a)}});
}

// Draws the pose without its outline.
void drawFigure(Pixmap& p, int ox, int oy, const Pose& s) {
  int bx = ox + s.body.x, by = oy + s.body.y;
  Pt backShoulder{bx + 6, by + 12}, frontShoulder{bx + 8, by + 12};
  arm(p, backShoulder, s.backElbow, s.backHand, true);
  auto at = [&](Pt q) { return Pt{q.x + ox, q.y + oy}; };
  leg(p, {bx + 6, by + 17}, at(s.backKnee), at(s.backAnkle), s.backToe, true);
  pack(p, bx + 3, by + 10);
  leg(p, {bx + 8, by + 17}, at(s.frontKnee), at(s.frontAnkle), s.frontToe, false);
  torso(p, bx + 6, by + 11);
  helmet(p, bx + 5 + s.head.x, by + 5 + s.head.y, s.visorOff);
  // The near arm gets a dark seam where it lies over the body, or it melts into the suit.
  Pixmap a(p.width(), p.height());
  arm(a, frontShoulder, s.frontElbow, s.frontHand, false);
  for (int j = 0; j < a.height(); ++j)
    for (int i = 0; i < a.width(); ++i) {
      if (a.get(i, j).a || !p.get(i, j).a) continue;
      if (a.get(i + 1, j).a || a.get(i, j - 1).a) p.set(i, j, kSuitD);
    }
  p.blitBlend(a, 0, 0);
}

// Turns `src` clockwise by `deg` about the pixel corner `from` and puts it down with that
// corner at `to` (nearest pixel, so quarter turns stay exact).
void rotateInto(Pixmap& dst, int dx, int dy, const Pixmap& src, Pt from, Pt to, float deg) {
  float a = deg * 3.14159265f / 180.0f, c = std::cos(a), s = std::sin(a);
  for (int j = 0; j < kCellH; ++j)
    for (int i = 0; i < kCellW; ++i) {
      float rx = i + 0.5f - float(to.x), ry = j + 0.5f - float(to.y);
      float sx = rx * c + ry * s + float(from.x), sy = -rx * s + ry * c + float(from.y);
      RGBA px = src.get(int(std::floor(sx)), int(std::floor(sy)));
      if (px.a) dst.set(dx + i, dy + j, px);
    }
}

// --- the animation rows ----------------------------------------------------------------

std::vector<Pose> idleRow() {
  // Breathing: the upper body sinks a pixel and rises again, the hands trailing a frame.
  std::vector<Pose> v(4);
  v[1].body = {0, 1};
  v[2].body = {0, 1};
  v[2].frontHand = {0, 2}, v[2].backHand = {0, 2};
  v[3].frontHand = {0, 2}, v[3].backHand = {0, 2};
  return v;
}

std::vector<Pose> runRow() {
  // Contact, down, passing for one leg, then the same for the other; the arms swing
  // against the legs and the body rises on the passing frames. Feet are given from x 7,
  // between the two hips, so both halves of the cycle take the same stride.
  struct Half {
    Pt lead, leadAnkle, trail, trailAnkle;
    int bodyY;
    Pt leadElbow, leadHand, trailElbow, trailHand;  // the arm on the lead leg's side, the other
  };
  const Half half[3] = {
      {{2, 19}, {3, 21}, {-1, 20}, {-3, 20}, 0, {-1, 2}, {-2, 3}, {2, 1}, {3, 2}},
      {{1, 19}, {1, 21}, {-2, 19}, {-4, 18}, 1, {-1, 2}, {-1, 3}, {1, 2}, {2, 3}},
      {{0, 18}, {-1, 21}, {2, 18}, {0, 20}, -1, {0, 2}, {0, 3}, {0, 2}, {1, 3}},
  };
  auto at = [](Pt q) { return Pt{7 + q.x, q.y}; };
  std::vector<Pose> v;
  for (int side = 0; side < 2; ++side)
    for (const Half& h : half) {
      Pose s;
      s.body = {0, h.bodyY};
      s.head = {1, 0};
      Pt& leadKnee = side == 0 ? s.frontKnee : s.backKnee;
      Pt& leadAnkle = side == 0 ? s.frontAnkle : s.backAnkle;
      Pt& trailKnee = side == 0 ? s.backKnee : s.frontKnee;
      Pt& trailAnkle = side == 0 ? s.backAnkle : s.frontAnkle;
      leadKnee = at(h.lead), leadAnkle = at(h.leadAnkle);
      trailKnee = at(h.trail), trailAnkle = at(h.trailAnkle);
      // The arm opposite the lead leg swings forward.
      if (side == 0) {
        s.frontElbow = h.leadElbow, s.frontHand = h.leadHand, s.backElbow = h.trailElbow, s.backHand = h.trailHand;
      } else {
        s.backElbow = h.leadElbow, s.backHand = h.leadHand, s.frontElbow = h.trailElbow, s.frontHand = h.trailHand;
      }
      v.push_back(s);
    }
  return v;
}

std::vector<Pose> jumpRow() {
  // Take-off with the front knee driving up and the near arm thrown forward, then tucked
  // at the top with both arms up. Raised arms reach out in front of the helmet.
  Pose a, b;
  a.frontKnee = {10, 18}, a.frontAnkle = {10, 20};
  a.backKnee = {6, 20}, a.backAnkle = {5, 21};
  a.frontElbow = {3, -1}, a.frontHand = {5, -3};
  a.backElbow = {-1, 1}, a.backHand = {-3, 2};
  b.body = {0, -1};
  b.frontKnee = {10, 17}, b.frontAnkle = {9, 19};
  b.backKnee = {8, 18}, b.backAnkle = {6, 19};
  b.frontElbow = {3, -2}, b.frontHand = {4, -4};
  b.backElbow = {-2, -2}, b.backHand = {-4, -4};
  return {a, b};
}

std::vector<Pose> fallRow() {
  // Legs hang apart, the arms wave up and out.
  Pose a, b;
  a.frontKnee = {9, 19}, a.frontAnkle = {10, 21};
  a.backKnee = {5, 19}, a.backAnkle = {4, 21};
  a.frontElbow = {3, -1}, a.frontHand = {5, -2};
  a.backElbow = {-2, -2}, a.backHand = {-4, -3};
  b = a;
  b.frontElbow = {3, -2}, b.frontHand = {4, -4};
  b.backElbow = {-2, -1}, b.backHand = {-4, -1};
  b.frontAnkle = {9, 21}, b.backAnkle = {5, 21};
  return {a, b};
}

std::vector<Pose> crouchRow() {
  // Knees bent, body low and leaning; the two frames shuffle the feet for walking.
  Pose a;
  a.body = {0, 3};
  a.head = {1, 0};
  a.frontKnee = {11, 19}, a.frontAnkle = {10, 21};
  a.backKnee = {8, 21}, a.backAnkle = {5, 21};
  a.frontElbow = {1, 1}, a.frontHand = {2, 2};
  a.backElbow = {1, 1}, a.backHand = {2, 2};
  Pose b = a;
  b.frontKnee = {10, 20}, b.frontAnkle = {8, 21};
  b.backKnee = {9, 19}, b.backAnkle = {7, 21};
  b.frontHand = {2, 3};
  return {a, b};
}

// A pose, optionally turned clockwise by `turn` degrees about the point `from` of the
// upright figure, which then comes to lie at `to` in the cell.
struct Frame {
  Pose pose;
  float turn = 0;
  Pt from{0, 0}, to{0, 0};
};

std::vector<Frame> deathRow() {
  // Struck, knees give, kneel, tip forward, lie face down, still.
  std::vector<Frame> v(6);
  Pose& hit = v[0].pose;
  hit.body = {-1, 0};
  hit.head = {-1, 0};
  hit.frontKnee = {9, 19}, hit.frontAnkle = {10, 21};
  hit.backKnee = {5, 19}, hit.backAnkle = {4, 21};
  hit.frontElbow = {3, -1}, hit.frontHand = {4, -3};
  hit.backElbow = {-2, -2}, hit.backHand = {-4, -4};
  Pose& buckle = v[1].pose;
  buckle.body = {-1, 2};
  buckle.head = {1, 1};
  buckle.frontKnee = {10, 20}, buckle.frontAnkle = {8, 21};
  buckle.backKnee = {7, 21}, buckle.backAnkle = {4, 21};
  buckle.frontElbow = {1, 2}, buckle.frontHand = {1, 4};
  buckle.backElbow = {0, 2}, buckle.backHand = {0, 4};
  // Kneeling: thighs down to the ground, shins and boots lying behind.
  Pose kneel;
  kneel.body = {-2, 4};
  kneel.head = {1, 1};
  kneel.frontKnee = {6, 22}, kneel.frontAnkle = {3, 21};
  kneel.backKnee = {4, 22}, kneel.backAnkle = {2, 21};
  kneel.frontToe = -1, kneel.backToe = -1;
  kneel.frontElbow = {1, 2}, kneel.frontHand = {2, 4};
  kneel.backElbow = {1, 2}, kneel.backHand = {1, 4};
  v[2].pose = kneel;
  // The same figure tips over its knees; arms reach forward to break the fall.
  Pose tip = kneel;
  tip.frontElbow = {2, 1}, tip.frontHand = {4, 1};
  tip.backElbow = {2, 1}, tip.backHand = {3, 2};
  // Turned about the front edge of the knees.
  Pt knees{8, 24};
  v[3].pose = tip, v[3].turn = 45, v[3].from = knees, v[3].to = {4, 24};
  Pose lie = tip;
  lie.frontElbow = {2, 0}, lie.frontHand = {3, -1};
  lie.backElbow = {2, 0}, lie.backHand = {3, 0};
  v[4].pose = lie, v[4].turn = 90, v[4].from = knees, v[4].to = {0, 20};
  Pose still = lie;
  still.visorOff = true;
  still.head = {2, 1};
  v[5].pose = still, v[5].turn = 90, v[5].from = knees, v[5].to = {0, 20};
  return v;
}

void putFrame(Pixmap& sheet, int col, int row, const Frame& f) {
  int x = col * kCellW, y = row * kCellH;
  if (f.turn == 0) {
    drawFigure(sheet, x, y, f.pose);
  } else {
    Pixmap fig(kCellW + 16, kCellH + 16);
    drawFigure(fig, 8, 8, f.pose);
    rotateInto(sheet, x, y, fig, {f.from.x + 8, f.from.y + 8}, f.to, f.turn);
  }
  sheet.outline(x, y, kCellW, kCellH, kInk);
}

// --- jetpack flame, 8 x 12 frames ---------------------------------------------------------

void flame(Pixmap& p, int x, int frame) {
  // A tongue hanging from the nozzle at the top centre: nozzle-wide at the top, fullest a
  // third of the way down, then narrowing to a flickering tip.
  const int lens[4] = {9, 11, 8, 10};
  const float sway[4] = {0.0f, 0.4f, -0.3f, 0.2f};
  int len = lens[frame];
  for (int j = 0; j < len; ++j) {
    float t = (float(j) + 0.5f) / float(len);
    float half = t < 0.3f ? 1.1f + 1.3f * t / 0.3f : 2.4f - 2.0f * std::pow((t - 0.3f) / 0.7f, 1.3f);
    float cx = 4.0f + sway[frame] * t * 2.0f;
    for (int i = 0; i < 8; ++i) {
      float d = std::fabs(i + 0.5f - cx) / half;
      if (d > 1.0f) continue;
      RGBA c = d < 0.45f && t < 0.6f ? rgb(0xfffbe0)
               : d < 0.8f && t < 0.8f ? rgb(0xf8d050)
               : t < 0.85f            ? rgb(0xf08a30)
                                      : rgb(0xe04a3a, 210);
      p.set(x + i, j, c);
    }
  }
  // A spark or two below the tip.
  int sx = x + 2 + int(hash3(frame, 1, 7312) % 4u);
  p.set(sx, std::min(11, len + 1), rgb(0xf8d050, 220));
  if (frame % 2) p.set(x + 7 - (sx - x), std::min(11, len), rgb(0xf08a30, 200));
}

// --- landing capsule, 48 x 40 -------------------------------------------------------------

const RGBA kHullW = rgb(0xf4f4ec), kHullL = rgb(0xd4d8dc), kHullM = rgb(0x9aa0ac), kHullD = rgb(0x5e6472);

void landingCraft(Pixmap& p) {
  // Legs first, so the hull covers their tops: a strut from the hull's side out to a pad.
  for (int side = 0; side < 2; ++side) {
    auto X = [side](int x) { return side == 0 ? x : 47 - x; };
    p.line(X(11), 25, X(4), 36, kHullD);
    p.line(X(12), 26, X(5), 36, kHullM);
    p.line(X(13), 31, X(6), 35, kHullD);  // brace
    p.fill(std::min(X(1), X(8)), 37, 8, 1, kHullM);
    p.fill(std::min(X(2), X(7)), 38, 6, 2, kHullD);
    p.fill(std::min(X(2), X(7)), 37, 6, 1, kHullL);
  }
  // Hull: a capsule, narrow at the nose, widest low down, shaded from the left light.
  for (int y = 2; y < 33; ++y) {
    float t = float(y - 2) / 30.0f;
    float half = y < 6 ? 4.0f + float(y - 2) * 1.5f : 10.0f + 4.0f * std::sqrt(std::fmin(1.0f, (t - 0.13f) / 0.45f));
    if (y > 30) half -= float(y - 30);
    for (int x = 0; x < 48; ++x) {
      float d = (x + 0.5f - 24.0f) / half;
      if (std::fabs(d) > 1.0f) continue;
      RGBA c = d < -0.55f ? kHullL : d < 0.15f ? kHullW : d < 0.65f ? kHullL : d < 0.88f ? kHullM : kHullD;
      p.set(x, y, c);
    }
  }
  // The underside falls into shadow.
  for (int y = 27; y < 33; ++y)
    for (int x = 0; x < 48; ++x)
      if (p.get(x, y).a) p.set(x, y, mix(p.get(x, y), kHullD, 0.12f * float(y - 26)));
  // Nose cap with a red beacon.
  p.fill(21, 1, 6, 2, kHullM);
  p.fill(22, 1, 4, 1, kHullL);
  p.set(24, 0, rgb(0xe04a3a));
  p.set(23, 0, rgb(0x8a2420));
  // Orange bands of the paint.
  for (int x = 0; x < 48; ++x)
    for (int y : {8, 22, 23}) {
      RGBA c = p.get(x, y);
      if (c.a) p.set(x, y, c == kHullD || c == kHullM ? kSuitD : y == 22 ? kSuitL : kSuit);
    }
  // Rivets along the lower band.
  for (int x = 11; x < 38; x += 4)
    if (p.get(x, 23).a && (x < 19 || x > 28)) p.set(x, 23, kSuitDD);
  // Porthole with its glint.
  p.disc(24.0f, 14.5f, 3.6f, kHullD);
  p.disc(24.0f, 14.5f, 2.7f, kVisorD);
  p.disc(23.5f, 14.0f, 1.8f, kVisorM);
  p.set(22, 13, kVisorHi);
  p.set(23, 12, kVisor);
  // Skirt and two engine bells under the hull.
  p.fill(12, 31, 24, 3, kHullD);
  for (int x = 12; x < 36; ++x) p.set(x, 31, kHullM);
  for (int bell : {14, 29}) {
    p.fill(bell, 34, 5, 1, kPackD);
    p.fill(bell - 1, 35, 7, 2, kPack);
    p.fill(bell - 1, 36, 7, 1, kPackD);
    p.set(bell, 35, kPackL);
  }
  // The door at the bottom centre, with its frame, a window and the lamp that lights when
  // it opens.
  p.fill(19, 22, 10, 12, kHullD);
  p.fill(20, 23, 8, 11, kHullM);
  p.fill(21, 24, 6, 10, kHullL);
  p.line(24, 24, 24, 33, kHullM);  // the two leaves
  p.fill(22, 26, 4, 2, kVisorD);
  p.set(22, 26, kVisorM);
  p.set(27, 29, kLamp);
  // A step under the door.
  p.fill(20, 34, 8, 1, kHullM);
  p.fill(21, 35, 6, 1, kHullD);
  p.outline(0, 0, 48, 40, kInk);
}

// --- landing smoke, 16 x 16 frames --------------------------------------------------------

void smokePuff(Pixmap& p, int x, int frame, int frames) {
  // A cluster of round lobes that swells, drifts up and thins out; lit from above.
  float t = float(frame) / float(frames - 1);
  struct Lobe {
    float dx, dy, r;
  };
  const Lobe lobes[4] = {{0.0f, 0.0f, 1.0f}, {-0.55f, 0.25f, 0.7f}, {0.55f, 0.2f, 0.75f}, {0.1f, -0.45f, 0.65f}};
  float size = 3.2f + 3.4f * std::sqrt(t);
  float cy = 10.5f - 3.0f * t;
  float alpha = t < 0.3f ? 1.0f : 1.0f - (t - 0.3f) / 0.7f * 0.8f;
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 16; ++i) {
      float best = 0, lit = 0;
      for (const Lobe& l : lobes) {
        float lx = 8.0f + l.dx * size, ly = cy + l.dy * size, lr = l.r * size;
        float dx = (i + 0.5f - lx) / lr, dy = (j + 0.5f - ly) / lr;
        float v = 1.0f - (dx * dx + dy * dy);
        if (v > best) best = v, lit = -dy * 0.5f - dx * 0.2f + 0.5f;
      }
      float n = periodicNoise(float(i) / 2.5f, float(j) / 2.5f - t * 3.0f, 7, 8801) - 0.5f;
      if (best <= 0.0f || best + n * 0.5f * t < 0.04f) continue;
      float shade = std::clamp(lit * 0.8f + best * 0.4f, 0.0f, 1.0f);
      RGBA c = shade > 0.75f ? rgb(0xf4f4ec) : shade > 0.5f ? rgb(0xd4d4d0) : shade > 0.28f ? rgb(0xa8a8ac) : rgb(0x7c808c);
      float edge = std::fmin(1.0f, (best + 0.1f) * 4.0f);
      c.a = uint8_t(std::lround(std::clamp(alpha * edge * 0.92f, 0.0f, 1.0f) * 255.0f));
      p.set(x + i, j, c);
    }
}

}  // namespace

bool writePlayerImages(const std::string& res, Doc& doc) {
  bool ok = true;
  // Player sheet: one row per animation, frames from the left; unused cells stay empty.
  struct Row {
    const char* name;
    std::vector<Frame> frames;
    const char* what;
  };
  auto plain = [](std::vector<Pose> poses) {
    std::vector<Frame> v;
    for (const auto& s : poses) v.push_back({s});
    return v;
  };
  const Row rows[] = {
      {"Idle", plain(idleRow()), "standing, breathing"},
      {"Run", plain(runRow()), "run cycle: contact, down, passing for each leg"},
      {"Jump", plain(jumpRow()), "rising: take-off, tucked"},
      {"Fall", plain(fallRow()), "falling, arms waving"},
      {"Crouch", plain(crouchRow()), "crouched under a low ceiling; the two frames shuffle the feet"},
      {"Death", deathRow(), "struck, knees give, kneeling, tipping, face down, still (visor dark); played once, it ends lying still"},
  };
  constexpr int kCols = 6, kRows = 6;
  Pixmap sheet(kCols * kCellW, kRows * kCellH);
  for (int r = 0; r < kRows; ++r)
    for (size_t c = 0; c < rows[r].frames.size(); ++c) putFrame(sheet, int(c), r, rows[r].frames[c]);
  ok &= savePng(sheet, res + "/images/player.png");

  Pixmap jet(32, 12);
  for (int f = 0; f < 4; ++f) flame(jet, f * 8, f);
  ok &= savePng(jet, res + "/images/jet_flame.png");

  Pixmap craft(48, 40);
  landingCraft(craft);
  ok &= savePng(craft, res + "/images/landing_craft.png");

  constexpr int kPuffs = 6;
  Pixmap smoke(16 * kPuffs, 16);
  for (int f = 0; f < kPuffs; ++f) smokePuff(smoke, f * 16, f, kPuffs);
  ok &= savePng(smoke, res + "/images/craft_smoke.png");

  std::ostringstream md;
  md << "### Player sheet: res/images/player.png\n\n" << sheet.width() << " x " << sheet.height()
     << " pixels, cells of " << kCellW << " x " << kCellH << ", " << kCols << " x " << kRows
     << " cells. One row per animation, its frames from the left; the rest of the row is transparent. The"
        " miner faces right (mirror it for left) and stands on the middle of the cell's bottom edge, pixel"
        " (8, 24): its feet touch row 23 and, standing, it is 11 pixels wide and 20 tall with its outline. The"
        " jetpack is on its back; the nozzle is the pack's bottom row, pixels (4..5, 17) standing, so a flame"
        " hangs from (5, 18), 3 pixels behind the middle. The nozzle moves with the body: a pixel up or down"
        " in the run and the idle breathing, 3 pixels lower crouched.\n\n"
        "| row | animation | frames | picture |\n|---|---|---|---|\n";
  for (int r = 0; r < kRows; ++r)
    md << "| " << r << " | \"" << rows[r].name << "\" | " << rows[r].frames.size() << " | " << rows[r].what << " |\n";
  md << "\n### Jetpack and landing craft: res/images/\n\n"
        "| file | size | frames | what |\n|---|---|---|---|\n"
        "| jet_flame.png | 32 x 12 | 4 of 8 x 12 | jetpack flame, hanging from the nozzle at the top centre of each frame |\n"
        "| landing_craft.png | 48 x 40 | 1 | landing capsule standing on its leg pads (bottom row); door at the"
        " bottom centre, (20..27, 23..33), step under it |\n"
        "| craft_smoke.png | "
     << smoke.width() << " x 16 | " << kPuffs
     << " of 16 x 16 | ground smoke puff, growing, rising and fading; centre of the first frame at (8, 10) |\n\n";
  doc.add(md.str());
  return ok;
}

}  // namespace art
