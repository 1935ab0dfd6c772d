#pragma once
// A card in the achievements tree of the bag screen: what it tracks and how many, where it
// sits in the tree, which cards lead to it and the quest the player can accept from it.
// Completion is a mark on the record, shared by every player of this machine; a content
// reload makes new records, so every achievement starts uncompleted again.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Texture.h"
#include "game/content/BlockData.h"
#include "game/content/Record.h"

namespace game {

struct ImageData;
struct SheetData;
struct TaskData;

struct AchievementData : RecordT<AchievementData> {
  static constexpr std::string_view kSystem = "Achievement";
  // One tree cell: a 48-pixel card and 15 pixels of space.
  static constexpr int kCellPixels = 63;

  std::string category;     // "main", "res", "milestone", "faction", "machine" or "enemy"
  std::string description;  // empty: built from the goal word, count and resource
  std::string steam_name;   // empty: the resource is the key
  std::string resource;     // empty: the record's own name (set by connectData)
  int count = 1;
  Vec2 pos;                 // tree cells
  Link<TaskData> task;
  Vec2 icon{-1, -1};        // sheet cell; x below 0 means the fallback icon
  Link<SheetData> icon_sheet{"achievements"};
  Link<ImageData> image;
  std::vector<std::string> predecessors;

  // Working members, set by connectData.
  engine::TextureRegion texture;
  Color color{1, 1, 1, 1};  // white: no tint
  std::string desc;
  bool isCompleted = false;

  template <class V>
  void fields(V& v) {
    v.field("category", category);
    v.field("description", description);
    v.field("steam_name", steam_name);
    v.field("resource", resource);
    v.field("count", count);
    v.field("pos", pos);
    v.field("task", task, Hint::link("Task"));
    v.field("icon", icon);
    v.field("icon_sheet", icon_sheet, Hint::link("Spritesheet"));
    v.field("image", image, Hint::link("Image"));
    v.field("predecessors", predecessors);
  }

  void connectWith(const RecordLookup& find) override;
  std::string getCSV() override;

  void setCompleted() { isCompleted = true; }
  // The card tint of a category; none outside the known ones.
  static std::optional<Color> categoryColor(std::string_view category);
  // "Kill:", "Build:", "Investigate:" or "Get:".
  static std::string goalWord(std::string_view category);
  // What the description panel shows.
  std::string descriptionText() const;
  const std::string& steamKey() const { return steam_name.empty() ? resource : steam_name; }
  bool offersQuest() const { return task.data != nullptr; }
  // The card whose completion unlocks this card's quest; empty when none is needed.
  std::string requiredPredecessor() const { return predecessors.empty() ? std::string() : predecessors.front(); }
  Vec2 treePixels() const { return pos * float(kCellPixels); }
};

}  // namespace game
