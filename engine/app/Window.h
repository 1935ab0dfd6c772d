#pragma once
// The game window and its renderer. The game draws at a small base resolution into a
// render target; at the end of the frame that picture is scaled to the window with
// nearest filtering, keeping its aspect (bars on the spare sides). In expand mode the
// target grows along the window's longer side instead, so more of the world shows.
// Headless runs use SDL's dummy video driver and the software renderer.
#include <string>

#include "engine/core/Math.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace engine {

class Window {
 public:
  struct Options {
    std::string title = "Korvanshade";
    int width = 0;  // 0: twice the base size (headless: the base size)
    int height = 0;
    int baseWidth = 640;
    int baseHeight = 360;
    bool headless = false;
    bool fullscreen = false;
    bool vsync = false;
    int maxFps = 0;
  };

  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // False (logged) when SDL cannot give a window or a renderer.
  bool open(const Options& options);
  bool isOpen() const { return m_renderer != nullptr; }
  bool isHeadless() const { return m_headless; }

  void setTitle(const std::string& title);
  void setPosition(int x, int y);
  void setFullscreen(bool on);
  bool isFullscreen() const { return m_fullscreen; }
  void setVsync(bool on);
  bool vsync() const { return m_vsync; }
  void setMaxFps(int fps);  // 0 = uncapped
  int maxFps() const { return m_maxFps; }
  void setBaseSize(int w, int h);
  Vec2i baseSize() const { return m_baseSize; }
  void setAspectExpand(bool expand) { m_expand = expand; }
  bool aspectExpand() const { return m_expand; }
  // Size of the picture actually drawn: the base size, or wider/taller in expand mode.
  Vec2i viewSize() const;
  Vec2i windowSize() const;
  Vec2i screenSize() const;
  SDL_Renderer* renderer() const { return m_renderer; }
  SDL_Window* sdl() const { return m_window; }

  // Window pixels (as SDL reports mouse positions) to base-resolution pixels.
  Vec2 windowToBase(Vec2 p) const;
  // Where the picture lands in the window, in window pixels.
  Rect2 pictureRect() const;

  void setClearColor(Color c) { m_clear = c; }
  // Points drawing at the base target and clears it.
  bool beginFrame();
  // Scales the target into the window and presents it.
  void endFrame();
  // The last frame's base-resolution picture as a PNG.
  bool saveScreenshot(const std::string& path);
  // Whether the system reports a touch screen (the on-screen sticks show only then).
  static bool hasTouchScreen();
  // The last frame's picture (ARGB8888, caller frees), or null.
  SDL_Surface* readPicture();

 private:
  bool ensureTarget();

  SDL_Window* m_window = nullptr;
  SDL_Renderer* m_renderer = nullptr;
  SDL_Texture* m_target = nullptr;
  Vec2i m_targetSize;
  Vec2i m_baseSize{640, 360};
  Color m_clear{0, 0, 0, 1};
  bool m_headless = false;
  bool m_fullscreen = false;
  bool m_vsync = false;
  bool m_expand = false;
  int m_maxFps = 0;
  bool m_videoInit = false;
};

}  // namespace engine
