#pragma once
// Small worlds for the tile layers' tests:
//  - Blocks: a handful of block records made from their fields, numbered like a data tile
//    set (non-solid ids first, then the solid ones), with a TileContent over them;
//  - Grid: a plain tile grid (block ids and alignment codes) with a record of setTile calls;
//  - Hits: TileHits over a Grid with a game clock, a seed and recorded hook calls;
//  - World: the real TileMaps node (with its chunk world) on a bare scene tree, generating
//    from the generation fixture content on a synchronous pool.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/CanvasItem.h"
#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/SceneTree.h"
#include "engine/render/TileSet.h"
#include "game/content/BlockData.h"
#include "game/content/ProcGen.h"
#include "game/session/GameInstance.h"
#include "game/session/GameRoot.h"
#include "game/session/Globals.h"
#include "game/online/Multiplayer.h"
#include "game/session/Visibility.h"
#include "game/world/GenFixture.h"
#include "game/world/TileContent.h"
#include "game/world/TileGrid.h"
#include "game/world/TileHits.h"
#include "game/world/TileMapChunks.h"
#include "game/world/TileMaps.h"
#include "game/world/TilePaint.h"

namespace tilemapstest {

using engine::Json;
using engine::Vec2;
using engine::Vec2i;
using game::BlockData;

// Reads no fields of its own, like ExplosionRecord below: the hooks in Hits note just the pan of
// such a record.
struct EnemyRecord : game::RecordT<EnemyRecord> {
  static constexpr std::string_view kSystem = "Enemy";
  template <class V>
  void fields(V&) {}
};
struct ExplosionRecord : game::RecordT<ExplosionRecord> {
  static constexpr std::string_view kSystem = "Explosion";
  template <class V>
  void fields(V&) {}
};

struct Blocks {
  // Owns the records, while byId and the links between blocks hold bare pointers to them. The
  // unique_ptr keeps each record at its address when add makes the vector grow.
  std::vector<std::unique_ptr<BlockData>> owned;
  std::map<int, const BlockData*> byId;
  int firstSolid = 0;
  EnemyRecord nest;
  ExplosionRecord boom;

  Blocks() {
    nest.name = nest.pan = "crawler";
    boom.name = boom.pan = "boom";
    // Non-solid blocks first: their ids lie below the first solid id.
    add("grass", {{"collider", false}});
    add("vine", {{"collider", false}, {"special", "fall"}});
    // Ids are positions in owned, so with grass at 0 and vine at 1 the first solid id is 2. A
    // non-solid block added after this line would count as solid by its id.
    firstSolid = int(owned.size());
    add("soft", {{"collider", true}, {"hardness", 0}});
    // Rock has a small icon besides its broken variant, so Grid::setTile clears it on removal,
    // when no new block is given, instead of leaving rubble.
    add("rock", {{"collider", true}, {"hardness", 1}, {"broken", "rubble"}, {"small_icons", Json::array({Json{{"spos", {0, 0}}}})}});
    add("rubble", {{"collider", true}, {"hardness", 1}});
    add("hard", {{"collider", true}, {"hardness", 3}});
    add("loose", {{"collider", true}, {"hardness", 0}, {"special", "fall"}, {"small_icons", Json::array({Json{{"spos", {0, 0}}}})}});
    add("volatile", {{"collider", true}, {"hardness", 0}, {"special", "explode"}, {"small_icons", Json::array({Json{{"spos", {0, 0}}}})}});
    add("nest", {{"collider", true}, {"hardness", 0}, {"special", "spawn"}});
    // Links are looked up once all blocks are in owned: rock names rubble, which is added after
    // it, and named would find nothing any earlier.
    for (auto& b : owned)
      b->connect([this](std::string_view sys, std::string_view n) -> game::Record* {
        if (sys == "Block") return const_cast<BlockData*>(named(n));
        if (sys == "Enemy" && n == nest.pan) return &nest;
        if (sys == "Explosion" && n == boom.pan) return &boom;
        return nullptr;
      });
    // The fields above name no enemy or explosion, so these two links are made by hand.
    named("nest")->special_enemy.data = &nest;
    named("volatile")->special_explosion.data = &boom;
  }
  void add(const std::string& name, Json fields) {
    auto b = std::make_unique<BlockData>();
    b->name = b->pan = name;
    b->readFields(fields);
    b->postLoad();
    // The id is the index the block is about to take, so it has to be read before the push_back.
    b->id = int(owned.size());
    byId[b->id] = b.get();
    owned.push_back(std::move(b));
  }
  BlockData* named(std::string_view n) const {
    for (auto& b : owned)
      if (b->pan == n) return b.get();
    return nullptr;
  }
  // The name must exist, since named returns null for an unknown one and the id is read through
  // that pointer. Grid::put has the same precondition.
  int id(std::string_view n) const { return named(n)->id; }
  // The callbacks hold this, so the content must not outlive its Blocks. findData answers for the
  // Block system and gives null for others; enemies and explosions are reached through the links
  // of their blocks.
  game::TileContent content() const {
    game::TileContent c;
    c.blockById = [this](int id) -> const BlockData* {
      auto it = byId.find(id);
      return it == byId.end() ? nullptr : it->second;
    };
    c.findBlock = [this](std::string_view pan) -> const BlockData* { return named(pan); };
    c.firstSolidTileId = [this] { return firstSolid; };
    c.findData = [this](std::string_view s, std::string_view n) -> const game::Record* {
      return s == "Block" ? named(n) : nullptr;
    };
    return c;
  }
};

// setTile as the chunk world does it, reduced to ids: a removed block with a broken
// variant and no small icons turns into the variant, else the tile clears.
struct Grid : game::TileGrid {
  const Blocks& blocks;
  // A missing tile and a tile with -1 both read as empty: setTile stores -1 when it clears a tile
  // and does not erase the entry.
  std::map<Vec2i, int> ids;
  std::map<Vec2i, int> codes;
  struct Call {
    Vec2i tile;
    const BlockData* block;
    const BlockData* removed;
    int alignment;
  };
  std::vector<Call> calls;

  explicit Grid(const Blocks& b) : blocks(b) {}
  // Leaves calls alone, so tiles laid out by a test do not show up in countBroken.
  void put(Vec2i t, std::string_view name, int code = 0) {
    ids[t] = blocks.id(name);
    codes[t] = code;
  }
  // Rows of text, one character per tile from `origin`: '.' empty, else the first letter
  // of a block in `legend`.
  void paint(Vec2i origin, const std::vector<std::string>& rows, const std::map<char, std::string>& legend) {
    for (size_t j = 0; j < rows.size(); ++j)
      for (size_t i = 0; i < rows[j].size(); ++i) {
        // A character without a legend entry leaves its tile as it was, so an empty mark over a
        // filled tile does not clear it.
        auto it = legend.find(rows[j][i]);
        if (it != legend.end()) put(origin + Vec2i{int(i), int(j)}, it->second);
      }
  }
  std::string nameAt(Vec2i t) const {
    auto it = ids.find(t);
    if (it == ids.end() || it->second < 0) return "";
    return blocks.byId.at(it->second)->pan;
  }
  int getTileData(Vec2i t) const override {
    auto it = ids.find(t);
    return it == ids.end() ? -1 : it->second;
  }
  int getTileAlignment(Vec2i t) const override {
    auto it = codes.find(t);
    return it == codes.end() ? 0 : it->second;
  }
  void setTile(Vec2i t, const BlockData* block, const BlockData* removed, int alignment) override {
    calls.push_back({t, block, removed, alignment});
    // The broken variant comes first, even when a new block is given as well. The alignment is
    // stored in every case, also for a cleared tile.
    if (removed && removed->small_icons.empty() && removed->broken.data) ids[t] = removed->broken.data->id;
    else if (block) ids[t] = block->id;
    else ids[t] = -1;
    codes[t] = alignment;
  }
};

// A paint that records what the tile layers ask of it.
struct FakePaint : engine::Node2D, game::TilePaint {
  double timeLeft = 1.0;
  double paintAmount = 1.0;
  bool beam = false;
  bool expired = false;
  int starts = 0, explosions = 0, readyCalls = 0;
  Vec2i startedTile;
  Vec2 startedDirection;
  const game::Record* startedData = nullptr;
  double startedCharge = 0;
  std::vector<std::string>* log = nullptr;

  FakePaint() : engine::Node2D("Paint") {}
  void start(Vec2i tile, Vec2 direction, const game::Record* data, double charge) override {
    ++starts;
    startedTile = tile;
    startedDirection = direction;
    startedData = data;
    startedCharge = charge;
  }
  // False means that the time is used up, also at exactly 0. With 0.1 left, a step of 0.05 returns
  // true and a further 0.1 returns false.
  bool updateTime(double delta) override {
    timeLeft -= delta;
    return timeLeft > 0;
  }
  bool isExpired() const override { return expired; }
  double amount() const override { return paintAmount; }
  // True asks the caller to remove the paint at once, as for beam heat. Otherwise the time is cut
  // to t but never lengthened: for t = 0.5, 5 becomes 0.5 while 0.2 stays.
  bool setReadyToExplode(double t) override {
    ++readyCalls;
    if (beam) return true;
    timeLeft = std::min(timeLeft, t);
    return false;
  }
  void explode() override {
    ++explosions;
    if (log) log->push_back("explode " + std::to_string(startedTile.x) + "," + std::to_string(startedTile.y));
  }
};

struct FakeHitter : engine::Node2D, game::TileHitter {
  const game::Record* record;
  explicit FakeHitter(const game::Record* r = nullptr) : engine::Node2D("Projectile"), record(r) {}
  const game::Record* hitData() const override { return record; }
};

struct Hits {
  Blocks blocks;
  // Keeps a reference to blocks, so it must be declared after it.
  Grid grid{blocks};
  // Game time in seconds as the now hook reports it. Nothing here advances it; a test sets it
  // before runSpecials.
  double clock = 0;
  // The test of the falling delay works out its expected time with a literal 12, so the two must
  // change together.
  int64_t seed = 12;
  bool networkGame = false, host = false;
  // Debris drops and paint explosions share this list, which preserves their order relative to
  // each other.
  std::vector<std::string> log;
  struct Drop {
    Vec2 pos;
    int rand;
    std::string block;
  };
  std::vector<Drop> drops;
  std::vector<std::pair<std::string, Vec2>> explosions, enemies;
  std::vector<Json> sent;
  std::vector<int> statAdds;
  engine::SceneTree tree;
  engine::Node2D* paintRoot = nullptr;
  // Declared last and so destroyed first, while the grid, the tree and the lists its hooks use
  // still exist.
  std::unique_ptr<game::TileHits> hits;

  Hits() {
    paintRoot = tree.root()->makeChild<engine::Node2D>("Game");
    game::TileHits::Hooks h;
    h.now = [this] { return clock; };
    h.seed = [this] { return seed; };
    h.isMultiplayerGame = [this] { return networkGame; };
    h.isHost = [this] { return host; };
    h.spawnDebris = [this](Vec2 p, int r, const BlockData& b, const std::vector<BlockData::dropTableData>&) {
      drops.push_back({p, r, b.pan});
      log.push_back("drop " + b.pan);
    };
    h.explode = [this](const game::Record& r, Vec2 p) { explosions.emplace_back(r.pan, p); };
    h.spawnEnemy = [this](const game::Record& r, Vec2 p) { enemies.emplace_back(r.pan, p); };
    h.makePaint = [this] {
      auto p = std::make_unique<FakePaint>();
      p->log = &log;
      return p;
    };
    h.paintParent = [this]() -> engine::Node* { return paintRoot; };
    h.sendDebrisCollision = [this](const Json& l) { sent.push_back(l); };
    h.addBlocksDestroyed = [this](int n) { statAdds.push_back(n); };
    hits = std::make_unique<game::TileHits>(grid, blocks.content(), std::move(h));
  }
  // A tile without paint gives null, since a dynamic_cast of null is null; tests rely on this to
  // see that a paint is gone.
  FakePaint* paintAt(Vec2i t) const { return dynamic_cast<FakePaint*>(hits->paintAt(t)); }
  // Fills a square of `name` around the origin.
  void fill(int half, std::string_view name) {
    // Both ends are included, so the side is 2 * half + 1 tiles: a half of 2 fills 25.
    for (int x = -half; x <= half; ++x)
      for (int y = -half; y <= half; ++y) grid.put({x, y}, name);
  }
  int countBroken() const {
    int n = 0;
    // Counts setTile calls that name a removed block, not tiles, so a tile broken twice counts
    // twice.
    for (const auto& c : grid.calls)
      if (c.removed) ++n;
    return n;
  }
};

struct TestNetwork : game::Multiplayer {
  using game::Multiplayer::Multiplayer;
  int m = game::SINGLEPLAYER;
  int mode() const override { return m; }
};

// The real tile layers on a bare tree, generating from the fixture content.
struct World {
  engine::SceneTree tree;
  game::Globals globals{tree};
  game::Visibility visibility{globals, tree};
  game::GenFixture fx;
  engine::TileSetPtr tileset = std::make_shared<engine::TileSet>();
  engine::TileSetPtr dataTileset = std::make_shared<engine::TileSet>();
  TestNetwork net{globals};
  std::unique_ptr<game::GameInstance> gi;
  engine::Node2D* scene = nullptr;
  game::TileMaps* maps = nullptr;

  // `asGame`: under a game root, with a game instance that regenerates the world.
  explicit World(bool asGame = false) {
    EXPECT_TRUE(fx.load(std::string(KORVAN_FIXTURES) + "/worldgen/records.json"));
    // The data tile set gets the same ids as the content, and a block with a collider gets a
    // collision box over its whole 8 by 8 tile.
    for (auto& [id, b] : fx.content().blocksbyid) {
      engine::TileDef& t = dataTileset->createTile(id);
      if (b->collider) t.collision.push_back({0, 0, 8, 8});
    }
    globals.services.network = &net;
    std::unique_ptr<engine::Node2D> root;
    if (asGame) {
      gi = std::make_unique<game::GameInstance>(globals, tree);
      root = std::make_unique<game::GameRoot>(globals, *gi);
    } else {
      root = std::make_unique<engine::Node2D>("Game");
    }
    // Taken before root is moved into the tree, because root is null afterwards.
    scene = root.get();
    tree.setCurrentScene(std::move(root), "game");
    tree.setViewportSize({64, 64});
    look({0, 0});
    game::TileMaps::Deps deps{globals, visibility};
    deps.gameInstance = gi.get();
    deps.threads = 0;
    deps.genContent = &fx.content();
    deps.content = contentOf(fx);
    deps.tileset = tileset;
    deps.dataTileset = dataTileset;
    maps = scene->makeChild<game::TileMaps>(deps);
  }
  ~World() {
    // The tree is the first member and therefore destroyed last, after the globals, visibility and
    // content that the map node was given. Destroying the scene here ends that node while they are
    // still alive.
    if (engine::Node* s = tree.currentScene()) tree.root()->removeChild(s).reset();
  }
  // The callbacks refer to fx and its content, so fx must outlive the result; in World it is a
  // member.
  static game::TileContent contentOf(const game::GenFixture& fx) {
    game::TileContent c;
    const game::GenContent* g = &fx.content();
    c.blockById = [g](int id) -> const BlockData* {
      auto it = g->blocksbyid.find(id);
      return it == g->blocksbyid.end() ? nullptr : it->second;
    };
    c.findBlock = [&fx](std::string_view pan) -> const BlockData* { return fx.get<BlockData>(pan); };
    c.firstSolidTileId = [g] { return g->firstSolidTileId; };
    c.findData = [&fx](std::string_view s, std::string_view n) -> const game::Record* { return fx.find(s, n); };
    return c;
  }
  // Puts the local view's top-left corner at `pixel`.
  void look(Vec2 pixel) {
    engine::Transform2D t;
    // The canvas transform moves the world, not the view, hence the minus: looking at (80, 0)
    // shifts everything 80 pixels to the left.
    t.origin = -pixel;
    tree.setCanvasTransform(t);
  }
  void frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) tree.processFrame(dt);
  }
  // Frames until the chunk world has nothing left to do.
  bool settle(int limit = 400) {
    game::TileMapChunks* c = maps->tilemapchunks();
    for (int i = 0; i < limit; ++i) {
      frames(1);
      // Empty lists alone are not enough: the frame just run must also have enabled and submitted
      // nothing. A frame runs before each check, so lastFrame describes current work. False means
      // that the limit was reached with work still going on.
      if (c->generatingChunks().empty() && c->completedChunks().empty() && c->lastFrame().enabled == 0 &&
          c->lastFrame().submitted == 0)
        return true;
    }
    return false;
  }
  const BlockData* block(std::string_view name) const { return fx.get<BlockData>(name); }
};

}  // namespace tilemapstest
