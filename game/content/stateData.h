#pragma once
// A named number that every player holds (hit points, fuel, armour, tool slots, counters)
// and how the statistics tab shows it. The values live in the player state; this record
// says who holds the stat, what it starts at, which stat caps it and whether its changes
// travel with every player state.
#include <string>
#include <string_view>

#include "engine/render/Texture.h"
#include "game/content/BlockData.h"
#include "game/content/Record.h"

namespace game {

struct SheetData;
struct ImageData;

struct stateData : RecordT<stateData> {
  static constexpr std::string_view kSystem = "Stat";

  // "player" and "player_large" are held from creation on (small and large card);
  // "equipment" names a property of equipment that no player holds.
  std::string type = "player";
  Link<const stateData> max_stat;
  int default_value = 0;
  bool always_replicate = false;
  bool show_in_stats = true;
  Vec2 icon{-1, -1};  // cell of the icon sheet; x below 0 means no icon
  Link<SheetData> icon_sheet{"icons"};
  Link<ImageData> large_icon_image;

  // Working member, set by connectData.
  engine::TextureRegion icon_atlas;  // empty without a small icon

  template <class V>
  void fields(V& v) {
    v.field("type", type, Hint::choice({"player", "player_large", "equipment"}));
    v.field("max_stat", max_stat, Hint::link("Stat"));
    v.field("default", default_value);
    v.field("always_replicate", always_replicate);
    v.field("show_in_stats", show_in_stats);
    v.field("icon", icon);
    v.field("icon_sheet", icon_sheet, Hint::link("Spritesheet"));
    v.field("large_icon_image", large_icon_image, Hint::link("Image"));
  }

  // Cuts the small icon from the linked sheet.
  void connectWith(const RecordLookup& find) override;
  std::string getDisplayName() override { return displayNameOf(name); }

  // Players hold "player" and "player_large" stats from creation on.
  bool heldByPlayers() const { return type == "player" || type == "player_large"; }
  bool hasCap() const { return max_stat.data != nullptr; }
  bool hasIcon() const { return bool(icon_atlas); }

};

}  // namespace game
