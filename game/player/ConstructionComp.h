#pragma once
// The building part of the local player: while the player state is in "construct" (the
// construction panel) or "constructWeapon" (a build tool selected) it keeps a cursor on the
// tile grid, driven by the pointer or by one-tile steps from keys and sticks, moves the
// placement preview (its child "PlacementPreview") there and, on the place input, pays the
// chosen build trade and places a block, a machine or construct or a module, removes a
// block, or marks machines, platforms and slots for deletion (carried out when the mode
// ends, see PlayerStateComp). It nudges the camera near the screen edge and lights the
// deletable object under the cursor.
//
// Everything it touches beyond the player state comes through ConstructionServices, which
// the wiring fills (tile layers, the physics world, the network, the machines' slots);
// unset hooks are skipped, so tests give only what they look at.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/CanvasItem.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Signal.h"
#include "game/content/BlockData.h"
#include "game/player/PlayerServices.h"
#include "game/world/BlockQueries.h"

namespace game {

class ConstructionPreview;
class PlayerStateComp;
struct ModuleData;
struct TradeData;

struct ConstructionServices {
  // The pointer in world pixels.
  std::function<engine::Vec2()> pointer;
  // Whether the last input came from a game pad.
  std::function<bool()> lastInputPad;
  // The local view's size in world pixels, and the camera offset the body adds to its view.
  std::function<engine::Vec2()> viewSize;
  std::function<engine::Vec2()> cameraOffset;
  std::function<void(engine::Vec2)> setCameraOffset;
  std::function<void(std::string_view sound)> playSound;
  // The tile layers: the blocks on tiles, and a change sent to every player of a network
  // game. Unset: there are no tile layers.
  std::function<BlockQueries::Selection(engine::Vec2i tile)> getBlocks;
  std::function<void(const TileBlocks& blocks, const TileBlocks& backs, const TileAlignments& alignments)> setBlocks;
  // The placement (true) or removal flash over tiles.
  std::function<void(const TileBlocks& blocks, const TileAlignments& alignments, bool placed)> flashBlocks;
  std::function<TradeData*(std::string_view name)> findTrade;
  // Bodies and areas overlapping a circle, up to 32.
  std::function<std::vector<engine::Node*>(engine::Vec2 pos, float radius)> overlaps;
  // A machine or construct made where it goes: created at once in a single-player game or
  // on the host, asked of the host by a client.
  std::function<void(const Record& output, engine::Vec2 pos)> buildEntity;
  // A module set into a slot (and the slot's machine sent to everyone).
  std::function<void(engine::Node* slot, const ModuleData* module, TradeData* trade)> installModule;
  // The build tool's flash, once.
  std::function<void()> toolFlash;
};

class ConstructionComp : public engine::Node2D, public PlayerConstruction {
 public:
  static constexpr float delete_machine_range = 4;
  static constexpr int edgeDist = 4;
  static constexpr int cameraIncrement = 20;
  static constexpr float HOVER_RADIUS = 3;
  static constexpr float OUTER_HALF = 500;  // the square around the player the cursor keeps to
  static constexpr int OUTER_TILES = 125;

  explicit ConstructionComp(ConstructionServices services);
  ~ConstructionComp() override;

  // The preview child; the wiring gives the real one, without it nothing is shown.
  void setPreview(std::unique_ptr<ConstructionPreview> preview);
  ConstructionPreview* preview() const { return m_preview; }
  // The local player's state and body, once they exist.
  void attach(PlayerStateComp* state, engine::Node2D* body);

  // --- fields
  const TradeData* data = nullptr;
  engine::Vec2i tilePos;
  engine::Vec2 globalPos;
  engine::Vec2i prevTilePos;
  engine::Vec2i previousTilePos;
  std::optional<engine::Vec2> lastMousePos;
  std::optional<engine::Vec2i> lastMouseChange;
  bool resetOnce = false;
  bool mouseLeftPressed = false;
  bool mouseLeftReady = true;
  bool mouseRightPressed = false;
  bool is_mouseOnHud = false;
  engine::Signal<engine::Vec2i> onTilePosChanged;

  // --- interfaces
  void setBuilding(const TradeData* trade);
  void setInput(std::string_view name, engine::Vec2i step);
  void setInput(std::string_view name, bool value);
  void mouseOnHud(bool value) { is_mouseOnHud = value; }
  void update();
  bool handleDeletion(const std::vector<engine::Node*>& overlaps);
  void handleShow(const std::vector<engine::Node*>& overlaps);
  bool resetToScreen();
  engine::Vec2i findClosestEdgeDirection(engine::Vec2i tile) const;
  void handleCameraBoundaries(engine::Vec2 step);
  void resetTilePos();
  // The screen in tiles: top-left and size.
  engine::Rect2i screenTiles() const;

  // --- PlayerConstruction
  void clearBuilding() override { setBuilding(nullptr); }
  std::vector<engine::Node*>& deleteObjects() override;
  std::vector<engine::Node*>& hoverObjects() override;

  void unhandledInput(const engine::InputEvent& e) override;

 private:
  bool localPlayerExists() const { return m_body.get() != nullptr; }
  std::string mode() const;
  bool isOwnPreviewObject(engine::Node* n) const;
  void play(std::string_view sound) const;
  void place(const Record* output, const std::optional<engine::Vec2>& buildPos, bool blocked);
  void removeBlock();
  // Keeps the raw lists the player state reads in step with the live handles.
  void syncLists();

  ConstructionServices m_services;
  ConstructionPreview* m_preview = nullptr;
  PlayerStateComp* m_state = nullptr;
  engine::Ref<engine::Node2D> m_body;
  std::vector<engine::Node*> m_delete, m_hover;
  std::vector<engine::Ref<engine::Node>> m_deleteRefs, m_hoverRefs;
};

}  // namespace game
