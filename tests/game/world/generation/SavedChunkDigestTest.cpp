/*
 * Generates rectangles of chunks and folds everything decided about them into one 64-bit hash,
 * which must equal a hex string written into the test. For the saved cases a record is derived
 * from the chunk position alone, so each run repeats exactly. Digest takes its values in sequence,
 * so the order of chunks, fields and container elements is part of the pinned result. Adding or
 * reordering an add call changes the digests even when generation itself is unchanged.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <string>

#include "WorldgenFixture.h"
#include "engine/core/Base64.h"
#include "game/content/LayoutData.h"
#include "game/content/ProcGen.h"

using namespace game;
using engine::Json;
using worldgen::World;

namespace {

const Json kNames{{"Block", Json::array({"rock", "brick", "ore"})},
                  {"System", Json::array({"Machine", "Block", "Enemy"})},
                  {"Entity", Json::array({"drill", "rock", "crawler", "nobody"})}};

// A saved record for every chunk, drawn from its position: emptied tiles, placed blocks of
// all three named kinds, a darkness mask, two saved entities and debris.
Json savedRecordFor(Vec2i c) {
  std::string emptied, placed[3];
  for (int k = 0; k < 256; ++k) {
    const int r = ProcGen::getRandom(int64_t(77), int64_t(c.x) * 256 + k, int64_t(c.y));
    // Remainder 0 empties the cell, 1 to 3 pick a placed list and 4 to 10 leave the cell as
    // generated, so no cell lands in two lists. A draw of 25 leaves 3 and goes to placed[2]. The
    // index relies on draws that are not negative.
    if (r % 11 == 0) emptied.push_back(char(k));
    else if (r % 11 <= 3) placed[size_t(r % 11 - 1)].push_back(char(k));
  }
  const int r = ProcGen::getRandom(int64_t(78), int64_t(c.x), int64_t(c.y));
  return Json{{"b", engine::base64Encode(emptied)},
              {"b0", engine::base64Encode(placed[0])},
              {"b1", engine::base64Encode(placed[1])},
              {"b2", engine::base64Encode(placed[2])},
              {"", r % 65536},
              {"e", Json::array({Json::array({0, 0, r % 1000, r % 256}),
                                 Json::array({2, 2, 1000 + r % 7, (r >> 8) % 256, Json{{"hp", r % 5}}})})},
              {"d", Json{{"rock", engine::base64Encode(std::string("\x01\x02\x03\x04", 4))}}}};
}

struct Digest {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  void add(uint64_t v) {
    // Shifting takes the lowest byte first, so the hash does not depend on the machine's byte
    // order.
    for (int k = 0; k < 8; ++k) h = (h ^ ((v >> (8 * k)) & 0xff)) * 1099511628211ull;
  }
  void add(const std::string& s) {
    // The length goes in first, which keeps "ab" then "c" apart from "a" then "bc".
    add(s.size());
    for (unsigned char ch : s) h = (h ^ ch) * 1099511628211ull;
  }
  void add(Vec2i p) {
    add(uint64_t(uint32_t(p.x)));
    add(uint64_t(uint32_t(p.y)));
  }
  // Hashes the exact bits: the smallest rounding difference changes the digest, and 0.0 differs
  // from -0.0.
  void add(float f) { add(uint64_t(std::bit_cast<uint32_t>(f))); }
  void add(double d) { add(std::bit_cast<uint64_t>(d)); }
  void add(const Record* r) { add(r ? r->name : std::string("-")); }
  void add(const std::vector<int32_t>& v) {
    add(v.size());
    for (int32_t x : v) add(uint64_t(uint32_t(x)));
  }
};

// Everything generation decides about a chunk (a water cell's flow is the simulation's and
// left out).
void addChunk(Digest& d, const GeneratedChunk& c) {
  d.add(c.chunkpos);
  d.add(c.biome);
  d.add(c.datatiles.size());
  for (auto& [p, id] : c.datatiles) d.add(p), d.add(uint64_t(int64_t(id)));
  for (auto* v : {&c.tilemapdata, &c.tilemap, &c.tilemapfront, &c.tilemapback}) d.add(*v);
  for (float f : {c.lightColor.r, c.lightColor.g, c.lightColor.b, c.lightColor.a}) d.add(f);
  d.add(c.lightPos);
  d.add(c.entities.size());
  for (const auto& e : c.entities) {
    d.add(e.pos);
    d.add(e.data);
    d.add(e.conf ? e.conf->dump() : std::string("-"));
    // A missing oid becomes all ones, which keeps it distinct from oid 0.
    d.add(e.oid ? uint64_t(*e.oid) : ~uint64_t(0));
    d.add(e.state ? e.state->dump() : std::string("-"));
  }
  d.add(c.debris.size());
  for (const auto& [b, pts] : c.debris) {
    d.add(b);
    for (Vec2 p : pts) d.add(p.x), d.add(p.y);
  }
  d.add(c.cells.size());
  for (auto& [p, cell] : c.cells) d.add(p), d.add(cell.amount), d.add(uint64_t(cell.fell));
  d.add(c.modified.size());
  for (auto& [p, v] : c.modified) d.add(p), d.add(uint64_t(int64_t(v)));
  for (auto* v : {&c.darkness, &c.ldarkness}) {
    d.add(v->size());
    for (Vec2i p : *v) d.add(p);
  }
}

std::string areaDigest(const MapGenerator& gen, Vec2i from, Vec2i to, bool saved) {
  Digest d;
  for (int y = from.y; y <= to.y; ++y)
    for (int x = from.x; x <= to.x; ++x) {
      const Json rec = saved ? savedRecordFor({x, y}) : Json();
      auto c = gen.generate({x, y}, saved ? &rec : nullptr, kNames, true);
      // A position without a chunk still enters the hash, so a chunk that stops being generated
      // changes the digest.
      if (c) addChunk(d, *c);
      else d.add(std::string("none"));
    }
  // Sixteen digits and the terminator; the zero padding keeps the text at full length for small
  // hashes.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(d.h));
  return hex;
}

}  // namespace

// The golden area hash covers never-saved chunks; these pin saved changes over noise and
// template cells, the camp layout and saved entities, debris and darkness masks.
TEST(ChunkGeneration, SavedAndStampedChunksKeepTheirPinnedDigests) {
  struct Case {
    const char* what;
    int64_t seed;
    bool camp, saved;
    Vec2i from, to;
    const char* digest;
  };
  // Both corners belong to the area, so -8..7 by -4..11 is 256 chunks. The last two cases share
  // seed, area and layout and differ only in the saved records.
  const Case cases[] = {
      {"saved chunks over noise and random templates", 4711, false, true, {-8, -4}, {7, 11}, "64267906ce5eab64"},
      {"saved chunks in camp master cells", 12, true, true, {-4, -4}, {3, 3}, "a1749daca6fb2f6b"},
      {"camp master cells", 12, true, false, {-4, -4}, {3, 3}, "3aee2eda61f54a54"},
  };
  for (const Case& c : cases) {
    World w(c.seed);
    LayoutData layout;
    if (c.camp) {
      for (int mx = -1; mx <= 0; ++mx)
        for (int my = -1; my <= 0; ++my)
          layout.master_chunks[{mx, my}].template_name.data = w.fx.get<MasterTemplateData>("camp");
      // The generator holds a plain pointer, so layout must live until areaDigest has returned.
      w.gen.layout = &layout;
    }
    EXPECT_EQ(areaDigest(w.gen, c.from, c.to, c.saved), c.digest) << c.what;
  }
}
