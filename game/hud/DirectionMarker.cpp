/*
 * Projects a world place onto the border of the view and draws a plate and an icon there. init
 * picks the icon and tint; process then calls placeForView each time, which runs place() in world
 * pixels and scales the result to the viewport. place() also sets the plate's turn, mirroring and
 * icon offset, which drawControl only reads.
 */
#include "game/hud/DirectionMarker.h"

#include <cmath>

#include "engine/core/SceneTree.h"
#include "engine/render/Canvas.h"
#include "game/content/ImageData.h"

namespace game {

using engine::Vec2;

namespace {
engine::Rect2 srcOf(const engine::TextureRegion& t) {
  const engine::Rect2i b = t.bounds();
  return {{float(b.position.x), float(b.position.y)}, {float(b.size.x), float(b.size.y)}};
}
}  // namespace

// A type outside 0 to 5 finds no image record, so the marker is drawn without an icon.
const char* DirectionMarker::imageFor(int t) {
  static const char* names[] = {"direction_home", "direction_flag", "direction_bag",
                                "direction_boss", "direction_target", "direction_player"};
  return t >= 0 && t < 6 ? names[t] : "";
}

// The context is kept by reference and must outlive the marker.
DirectionMarker::DirectionMarker(const HudContext& ctx) : engine::Control("DirectionMarker"), m_ctx(ctx) {
  setMouseFilter(engine::MouseFilter::Ignore);
  colors = {{1, 1, 1, 1},          {1, 0.85f, 0.2f, 1}, {0.3f, 0.8f, 1, 1},
            {1, 0.35f, 0.35f, 1}, {0.5f, 1, 0.4f, 1},  {0.9f, 0.5f, 1, 1}};
  m_plate = ctx.image("direction_plate");
  setSize({16, 16});
  startedVisible = CanvasItem::isVisible();
  init(location, markerType, colorid, true);
}

void DirectionMarker::init(Vec2 pos, int type, int colour, bool hideinscreen) {
  location = pos;
  colorid = colour;
  markerType = type;
  hideInScreen = hideinscreen;
  iconColor = {1, 1, 1, 1};
  // Colours wrap around: with six of them, 7 gives the second. A negative id leaves the icon
  // white.
  if (colorid >= 0 && !colors.empty()) iconColor = colors[size_t(colorid) % colors.size()];
  icon = {};
  if (auto* img = m_ctx.find<ImageData>(imageFor(type))) icon = img->getAtlas();
}

void DirectionMarker::place(Vec2 S, Vec2 size, double t) {
  const float W = size.x / 2, H = size.y / 2;
  const Vec2 C = S + Vec2{W, H};
  const float W2 = W - INSET, H2 = H - INSET;
  const float dx = location.x - C.x, dy = location.y - C.y;
  // |u| + |v| equals the larger of |dx| / W2 and |dy| / H2, so dividing by it lands on the inset
  // border. In a 640 x 360 view, dx = 620 and dy = 0 give a sum of 2 and a point 310 right of the
  // centre.
  const float u = dx / (2 * W2) - dy / (2 * H2), v = dx / (2 * W2) + dy / (2 * H2);
  const float sum = std::abs(u) + std::abs(v);
  const float a = sum == 0 ? 1 : 1 / sum;
  const Vec2 P = C + Vec2{dx, dy} * a;
  setPosition(P - S);
  // Shown at every placement, so a marker hidden while its place was in view comes back.
  show();
  const bool inside = S.x < location.x && location.x < S.x + size.x && S.y < location.y && location.y < S.y + size.y;
  if (inside) {
    if (hideInScreen) {
      hide();
      return;
    }
    // Hovers 10 to 20 pixels above the place.
    setPosition(location - S - Vec2{0, float(10 + std::abs(std::sin(5 * t)) * 10)});
    plateTurned = true;
    plateMirrored = false;
    iconOffset = {};
    return;
  }
  // Negative when the vertical share is larger, meaning the top or bottom edge; an exact corner
  // counts as a side.
  if (u * v < 0) {
    plateTurned = true;
    plateMirrored = dy < 0;
    iconOffset = {};
  } else {
    plateTurned = false;
    plateMirrored = dx < 0;
    iconOffset = {-1, 0};
  }
}

void DirectionMarker::placeForView() {
  const Vec2 size = m_ctx.screenSize();
  place(m_ctx.screenPos(), size, m_ctx.now());
  // The placement is in world pixels; the layer's units are the viewport's.
  if (tree() && size.x > 0 && size.y > 0) {
    const Vec2 vp = tree()->viewportSize();
    if (vp.x != size.x || vp.y != size.y) setPosition(position() * Vec2{vp.x / size.x, vp.y / size.y});
  }
}

void DirectionMarker::process(double) {
  // Current visibility would not do: place() hides the marker itself and must keep running to show
  // it again.
  if (startedVisible) placeForView();
}

void DirectionMarker::drawControl(engine::Canvas& canvas) {
  // The marker's position is its centre.
  const engine::Transform2D saved = canvas.transform();
  if (m_plate.texture) {
    const Vec2 drawn = srcOf(m_plate).size;
    canvas.setTransform(saved * engine::Transform2D::make({}, plateTurned ? float(M_PI / 2) : 0.f, {1, 1}));
    canvas.drawTextureRect(*m_plate.texture, srcOf(m_plate), {drawn * -0.5f, drawn}, {1, 1, 1, 1}, plateMirrored);
    // Restored before the icon is drawn, so the icon stays upright.
    canvas.setTransform(saved);
  }
  if (icon.texture) {
    const Vec2 is = srcOf(icon).size;
    canvas.drawTextureRect(*icon.texture, srcOf(icon), {is * -0.5f + iconOffset, is}, iconColor);
  }
}

}  // namespace game
