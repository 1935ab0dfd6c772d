/*
 * Recolours sprite pixels on the CPU and gives a faction its own palette. postLoad copies the
 * three replacement colours into a fresh material; the image overload of apply runs the pixel
 * overload over a copy, leaving the source as it was.
 */
#include "game/content/FactionData.h"

namespace game {

bool FactionData::PaletteMaterial::setShaderParam(std::string_view param, Color value) {
  if (param == "red") red = value;
  else if (param == "green") green = value;
  else if (param == "blue") blue = value;
  else return false;
  return true;
}

std::optional<Color> FactionData::PaletteMaterial::getShaderParam(std::string_view param) const {
  if (param == "red") return red;
  if (param == "green") return green;
  if (param == "blue") return blue;
  return std::nullopt;
}

engine::Rgba8 FactionData::PaletteMaterial::apply(engine::Rgba8 px) const {
  const Color* to = nullptr;
  int level = 0;
  // Exactly one non-zero channel marks a recolourable pixel: (200, 0, 0) is swapped, while black,
  // grey and (200, 1, 0) pass through unchanged.
  if (px.r > 0 && px.g == 0 && px.b == 0) to = &red, level = px.r;
  else if (px.g > 0 && px.r == 0 && px.b == 0) to = &green, level = px.g;
  else if (px.b > 0 && px.r == 0 && px.g == 0) to = &blue, level = px.b;
  if (!to) return px;
  // Integer rounding keeps a default parameter an exact identity.
  auto scale = [level](float c) {
    const int v = Color::to8(c);
    // With v = 200 and level = 128 this is (25600 + 127) / 255 = 100; with v = 255 it gives level
    // back.
    return uint8_t((v * level + 127) / 255);
  };
  return {scale(to->r), scale(to->g), scale(to->b), uint8_t((Color::to8(to->a) * px.a + 127) / 255)};
}

engine::Image FactionData::PaletteMaterial::apply(const engine::Image& src) const {
  engine::Image out = src;
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) out.setPixel(x, y, apply(out.pixel(x, y)));
  return out;
}

void FactionData::postLoad() {
  // A new object is made on each load, so whoever still holds the earlier pointer keeps the
  // earlier colours.
  auto m = std::make_shared<PaletteMaterial>(PlayerMaterial());
  m->setShaderParam("red", red_replacement_color);
  m->setShaderParam("green", green_replacement_color);
  m->setShaderParam("blue", blue_replacement_color);
  faction_material = std::move(m);
}

}  // namespace game
