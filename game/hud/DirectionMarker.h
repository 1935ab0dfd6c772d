#pragma once
// Points from the local view to a place in the world: on the screen border (inset by 10)
// towards the place while it is off screen, with the plate turned towards it; over the
// place, bobbing, while it is on screen (or hidden, when asked).
#include <vector>

#include "engine/ui/Control.h"
#include "game/hud/HudContext.h"

namespace game {

class DirectionMarker : public engine::Control {
 public:
  enum MARKER_TYPE { HOME = 0, TASK = 1, BAG = 2, BOSS = 3, TARGET = 4, PLAYER = 5 };
  static constexpr float INSET = 10;
  static const char* imageFor(int markerType);

  explicit DirectionMarker(const HudContext& ctx);

  void init(engine::Vec2 pos, int markerType, int colorid, bool hideinscreen);
  // Places the marker for a view (top-left corner and size in world pixels) at clock t.
  void place(engine::Vec2 screenPos, engine::Vec2 screenSize, double t);
  // place() for the local view, in the layer's units.
  void placeForView();
  void process(double delta) override;
  void drawControl(engine::Canvas& canvas) override;

  int markerType = 0;
  int colorid = 0;
  engine::Vec2 location;
  bool hideInScreen = true;
  bool startedVisible = true;  // a marker that starts hidden never places itself
  std::vector<engine::Color> colors;
  // The plate's look: turned a quarter turn, mirrored; the icon's offset.
  bool plateTurned = false, plateMirrored = false;
  engine::Vec2 iconOffset;
  engine::Color iconColor{1, 1, 1, 1};
  engine::TextureRegion icon;

 private:
  const HudContext& m_ctx;
  engine::TextureRegion m_plate;
};

}  // namespace game
