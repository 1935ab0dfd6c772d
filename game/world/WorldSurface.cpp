#include "game/world/WorldSurface.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/core/SceneTree.h"
#include "engine/render/Canvas.h"
#include "engine/render/TileLayer.h"
#include "game/world/BackgroundLight.h"
#include "game/world/SubtreeDraw.h"

namespace game {

namespace {

// A shade holds hundreds of blobs: their exact kind is asked first, which is cheaper than
// a cast.
BackgroundLight* asLight(engine::CanvasItem* item) {
  if (typeid(*item) == typeid(BackgroundLight)) return static_cast<BackgroundLight*>(item);
  return dynamic_cast<BackgroundLight*>(item);
}

}  // namespace

WorldSurface::WorldSurface(std::string name, Mode mode) : engine::Node2D(std::move(name)), m_mode(mode) {
  m_content = static_cast<engine::Node2D*>(addChild(std::make_unique<engine::Node2D>("Content")));
  m_content->hide();
}

void WorldSurface::draw(engine::Canvas& canvas) {
  engine::SceneTree* t = tree();
  if (!t) return;
  const engine::Transform2D world = t->canvasTransform();
  if (!canvas.hasRenderer()) {
    // Nothing to draw into: draw the content straight onto the canvas.
    drawSubtree(canvas, gatherSubtree({m_content}, world));
    return;
  }
  const int div = m_mode == Mode::Darkness ? DARKNESS_DIVISOR : 1;
  const engine::Vec2 view = t->viewportSize();
  const engine::Vec2i size{int(std::ceil(view.x / float(div))), int(std::ceil(view.y / float(div)))};
  engine::Transform2D scaled;
  scaled.x = {1.f / float(div), 0};
  scaled.y = {0, 1.f / float(div)};
  auto items = gatherSubtree({m_content}, scaled * world);
  // Bare grouping nodes draw nothing; without anything else there is no picture to make.
  const bool any = std::any_of(items.begin(), items.end(),
                               [](const SubtreeItem& i) { return typeid(*i.item) != typeid(engine::Node2D); });
  if (!any) {
    m_drawnValid = false;
    return;
  }
  // Most of the darkness's blobs (and many lights) lie beyond the view: they would draw
  // nothing, so they are neither drawn nor asked whether they changed (one moving out there
  // keeps the picture).
  const engine::Vec2 target{float(size.x), float(size.y)};
  std::erase_if(items, [target](const SubtreeItem& i) {
    return typeid(*i.item) == typeid(BackgroundLight) && !BackgroundLight::reaches(i.xform, target);
  });
  // Unchanged since the picture was drawn: it is put down again as it stands.
  const bool known = describe(items, m_now);
  if (known && m_drawnValid && m_drawnSize == size && m_drawnShade == darknessColor && m_now == m_drawn &&
      m_surface.hasPicture(canvas, size)) {
    putDown(canvas, size, div, false);
    if (div == 1) prepareCaches(canvas, items);
    return;
  }
  m_drawnValid = false;
  if (!m_surface.begin(canvas, size)) return;
  ++m_pictureDraws;
  m_surface.clear({0, 0, 0, 0});

  // Shade made only of blobs takes its colour as it is drawn, so the picture goes over the
  // scene untinted (a tinted blend is one of the software renderer's slow paths).
  // (A see-through darkness colour keeps the tinted blend: the blobs' alpha is their own.)
  const bool onlyBlobs = m_mode == Mode::Darkness && darknessColor.a >= 1 && std::all_of(items.begin(), items.end(), [](const SubtreeItem& i) {
    return typeid(*i.item) == typeid(engine::Node2D) || asLight(i.item);
  });
  if (m_mode == Mode::Darkness) {
    const engine::Color tint = onlyBlobs ? darknessColor : engine::Color{};
    drawSubtree(canvas, items, [tint](engine::Canvas& c, engine::CanvasItem& item) {
      if (auto* blob = asLight(&item)) blob->drawCoverage(c, tint);
      else item.draw(c);
    });
  } else {
    drawSubtree(canvas, items);
  }

  m_surface.end();
  // The shade is made at a fraction of the screen: scaled up smoothly it stays soft.
  m_surface.setSmooth(div > 1);
  m_drawnTint = m_mode == Mode::Darkness && !onlyBlobs ? darknessColor : engine::Color{};
  putDown(canvas, size, div, true);
  if (known) {
    std::swap(m_drawn, m_now);
    m_drawnValid = true;
    m_drawnSize = size;
    m_drawnShade = darknessColor;
  }
}

void WorldSurface::putDown(engine::Canvas& canvas, engine::Vec2i size, int div, bool redrawn) {
  const engine::Rect2 src{0, 0, float(size.x), float(size.y)};
  const engine::Rect2 dst{0, 0, float(size.x * div), float(size.y * div)};
  if (div > 1) {
    // The shade scaled up once into a picture of the screen's size: while the shade is
    // kept, a frame lays it over the scene as a plain copy instead of a smooth scaling.
    const engine::Vec2i full{size.x * div, size.y * div};
    bool have = !redrawn && m_full.hasPicture(canvas, full);
    if (!have && m_full.begin(canvas, full)) {
      m_surface.draw(canvas, src, dst, engine::BlendMode::None);
      m_full.end();
      have = true;
    }
    if (have) {
      m_full.draw(canvas, dst, dst, engine::BlendMode::Alpha, m_drawnTint);
      return;
    }
  }
  m_surface.draw(canvas, src, dst, engine::BlendMode::Alpha, m_drawnTint);
}

void WorldSurface::prepareCaches(engine::Canvas& canvas, const std::vector<SubtreeItem>& items) {
  // The screen stands in for the surface: at full size both are the view.
  const engine::Transform2D savedXf = canvas.transform();
  engine::Canvas::DrawTally* tally = canvas.tally();
  const std::string pass = tally ? tally->drawer : std::string();
  for (const SubtreeItem& i : items)
    if (typeid(*i.item) == typeid(engine::TileLayer)) {
      canvas.setTransform(i.xform);
      if (tally) tally->drawer = pass + " > " + i.item->path() + " (cache)";
      static_cast<engine::TileLayer*>(i.item)->prepareCache(canvas);
    }
  if (tally) tally->drawer = pass;
  canvas.setTransform(savedXf);
}

bool WorldSurface::describe(const std::vector<SubtreeItem>& items, std::vector<Drawn>& out) const {
  out.clear();
  out.reserve(items.size());
  for (const SubtreeItem& i : items) {
    uint64_t stamp = 0;
    const std::type_info& kind = typeid(*i.item);
    if (kind == typeid(engine::TileLayer)) stamp = static_cast<engine::TileLayer*>(i.item)->pictureStamp();
    else if (kind == typeid(BackgroundLight)) stamp = static_cast<const BackgroundLight*>(i.item)->pictureStamp();
    else if (kind != typeid(engine::Node2D)) return false;  // bare grouping nodes draw nothing
    out.push_back({i.item, i.xform, i.modulate, i.z, stamp});
  }
  return true;
}

}  // namespace game
