#pragma once
// What Settings needs of the game window. The real window satisfies it through
// WindowAdapter; tests use a fake.
#include <string>

#include "engine/core/Math.h"
#include "engine/input/Cursor.h"

namespace game {

class SettingsWindow {
 public:
  virtual ~SettingsWindow() = default;
  virtual void setFullscreen(bool on) = 0;
  virtual bool isFullscreen() const = 0;
  virtual void setVsync(bool on) = 0;
  virtual void setMaxFps(int fps) = 0;  // 0: no cap
  // The 2D view shows at least w x h of the world, scaled to fill the window; a window of
  // another shape shows more along its longer side (viewSizeForWindow).
  virtual void setBaseSize(int w, int h) = 0;
  virtual engine::Vec2i baseSize() const = 0;
  virtual engine::Vec2i screenSize() const = 0;
  // The pointer picture; the empty path gives a pointer of one opaque black pixel.
  virtual void setCursorImage(const std::string& path) = 0;
};

// The world area a window of `window` pixels shows for base size `base`: the base size
// grown along the window's longer side so no bars appear. Zero sizes give the base size.
inline engine::Vec2 viewSizeForWindow(engine::Vec2i base, engine::Vec2i window) {
  if (base.x <= 0 || base.y <= 0 || window.x <= 0 || window.y <= 0) return base.toVec2();
  const float sx = float(window.x) / float(base.x), sy = float(window.y) / float(base.y);
  const float scale = sx < sy ? sx : sy;
  return {float(window.x) / scale, float(window.y) / scale};
}

// Adapts any window class with setFullscreen / isFullscreen / setVsync / setMaxFps /
// setBaseSize / baseSize / screenSize (engine/app/Window.h) to SettingsWindow.
template <class W>
class WindowAdapter : public SettingsWindow {
 public:
  explicit WindowAdapter(W& w) : m_w(w) {
    // setResolution's promise: a window of another shape shows more world, not bars.
    if constexpr (requires { w.setAspectExpand(true); }) w.setAspectExpand(true);
  }
  void setFullscreen(bool on) override { m_w.setFullscreen(on); }
  bool isFullscreen() const override { return m_w.isFullscreen(); }
  void setVsync(bool on) override { m_w.setVsync(on); }
  void setMaxFps(int fps) override { m_w.setMaxFps(fps); }
  void setBaseSize(int w, int h) override { m_w.setBaseSize(w, h); }
  engine::Vec2i baseSize() const override { return m_w.baseSize(); }
  engine::Vec2i screenSize() const override { return m_w.screenSize(); }
  void setCursorImage(const std::string& path) override {
    // A missing pointer picture falls back to the system arrow, never to an invisible one.
    // A path that failed once is not tried (and logged) again at every device switch.
    if (path.empty()) {
      m_cursor.setBlackPixel();
    } else if (path == m_failedPath || !m_cursor.setImage(path)) {
      m_failedPath = path;
      m_cursor.setSystemArrow();
    }
  }

 private:
  W& m_w;
  engine::Cursor m_cursor;
  std::string m_failedPath;
};

}  // namespace game
