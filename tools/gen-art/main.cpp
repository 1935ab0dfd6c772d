// gen-art RES_DIR: draws every built-in picture of the game into RES_DIR/sheets and
// RES_DIR/images, and refreshes the generated cell tables in RES_DIR/ART.md.
#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Art.h"
#include "engine/core/Log.h"

namespace art {

bool savePng(const Pixmap& p, const std::string& path) {
  // RGBA32 names the byte order in memory, not in a packed integer, so the four byte writes below
  // are right on both little and big endian machines.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, p.width(), p.height(), 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    engine::Log::error("gen-art: cannot make a surface for " + path + ": " + SDL_GetError());
    return false;
  }
  SDL_LockSurface(s);
  for (int y = 0; y < p.height(); ++y) {
    // Rows are found through the pitch because a surface may pad them beyond width * 4 bytes.
    auto* row = static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
    for (int x = 0; x < p.width(); ++x) {
      RGBA c = p.get(x, y);
      // Fully transparent pixels are stored as zero so that the bytes never depend on
      // leftover colour in invisible pixels.
      if (c.a == 0) c = {};
      row[x * 4 + 0] = c.r;
      row[x * 4 + 1] = c.g;
      row[x * 4 + 2] = c.b;
      row[x * 4 + 3] = c.a;
    }
  }
  SDL_UnlockSurface(s);
  // Write beside the target and rename, so a failed run never leaves a truncated picture.
  std::string tmp = path + ".tmp";
  // IMG_SavePNG returns 0 on success. The surface is no longer needed after this, so it is freed
  // before the paths split.
  bool ok = IMG_SavePNG(s, tmp.c_str()) == 0;
  SDL_FreeSurface(s);
  std::error_code ec;
  if (ok) std::filesystem::rename(tmp, path, ec);
  // A failed save skips the rename and leaves ec clear, so both have to be tested. The test also
  // comes before the removal, which overwrites ec.
  if (!ok || ec) {
    std::filesystem::remove(tmp, ec);
    engine::Log::error("gen-art: cannot write " + path);
    return false;
  }
  return true;
}

}  // namespace art

namespace {

// Both markers must match the text in ART.md exactly. If either is changed here alone, the old
// block is no longer found and a second one is appended.
constexpr const char* kBegin = "<!-- generated cells: begin (gen-art rewrites this part) -->";
constexpr const char* kEnd = "<!-- generated cells: end -->";

// Replaces the generated part of ART.md and keeps the written text around it.
bool updateArtDoc(const std::string& path, const art::Doc& doc) {
  std::string text;
  {
    // A file that does not exist reads as empty text and takes the append path below. The inner
    // block closes the file before it is replaced.
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
  }
  // The markers are part of the body, so the next run can find the block again.
  std::string body = std::string(kBegin) + "\n\n";
  for (const auto& s : doc.sections) body += s;
  body += kEnd;
  size_t b = text.find(kBegin), e = text.find(kEnd);
  if (b != std::string::npos && e != std::string::npos && e > b) {
    // The text resumes after the end marker, since the new body already brings its own.
    text = text.substr(0, b) + body + text.substr(e + std::string(kEnd).size());
  } else {
    if (!text.empty() && text.back() != '\n') text += "\n";
    // The heading stands outside the markers, so later runs treat it as written text and keep it.
    text += "\n## Cells\n\n" + body + "\n";
  }
  std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
      engine::Log::error("gen-art: cannot write " + tmp);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    engine::Log::error("gen-art: cannot replace " + path + ": " + ec.message());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]) == "--help") {
    std::fprintf(stderr, "usage: gen-art RES_DIR   (writes RES_DIR/sheets, RES_DIR/images, RES_DIR/ART.md)\n");
    // Asking for help exits with 0, a wrong number of arguments with 1.
    return argc == 2 ? 0 : 1;
  }
  std::string res = argv[1];
  std::error_code ec;
  for (const char* sub : {"sheets", "images", "fonts"}) {
    std::filesystem::create_directories(res + "/" + sub, ec);
    // The error code is tested rather than the return value, which is also false when the
    // directory already exists.
    if (ec) {
      engine::Log::error("gen-art: cannot create " + res + "/" + sub + ": " + ec.message());
      return 1;
    }
  }
  art::Doc doc;
  bool ok = true;
  // The &= operator does not short-circuit, so the remaining writers still run after one fails and
  // a single run reports all the failures. The document goes through them in turn, so it must be
  // written out last.
  ok &= art::writeTileset(res, doc);
  ok &= art::writeEdgeImage(res, doc);
  ok &= art::writeIconSheets(res, doc);
  ok &= art::writePromptSheet(res, doc);
  ok &= art::writeSkySheets(res, doc);
  ok &= art::writeHudImages(res, doc);
  ok &= art::writeObjectSheet(res, doc);
  ok &= art::writeBlastSheet(res, doc);
  ok &= art::writeStationSheet(res, doc);
  ok &= art::writeCreatureSheet(res, doc);
  ok &= art::writePlayerImages(res, doc);
  ok &= art::writeWeaponSheet(res, doc);
  ok &= art::writeTaskImages(res, doc);
  ok &= art::writeSpacePortImages(res, doc);
  ok &= art::writeDroneSheet(res, doc);
  ok &= art::writeModuleSheet(res, doc);
  ok &= art::writeFontSheet(res, doc);
  ok &= updateArtDoc(res + "/ART.md", doc);
  IMG_Quit();
  return ok ? 0 : 1;
}
