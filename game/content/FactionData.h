#pragma once
// A group identity for space-port buildings: a number that matches web-service missions, a
// logo and three colours that recolour the buildings' sprites. Each faction owns its own
// palette-swap material, so changing one faction's colours never touches another's.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/Image.h"
#include "game/content/BlockData.h"
#include "game/content/Record.h"

namespace game {

struct ImageData;

struct FactionData : RecordT<FactionData> {
  static constexpr std::string_view kSystem = "Faction";

  // The palette swap the player and space-port sprites are drawn through. Sprites mark
  // recolourable parts in shades of pure red, green or blue; each shade becomes the
  // parameter of that name at the same brightness. Every other pixel is left alone, so
  // with the defaults (pure red, green and blue) a sprite looks unchanged. Prepared on
  // the CPU: the renderer has no shaders.
  struct PaletteMaterial {
    Color red{1, 0, 0, 1};
    Color green{0, 1, 0, 1};
    Color blue{0, 0, 1, 1};

    // False for a parameter name the material does not have.
    bool setShaderParam(std::string_view param, Color value);
    std::optional<Color> getShaderParam(std::string_view param) const;
    engine::Rgba8 apply(engine::Rgba8 px) const;
    engine::Image apply(const engine::Image& src) const;
  };
  // The shared material every faction starts from.
  static PaletteMaterial PlayerMaterial() { return {}; }

  int id = 0;
  std::string category;
  Link<ImageData> image_building;
  Color red_replacement_color{1, 0, 0, 1};
  Color green_replacement_color{0, 1, 0, 1};
  Color blue_replacement_color{0, 0, 1, 1};

  // Working member, made by postLoad; shared with the sprites that draw through it.
  std::shared_ptr<PaletteMaterial> faction_material;

  template <class V>
  void fields(V& v) {
    v.field("id", id);
    v.field("category", category);
    v.field("image_building", image_building, Hint::link("Image"));
    v.field("red_replacement_color", red_replacement_color);
    v.field("green_replacement_color", green_replacement_color);
    v.field("blue_replacement_color", blue_replacement_color);
  }

  void postLoad() override;
};

}  // namespace game
