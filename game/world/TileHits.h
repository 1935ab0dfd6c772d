#pragma once
// What happens to tiles when they are hit, blasted or broken, and to debris that lands:
// the painted tiles of projectile and beam hits, blasts that break every tile in a circle
// whose block is not too hard for them, the drops and special behaviour of broken blocks
// ("explode" and "fall" on a timer, "spawn" a creature), and landed fragments that become
// their block's broken variant. The tile layers own one of these and offer its operations.
//
// Everything here runs on the main thread. In a network game every peer runs the same
// blasts with the same values, and the drop and delay choices come from the seeded
// ProcGen hash, so tiles and timings agree everywhere.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/content/BlockData.h"
#include "game/world/TileContent.h"
#include "game/world/TileGrid.h"

namespace engine {
class Node;
}

namespace game {

class TileHits {
 public:
  // A blast wider than this is cut down to it: the loop is quadratic in the radius, and a
  // broken record or a peer must not stall the frame.
  static constexpr int MAX_BLAST_RADIUS = 64;
  // Strength at which broken tiles no longer drop anything.
  static constexpr int NO_DROP_STRENGTH = 100;
  // Bounds what one peer message can make us place.
  static constexpr size_t MAX_DEBRIS_PER_MESSAGE = 4096;
  // World pixels beyond this are no real position (tiles stay far from int overflow).
  static constexpr float MAX_COORD = float(1 << 29);
  static constexpr double SPECIAL_DELAY = 0.1;

  struct SpecialEvent {
    double time = 0;       // game time at which it fires
    std::string special;   // "explode" or "fall"
    std::string block;     // package-aware name of the broken block ("explode")
  };

  struct Hooks {
    std::function<double()> now;          // game time
    std::function<int64_t()> seed;        // world seed
    std::function<bool()> isMultiplayerGame;
    std::function<bool()> isHost;
    // Factory: drops of a broken tile at its centre.
    std::function<void(engine::Vec2 worldpos, int rand, const BlockData& block,
                       const std::vector<BlockData::dropTableData>& dropTable)>
        spawnDebris;
    // An explosion record going off at a world position.
    std::function<void(const Record& explosion, engine::Vec2 worldpos)> explode;
    // A creature record made at a world position (host or single player only).
    std::function<void(const Record& enemy, engine::Vec2 worldpos)> spawnEnemy;
    // The paint scene, and where paints go.
    std::function<std::unique_ptr<engine::Node>()> makePaint;
    std::function<engine::Node*()> paintParent;
    // Debris landings of this frame to the clients: a list of [[x, y], block pan].
    std::function<void(const engine::Json& landings)> sendDebrisCollision;
    // The local player's "blocks_destroyed" stat; unset while there is no local player.
    std::function<void(int count)> addBlocksDestroyed;
  };

  TileHits(TileGrid& grid, TileContent content, Hooks hooks);

  Hooks& hooks() { return m_hooks; }
  TileContent& content() { return m_content; }

  // Tile under a world position; nullopt for positions that are not finite or far out.
  static std::optional<engine::Vec2i> tileAt(engine::Vec2 worldpos);
  // Whether a blast of `radius` and `strength` breaks a block of `hardness` at offset (x, y):
  // x² + y² ≤ r² − max(hardness − strength, 0)².
  static bool blastBreaks(int x, int y, int radius, int hardness, int strength);

  // The solid tile a hit at `p` moving along `velocity` lands on, probed in a fixed order
  // around the tile one pixel further along the motion.
  std::optional<engine::Vec2i> probeHit(engine::Vec2 p, engine::Vec2 velocity) const;
  // Paints the tile hit by a projectile or beam; never ends the projectile (false).
  bool hit(engine::Vec2 p, engine::Vec2 velocity, engine::Node* by, double charge = 1.0);

  // Breaks the tiles of a blast around `center`; the number of tiles broken in the circle.
  int destroyTiles(engine::Vec2i center, int radius, int strength);
  void destroyTile(engine::Vec2i tile, bool drop = true);
  void spawnDebris(engine::Vec2i tile, const BlockData* block);

  void collideDebris(engine::Vec2 pos, const BlockData* block, int count = 1, bool share = false);
  bool collideDebrisInternal(engine::Vec2 pos, const BlockData* block);
  // A host's message of debris landings; refused from anyone but the host, and entries
  // that are not [[x, y], block name] with a real position and a known block are skipped.
  void receiveDebrisCollision(const engine::Json& landings, bool fromHost);

  // Per frame (the tile layers call these in their order).
  void updatePaintedTiles(double delta);
  void updatePaintedTile(engine::Vec2i tile, double delta);
  void flushCollidingDebris();
  void runSpecials();

  // Tile -> paint node (offers TilePaint), in the order the tiles were painted.
  std::vector<std::pair<engine::Vec2i, engine::Ref<engine::Node>>> paintedTiles;
  // Tile -> pending special event, in order of queueing; a new event replaces a tile's old one.
  std::vector<std::pair<engine::Vec2i, SpecialEvent>> specialQueue;
  // Host only: this frame's landings, [[x, y], block pan] each.
  engine::Json collidingDebris = engine::Json::array();
  const Record* blocksDestroyedData = nullptr;

  engine::Node* paintAt(engine::Vec2i tile) const;
  const SpecialEvent* specialAt(engine::Vec2i tile) const;
  void queueSpecial(engine::Vec2i tile, SpecialEvent event);

 private:
  bool isNetworkGame() const { return m_hooks.isMultiplayerGame && m_hooks.isMultiplayerGame(); }
  bool isHost() const { return m_hooks.isHost && m_hooks.isHost(); }
  double now() const { return m_hooks.now ? m_hooks.now() : 0.0; }
  const BlockData* blockAt(engine::Vec2i tile) const { return m_content.block(m_grid.getTileData(tile)); }
  void forgetPaint(engine::Vec2i tile, bool freeIt);

  TileGrid& m_grid;
  TileContent m_content;
  Hooks m_hooks;
};

}  // namespace game
