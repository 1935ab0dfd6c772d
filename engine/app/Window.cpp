/*
 * Draws in two stages: the game's picture goes into an off-screen texture of viewSize() pixels,
 * and that texture is then scaled into the window. open() has to succeed first; from then on
 * drawing between beginFrame() and endFrame() lands in the texture. pictureRect() decides the
 * placement for both endFrame() and windowToBase(), so the mouse and the picture agree.
 * ensureTarget() replaces the texture when the view size has changed, so a resize in expand mode
 * or a new base size takes effect at the next beginFrame().
 */
#include "engine/app/Window.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"

namespace engine {

// Children go before their owners: the texture belongs to the renderer and the renderer to the
// window. Each handle is tested because open() can stop halfway and leave the later ones null.
Window::~Window() {
  if (m_target) SDL_DestroyTexture(m_target);
  if (m_renderer) SDL_DestroyRenderer(m_renderer);
  if (m_window) SDL_DestroyWindow(m_window);
  if (m_videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::open(const Options& o) {
  m_headless = o.headless;
  if (o.headless) {
    // SDL picks its drivers from these variables when a subsystem starts, so they must be set
    // before the init below. The 1 overwrites a value already in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::error(std::string("Cannot start video: ") + SDL_GetError());
    return false;
  }
  m_videoInit = true;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  m_baseSize = {std::max(1, o.baseWidth), std::max(1, o.baseHeight)};
  // Width and height fall back separately. With a 640x360 base and no size given, the window is
  // 1280x720, or 640x360 when headless.
  int w = o.width > 0 ? o.width : (o.headless ? m_baseSize.x : 2 * m_baseSize.x);
  int h = o.height > 0 ? o.height : (o.headless ? m_baseSize.y : 2 * m_baseSize.y);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.headless) flags |= SDL_WINDOW_HIDDEN;
  m_window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!m_window) {
    Log::error(std::string("Cannot open the window: ") + SDL_GetError());
    return false;
  }
  Uint32 rflags = SDL_RENDERER_TARGETTEXTURE | (o.vsync && !o.headless ? SDL_RENDERER_PRESENTVSYNC : 0);
  if (!o.headless) m_renderer = SDL_CreateRenderer(m_window, -1, rflags | SDL_RENDERER_ACCELERATED);
  // Serves both as the fallback when no accelerated renderer could be made and as the only choice
  // for a headless run, which arrives here with m_renderer still null.
  if (!m_renderer) m_renderer = SDL_CreateRenderer(m_window, -1, rflags | SDL_RENDERER_SOFTWARE);
  if (!m_renderer) {
    Log::error(std::string("Cannot make a renderer: ") + SDL_GetError());
    return false;
  }
  m_vsync = o.vsync;
  m_maxFps = std::max(0, o.maxFps);
  if (o.fullscreen) setFullscreen(true);
  return ensureTarget();
}

void Window::setTitle(const std::string& title) {
  if (m_window) SDL_SetWindowTitle(m_window, title.c_str());
}

void Window::setPosition(int x, int y) {
  if (m_window) SDL_SetWindowPosition(m_window, x, y);
}

void Window::setFullscreen(bool on) {
  // The flag changes only once SDL has accepted the switch, so a refusal leaves isFullscreen()
  // telling the old state.
  if (m_window && SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::warn(std::string("Cannot change full screen: ") + SDL_GetError());
    return;
  }
  m_fullscreen = on;
}

void Window::setVsync(bool on) {
  // A headless window has no display to wait for; SDL would sleep to the next 1/60 s at
  // every present instead, and the loop's own frame cap already paces a headless run.
  if (m_headless) {
    m_vsync = on;
    return;
  }
  if (m_renderer && SDL_RenderSetVSync(m_renderer, on ? 1 : 0) != 0) {
    // The software renderer has no vsync; keep the wish so the frame cap paces instead.
    Log::info(std::string("Vertical sync not available: ") + SDL_GetError());
  }
  m_vsync = on;
}

void Window::setMaxFps(int fps) { m_maxFps = std::max(0, fps); }

void Window::setBaseSize(int w, int h) {
  // A refused size leaves the old one in force. Keeping both sides positive matters because
  // viewSize() divides by them.
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
    Log::warn("Base size refused: " + std::to_string(w) + "x" + std::to_string(h));
    return;
  }
  m_baseSize = {w, h};
}

Vec2i Window::windowSize() const {
  if (!m_window) return m_baseSize;
  int w = 0, h = 0;
  SDL_GetWindowSize(m_window, &w, &h);
  return {w, h};
}

Vec2i Window::screenSize() const {
  if (m_headless || !m_window) return {1920, 1080};
  SDL_DisplayMode mode;
  int index = SDL_GetWindowDisplayIndex(m_window);
  // A negative index means SDL could not tell which display holds the window; the first display is
  // asked then.
  if (SDL_GetDesktopDisplayMode(index < 0 ? 0 : index, &mode) != 0) return {1920, 1080};
  return {mode.w, mode.h};
}

Vec2i Window::viewSize() const {
  if (!m_expand) return m_baseSize;
  Vec2i win = windowSize();
  if (win.x <= 0 || win.y <= 0) return m_baseSize;
  // The smaller ratio keeps the whole base area visible, and the other side grows. A 640x360 base
  // in a 1600x720 window gives min(2.5, 2) = 2, so the view is 800x360.
  double scale = std::min(double(win.x) / m_baseSize.x, double(win.y) / m_baseSize.y);
  return {std::max(m_baseSize.x, int(std::floor(win.x / scale + 0.5))),
          std::max(m_baseSize.y, int(std::floor(win.y / scale + 0.5)))};
}

Rect2 Window::pictureRect() const {
  Vec2i win = windowSize();
  Vec2i view = viewSize();
  // Fits the view inside the window and centres it. A 640x360 view in a 1000x720 window scales by
  // 1.5625 to 1000x562.5, leaving bars of 78.75 above and below.
  float scale = std::min(float(win.x) / float(view.x), float(win.y) / float(view.y));
  // Written as a negation so that NaN is caught along with zero, which a window of no size would
  // give.
  if (!(scale > 0)) scale = 1;
  Vec2 size{view.x * scale, view.y * scale};
  return Rect2{Vec2{(win.x - size.x) * 0.5f, (win.y - size.y) * 0.5f}, size};
}

Vec2 Window::windowToBase(Vec2 p) const {
  Rect2 r = pictureRect();
  Vec2i view = viewSize();
  if (r.size.x <= 0 || r.size.y <= 0) return p;
  // Undoes pictureRect(): in a 1000x720 window with a 640x360 view, the point (500, 360) becomes
  // (320, 180). Points on the bars are not clamped, so they come out negative or beyond the view
  // size.
  return {(p.x - r.position.x) * view.x / r.size.x, (p.y - r.position.y) * view.y / r.size.y};
}

bool Window::ensureTarget() {
  if (!m_renderer) return false;
  Vec2i want = viewSize();
  // Runs every frame, so the usual case must cost nothing. After a failed creation m_target is
  // null, and the next call tries again.
  if (m_target && m_targetSize == want) return true;
  if (m_target) SDL_DestroyTexture(m_target);
  m_target = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, want.x, want.y);
  if (!m_target) {
    Log::error(std::string("Cannot make the base picture: ") + SDL_GetError());
    m_targetSize = {};
    return false;
  }
  SDL_SetTextureScaleMode(m_target, SDL_ScaleModeNearest);
  m_targetSize = want;
  return true;
}

// Clamping comes first because converting an out-of-range float to Uint8 is undefined. The added
// half rounds to nearest: 0.5 becomes 128.
static Uint8 channel(float v) { return Uint8(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

bool Window::beginFrame() {
  if (!ensureTarget()) return false;
  SDL_SetRenderTarget(m_renderer, m_target);
  SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(m_renderer, channel(m_clear.r), channel(m_clear.g), channel(m_clear.b), channel(m_clear.a));
  SDL_RenderClear(m_renderer);
  SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
  return true;
}

void Window::endFrame() {
  if (!m_renderer) return;
  // A null target means the window itself. All of it is cleared to black, which is what colours
  // the bars around the picture.
  SDL_SetRenderTarget(m_renderer, nullptr);
  SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
  SDL_RenderClear(m_renderer);
  if (m_target) {
    // The window may have more pixels than points (high-DPI); map points to output pixels.
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(m_renderer, &ow, &oh);
    Vec2i win = windowSize();
    float kx = win.x > 0 ? float(ow) / win.x : 1, ky = win.y > 0 ? float(oh) / win.y : 1;
    Rect2 r = pictureRect();
    SDL_Rect dst{int(std::lround(r.position.x * kx)), int(std::lround(r.position.y * ky)),
                 int(std::lround(r.size.x * kx)), int(std::lround(r.size.y * ky))};
    SDL_RenderCopy(m_renderer, m_target, nullptr, &dst);
  }
  SDL_RenderPresent(m_renderer);
}

SDL_Surface* Window::readPicture() {
  if (!m_renderer || !m_target) return nullptr;
  // SDL reads pixels from the current render target, so the texture is selected for the read and
  // the previous target put back, which lets this be called in the middle of a frame.
  SDL_Texture* old = SDL_GetRenderTarget(m_renderer);
  SDL_SetRenderTarget(m_renderer, m_target);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, m_targetSize.x, m_targetSize.y, 32, SDL_PIXELFORMAT_ARGB8888);
  if (s && SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) != 0) {
    Log::warn(std::string("Cannot read the picture: ") + SDL_GetError());
    SDL_FreeSurface(s);
    s = nullptr;
  }
  SDL_SetRenderTarget(m_renderer, old);
  return s;
}

bool Window::saveScreenshot(const std::string& path) {
  SDL_Surface* s = readPicture();
  if (!s) return false;
  bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  if (!ok) Log::warn("Cannot write screenshot " + path + ": " + IMG_GetError());
  SDL_FreeSurface(s);
  return ok;
}

// Before the video subsystem is up the answer is false, without asking SDL for devices.
bool Window::hasTouchScreen() { return SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetNumTouchDevices() > 0; }

}  // namespace engine
