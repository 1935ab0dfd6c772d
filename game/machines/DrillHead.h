#pragma once
// The drilling rig a drilling machine carries: a bar that steps up and down, an axle on it
// that sweeps left and right, two spinning heads on the axle, and dust. The machine plays
// it while it produces and stops it when nothing is stored or its tank is empty, so the
// fuel the machine burns is what drives it.
//
// At each turn of the axle the rig breaks the topmost solid tile of its shaft, the tile
// column SHAFT_OFFSET pixels right of the machine, down to MAX_DEPTH tiles below the
// machine's floor (beside it: a shaft under the machine would take its footing away). A
// tile harder than STRENGTH stops the shaft there. Tiles break where blasts break them:
// in a network game only the host breaks them and tells the others (the service does
// both), so the rig needs no state of its own: the shaft's depth is in the tiles.
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>

#include "engine/core/CanvasItem.h"

namespace engine {
class AnimatedSprite;
class Sprite;
}  // namespace engine

namespace game {

struct BlockData;
struct ImageData;

// The scene name a drilling machine's record gives as its `subobject_path`.
inline constexpr std::string_view DRILL_HEAD_SCENE = "drill_head";

struct DrillServices {
  // The block of a tile, none for an empty one.
  std::function<const BlockData*(engine::Vec2i tile)> blockAt;
  // Breaks one tile with `strength` (host and single player; sent to the others).
  std::function<void(engine::Vec2i tile, int strength)> breakTile;
  // A dust particle at a world position with a velocity.
  std::function<void(engine::Vec2 pos, engine::Vec2 velocity)> dust;
  std::function<const ImageData*(const std::string& key)> findImage;
};

class DrillHead : public engine::Node2D {
 public:
  static constexpr float RAISE = 34;         // the bar's lift on entering the scene
  static constexpr double DUST_PERIOD = 0.2;
  static constexpr float DUST_SPEED = 20;
  static constexpr int TILESIZE = 8;
  static constexpr float SHAFT_OFFSET = 28;  // pixels right of the machine's origin
  static constexpr int MAX_DEPTH = 48;       // tiles below the floor
  static constexpr int STRENGTH = 4;
  static constexpr const char* IMAGE_BAR = "drill_bar";
  static constexpr const char* IMAGE_AXEL = "drill_axel";
  static constexpr const char* IMAGE_HEAD = "drill_rotating";

  explicit DrillHead(DrillServices services, uint32_t seed = std::random_device{}());

  // Settings
  float h_dist = 95;  // units of one horizontal sweep
  float v_dist = 20;  // units of one vertical step
  float speed = 40;   // units per second of the axle; the bar moves at half of it
  int hsteps = 3;     // vertical steps before the vertical direction turns

  float bar_move = 0;   // above 0: up (smaller y); below 0: down
  float axel_move = 1;  // above 0: left; 0 or below: right
  int bar_move_dir = 1;
  int bar_move_count = 0;
  bool playing = true;
  double dust_time = 0;
  int tilesBroken = 0;  // by this rig, for reports and tests

  void setPlaying(bool value);
  void enterTree() override;
  void process(double delta) override;

  // The world tile below which the shaft starts (the machine's floor row) and its column.
  engine::Vec2i shaftTop() const;
  // Breaks the shaft's topmost solid tile when it is in reach; whether one broke.
  bool dig();

  engine::Sprite* bar() const { return m_bar; }
  engine::Sprite* axel() const { return m_axel; }
  engine::AnimatedSprite* head(int i) const { return i == 0 ? m_heads[0] : m_heads[1]; }

 private:
  void turn();
  void applyLooks();

  DrillServices m_services;
  std::mt19937 m_rng;
  engine::Sprite* m_bar = nullptr;
  engine::Sprite* m_axel = nullptr;
  engine::AnimatedSprite* m_heads[2] = {nullptr, nullptr};
  bool m_raised = false;
  bool m_looks = false;
};

}  // namespace game
