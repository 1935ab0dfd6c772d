#pragma once
// A small in-world panel of pictures, texts and input prompts, placed at scenario or layout
// locations or shown above a machine. The record holds only what the panel shows; the
// display scene builds and animates it.
#include <string>
#include <string_view>
#include <vector>

#include "game/content/BlockData.h"
#include "game/content/Record.h"

namespace game {

struct ImageData;
struct SoundData;
struct TaskData;

// One entry of the panel: a picture, else a text, else an empty box.
struct displayElementData {
  enum class Kind { None, Image, Text, Box };

  Link<ImageData> image;  // takes precedence over the text
  std::string text;
  double appear_time = 0;  // seconds; above 0 the text types itself in
  Vec2 min_size;           // the box size when there is neither picture nor text
  std::string prompt;      // an input action name
  Vec2 prompt_pos;

  template <class V>
  void fields(V& v) {
    v.field("image", image, Hint::link("Image"));
    v.field("text", text);
    v.field("appear_time", appear_time);
    v.field("min_size", min_size);
    v.field("prompt", prompt);
    v.field("prompt_pos", prompt_pos);
  }

  // What the element becomes; None is left out of the panel, prompt and all.
  Kind kind() const;
  bool hasPrompt() const { return kind() != Kind::None && !prompt.empty(); }
  bool typesIn() const { return kind() == Kind::Text && appear_time > 0; }
};

struct DisplayData : RecordT<DisplayData> {
  static constexpr std::string_view kSystem = "Display";
  static constexpr std::string_view kPrefab = "display";  // the display sign's scene

  using type_display_elements = displayElementData;

  Link<SoundData> sound;
  std::vector<displayElementData> display_elements;
  std::string alignment = "Horizontal";  // "Horizontal", "Vertical" or "Free"
  Link<TaskData> task;
  Vec2 min_size{70, 32};

  // Working members.
  std::string prefab{kPrefab};

  template <class V>
  void fields(V& v) {
    v.field("sound", sound, Hint::link("Sound"));
    v.field("display_elements", display_elements);
    v.field("alignment", alignment, Hint::choice({"Horizontal", "Vertical", "Free"}));
    v.field("task", task, Hint::link("Task"));
    v.field("min_size", min_size);
  }

  Json getEditorInfo() override { return Json{{"showPreview", true}}; }

  // A machine shows a display without a task, or one tied to the player's current task.
  bool showsWith(const TaskData* current) const { return task.name.empty() || (current && task.data == current); }
  // The first of a machine's displays that shows while `current` is the player's task.
  static const DisplayData* pick(const std::vector<const DisplayData*>& displays, const TaskData* current);
};

}  // namespace game
