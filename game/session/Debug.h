#pragma once
// Diagnostics only: nothing in the game reads a result from here. print goes to the log,
// printmp to the multiplayer channel of the log, DrawText shows a line on screen for a
// while in a canvas layer above everything, and reset clears the shown lines.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace engine {
class SceneTree;
class CanvasLayer;
class Font;
}  // namespace engine

namespace game {

class Debug {
 public:
  static constexpr int LAYER = 1000;
  static constexpr size_t MAX_LINES = 32;

  // `fontPath` empty: the overlay measures nothing and draws no glyphs (tests).
  Debug(engine::SceneTree& tree, std::string fontPath);
  ~Debug();
  Debug(const Debug&) = delete;
  Debug& operator=(const Debug&) = delete;

  void print(std::string_view text);
  void printmp(std::string_view text);
  // The same text again only renews its time, so a per-frame caller shows one line.
  void DrawText(std::string_view text, double seconds);
  void reset();

  // Lines on screen now, oldest first.
  std::vector<std::string> shownTexts() const;

  // Font lookup for the overlay: the built-in one, else a system font, else empty.
  static std::string findFont(const std::string& resDir);

 private:
  friend class DebugOverlay;
  struct Line {
    std::string text;
    double timeLeft;
  };
  void tick(double delta);

  engine::SceneTree& m_tree;
  std::string m_fontPath;
  std::unique_ptr<engine::Font> m_font;
  engine::Ref<engine::CanvasLayer> m_layer;
  std::vector<Line> m_lines;
};

}  // namespace game
