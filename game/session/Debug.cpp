/*
 * Keeps a short list of timed text lines and shows them through an overlay node in a canvas layer
 * under the tree's root. DrawText adds or renews lines, the overlay's process counts them down
 * through tick, and its draw paints those left. Debug owns the lines and the font but the tree
 * owns the layer, so the destructor removes the layer before the overlay's raw pointer to Debug
 * goes stale.
 */
#include "game/session/Debug.h"

#include <algorithm>

#include "engine/core/CanvasItem.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/render/Canvas.h"
#include "engine/ui/Font.h"

namespace game {

// Counts the lines down (also while paused) and draws them at the left edge, above the toolbar.
class DebugOverlay : public engine::CanvasItem {
 public:
  explicit DebugOverlay(Debug* owner) : CanvasItem("DebugText"), m_owner(owner) {}
  void process(double delta) override { m_owner->tick(delta); }
  void draw(engine::Canvas& canvas) override {
    if (m_owner->m_lines.empty()) return;
    // Loaded at the first draw that has lines. A font that fails to load is kept, so loading is
    // not tried again every frame.
    if (!m_owner->m_font && !m_owner->m_fontPath.empty())
      m_owner->m_font = std::make_unique<engine::Font>(m_owner->m_fontPath, 10);
    engine::Font* f = m_owner->m_font.get();
    if (!f || !f->isLoaded()) return;
    // Bottom up from just above the toolbar, clear of the panels along the top edge.
    const float height = tree() ? tree()->viewportSize().y : 360;
    // Three lines of height 12 in a view 360 high start at 360 - 44 - 36 = 280.
    float y = height - BOTTOM_MARGIN - float(f->lineHeight()) * float(m_owner->m_lines.size());
    for (auto& l : m_owner->m_lines) {
      // The dark copy, one pixel right and down, must be drawn first to lie under the white text
      // as a shadow.
      f->drawLine(canvas, l.text, {3, y + 1}, {0, 0, 0, 0.8f});
      f->drawLine(canvas, l.text, {2, y}, {1, 1, 1, 1});
      y += float(f->lineHeight());
    }
  }

 private:
  static constexpr float BOTTOM_MARGIN = 44;
  Debug* m_owner;
};

Debug::Debug(engine::SceneTree& tree, std::string fontPath) : m_tree(tree), m_fontPath(std::move(fontPath)) {
  auto layer = std::make_unique<engine::CanvasLayer>("DebugLayer", LAYER);
  layer->setProcessMode(engine::ProcessMode::Always);
  layer->makeChild<DebugOverlay>(this);
  m_layer = engine::Ref<engine::CanvasLayer>(static_cast<engine::CanvasLayer*>(tree.root()->addChild(std::move(layer))));
}

Debug::~Debug() {
  if (m_font) m_font->releaseTextures();
  // The reference gives null when the tree has already destroyed the layer.
  if (auto* l = m_layer.get())
    if (l->parent()) l->parent()->removeChild(l).reset();
}

void Debug::print(std::string_view text) { engine::Log::write(engine::LogLevel::Info, "", text); }

void Debug::printmp(std::string_view text) { engine::Log::write(engine::LogLevel::Info, "mp", text); }

void Debug::DrawText(std::string_view text, double seconds) {
  // NaN is refused too; its countdown would never reach zero.
  if (!(seconds > 0)) return;
  for (auto& l : m_lines)
    if (l.text == text) {
      // A shorter time never cuts a line off: with 5 seconds left, a call with 1 leaves 5.
      l.timeLeft = std::max(l.timeLeft, seconds);
      return;
    }
  // Renewing does not move a line, so the one dropped is the one first added, even if just
  // renewed.
  if (m_lines.size() >= MAX_LINES) m_lines.erase(m_lines.begin());
  m_lines.push_back({std::string(text), seconds});
}

void Debug::reset() { m_lines.clear(); }

void Debug::tick(double delta) {
  for (auto& l : m_lines) l.timeLeft -= delta;
  std::erase_if(m_lines, [](const Line& l) { return l.timeLeft <= 0; });
}

std::vector<std::string> Debug::shownTexts() const {
  std::vector<std::string> out;
  for (auto& l : m_lines) out.push_back(l.text);
  return out;
}

std::string Debug::findFont(const std::string& resDir) {
  for (const std::string& p : {engine::files::join(resDir, "fonts/debug.ttf"),
                               std::string("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"),
                               std::string("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")})
    if (engine::files::exists(p)) return p;
  return std::string();
}

}  // namespace game
