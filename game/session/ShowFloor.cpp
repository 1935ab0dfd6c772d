/*
 * Drives the attract screen from elapsed time. The video node turns its summed time into a frame
 * number and swaps its texture at draw time when that number changes, while the root moves the
 * label along a sine taken from the global clock. The root makes both children in its constructor,
 * and enterTree must note the label's resting place before process uses it. The first press sets a
 * flag and starts the scenario through GameInstance.
 */
#include "game/session/ShowFloor.h"

#include <cmath>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/input/InputEvent.h"
#include "engine/render/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Theme.h"
#include "game/content/Record.h"
#include "game/session/GameInstance.h"
#include "game/session/Globals.h"
#include "game/session/SessionNetwork.h"

namespace game {

ShowFloorLabel::ShowFloorLabel() : engine::Node2D("Label") {}
ShowFloorLabel::~ShowFloorLabel() = default;

void ShowFloorLabel::draw(engine::Canvas& canvas) {
  if (!canvas.sdl()) return;
  // The font is opened on the first draw that has a renderer, then kept for later draws.
  if (!m_font) {
    engine::Theme theme;
    m_font = std::make_unique<engine::Font>(theme.fontPath(), 16);
  }
  engine::Vec2 size = m_font->measure(text);
  m_font->drawLine(canvas, text, {-size.x / 2, -size.y / 2}, {1, 1, 1, 1});
}

// Cached line textures belong to the renderer; drop them while it still exists.
void ShowFloorLabel::exitTree() {
  if (m_font) m_font->releaseTextures();
}

ShowFloorVideo::ShowFloorVideo(std::vector<std::string> framePaths)
    : engine::Node2D("Video"), m_frames(std::move(framePaths)) {}

void ShowFloorVideo::process(double delta) {
  if (m_frames.empty()) return;
  // The sum is never reset; the modulo does the wrapping. With 45 frames, 2 seconds give 60 % 45,
  // so frame 15 shows.
  m_time += delta;
  // Loops: past the last frame it plays again from the first.
  m_index = size_t(std::floor(m_time * FPS)) % m_frames.size();
}

void ShowFloorVideo::draw(engine::Canvas& canvas) {
  if (m_frames.empty() || !canvas.sdl()) return;
  // m_loaded starts at SIZE_MAX, which no frame index equals, so the first draw loads. It is set
  // before loading, so a broken frame is not loaded and logged again while it stays current.
  if (m_loaded != m_index) {
    m_loaded = m_index;
    engine::Image img = engine::Image::load(m_frames[m_index]);
    if (img.empty()) {
      engine::Log::warn("Show floor: video frame " + m_frames[m_index] + " does not load");
      m_texture.reset();
    } else {
      m_texture = engine::Texture::make(std::move(img), m_frames[m_index]);
    }
  }
  if (!m_texture) return;
  engine::Vec2 s = m_texture->size().toVec2();
  canvas.drawTextureRect(*m_texture, {{0, 0}, s}, {{0, 0}, s});
}

namespace {
std::vector<std::string> framesIn(const std::string& dir) {
  std::vector<std::string> out;
  // The extension is accepted with or without its dot, but only in lower case.
  for (const auto& name : engine::files::listDir(dir, engine::files::ListKind::Files))
    if (engine::files::extension(name) == ".png" || engine::files::extension(name) == "png")
      out.push_back(engine::files::join(dir, name));
  return out;
}
}  // namespace

ShowFloor::ShowFloor(Globals& globals, GameInstance& gi, std::string videoDir)
    : engine::Node2D("GDC"), m_globals(globals), m_gi(gi) {
  m_video = makeChild<ShowFloorVideo>(framesIn(videoDir));
  m_label = makeChild<ShowFloorLabel>();
  m_label->setPosition({240, 200});
  if (!m_video->hasFrames()) engine::Log::info("Show floor: no video frames in " + videoDir + "; label only");
}

void ShowFloor::enterTree() {
  m_labelStart = m_label->position();
  // No camera here: draw in screen pixels, whatever the last scene's camera left behind.
  if (tree()) tree()->setCanvasTransform({});
}

void ShowFloor::process(double) {
  // The offset is added to the stored start, not to the current position, so the label cannot
  // drift. From y = 200 it swings between 192 and 208.
  float y = m_labelStart.y + float(std::sin(m_globals.timeSinceStart * 2.0)) * BOB_PIXELS;
  m_label->setPosition({m_labelStart.x, y});
}

void ShowFloor::input(const engine::InputEvent& e) {
  // Auto-repeat from a held key is not a press, nor is a release.
  bool press = (e.type == engine::InputEventType::Key && e.pressed && !e.echo) ||
               (e.type == engine::InputEventType::JoypadButton && e.pressed);
  if (!press || m_started) return;
  m_started = true;
  startDemo();
}

void ShowFloor::startDemo() {
  Record* scenario = m_gi.findScenario("GDC_demo");
  if (!scenario) {
    engine::Log::error("Show floor: scenario 'GDC_demo' is not loaded");
    return;
  }
  std::string seedText = engine::json::get(scenario->writeFields(), "world_seed", "");
  m_gi.startNewGame("GDC_demo", GameInstance::seedHash(seedText), scenario, LOCALHOST, engine::Json::object());
}

}  // namespace game
