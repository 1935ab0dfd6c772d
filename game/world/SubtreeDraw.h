#pragma once
// Draws part of the scene tree by hand, the way the tree's renderer draws the whole of it
// (visible canvas items, their transforms and modulation, by z and then tree order), for
// the passes that render into pictures of their own: the off-screen surfaces and the lit
// picture of the light map. Canvas layers below the roots are skipped (they draw apart).
#include <functional>
#include <vector>

#include "engine/core/CanvasItem.h"

namespace game {

struct SubtreeItem {
  int z = 0;
  engine::CanvasItem* item = nullptr;
  engine::Transform2D xform;
  engine::Color modulate;
};

// The items under `roots`' children (the roots themselves are not drawn and their own
// visibility is not asked, so a root can be hidden from the tree's renderer), with `world`
// applied before each root's global transform.
std::vector<SubtreeItem> gatherSubtree(const std::vector<engine::Node*>& roots, const engine::Transform2D& world);

// Draws the items; `drawItem` may replace an item's own draw (null: draw() of each).
void drawSubtree(engine::Canvas& canvas, const std::vector<SubtreeItem>& items,
                 const std::function<void(engine::Canvas&, engine::CanvasItem&)>& drawItem = nullptr);

}  // namespace game
