#pragma once
// The show-floor attract loop (root node "GDC"): a video looping under a gently bobbing
// label; the first key or pad-button press starts the scenario "GDC_demo" as a local-host
// game, and every later input is ignored.
//
// The video is a frame sequence: the sorted PNG files of res/video/gdc/, shown at 30
// frames per second and started again at the end. Without such frames the label shows
// alone.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/CanvasItem.h"
#include "engine/render/Texture.h"

namespace engine {
class Font;
}

namespace game {

class Globals;
class GameInstance;

class ShowFloorLabel : public engine::Node2D {
 public:
  ShowFloorLabel();
  ~ShowFloorLabel() override;
  std::string text = "PRESS ANY KEY";
  void draw(engine::Canvas& canvas) override;
  void exitTree() override;

 private:
  std::unique_ptr<engine::Font> m_font;
};

class ShowFloorVideo : public engine::Node2D {
 public:
  static constexpr double FPS = 30;
  explicit ShowFloorVideo(std::vector<std::string> framePaths);
  bool hasFrames() const { return !m_frames.empty(); }
  size_t frameIndex() const { return m_index; }
  size_t frameCount() const { return m_frames.size(); }
  void process(double delta) override;
  void draw(engine::Canvas& canvas) override;

 private:
  std::vector<std::string> m_frames;
  size_t m_index = 0;
  size_t m_loaded = SIZE_MAX;
  double m_time = 0;
  engine::TexturePtr m_texture;
};

class ShowFloor : public engine::Node2D {
 public:
  static constexpr float BOB_PIXELS = 8;
  ShowFloor(Globals& globals, GameInstance& gameInstance, std::string videoDir);

  ShowFloorLabel* label() const { return m_label; }
  ShowFloorVideo* video() const { return m_video; }
  bool started() const { return m_started; }

  void enterTree() override;
  void process(double delta) override;
  void input(const engine::InputEvent& e) override;

 private:
  void startDemo();
  Globals& m_globals;
  GameInstance& m_gi;
  ShowFloorLabel* m_label;
  ShowFloorVideo* m_video;
  engine::Vec2 m_labelStart;
  bool m_started = false;
};

}  // namespace game
