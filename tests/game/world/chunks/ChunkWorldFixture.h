#pragma once
// A chunk world on a bare scene tree: the generation fixture content, a data tile set with
// full-tile collision for the solid blocks, a physics space, the drawing groups as plain
// nodes, a view that tests place by hand and a synchronous worker pool (tasks run at
// submit, results wait for the end of the frame).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/CanvasItem.h"
#include "engine/core/SceneTree.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/TileSet.h"
#include "game/content/Record.h"
#include "game/session/Entity.h"
#include "game/session/Globals.h"
#include "game/session/Visibility.h"
#include "game/world/ChunkDebris.h"
#include "game/world/GenFixture.h"
#include "game/world/MapGenerator.h"
#include "game/world/TileMapChunks.h"

namespace chunkstest {

using engine::Json;
using engine::Vec2;
using engine::Vec2i;
using game::TileMapChunks;

inline std::string fixtureFile() { return std::string(KORVAN_FIXTURES) + "/worldgen/records.json"; }

// An entity record with a scene name, so createEntity can build it.
struct CrateData : game::RecordT<CrateData> {
  static constexpr std::string_view kSystem = "Machine";
  std::string prefab = "crate";
  template <class V>
  void fields(V& v) { v.field("prefab", prefab); }
};

struct Crate : engine::Node2D, game::Entity, game::StatefulEntity, game::Configurable {
  Json state = Json::array({"full", 3});
  Json conf;
  int restored = 0;
  Crate() : engine::Node2D("Crate") {}
  Json getState() override { return state; }
  void setState(const Json& s) override {
    state = s;
    ++restored;
  }
  void setConf(const Json& c) override { conf = c; }
};

// An entity without saved state.
struct Post : engine::Node2D, game::Entity {
  Post() : engine::Node2D("Post") {}
};

struct Fragment : engine::Node2D, game::ChunkDebris {
  const game::BlockData* block = nullptr;
  explicit Fragment(const game::BlockData* b) : engine::Node2D("Debris"), block(b) {}
  const game::BlockData* debrisBlock() const override { return block; }
};

struct World {
  engine::SceneTree tree;
  game::Globals globals{tree};
  game::Visibility visibility{globals, tree};
  game::GenFixture fx;
  game::MapGenerator gen;
  engine::PhysicsWorld physics;
  engine::TileSetPtr tileset = std::make_shared<engine::TileSet>();
  engine::TileSetPtr dataTileset = std::make_shared<engine::TileSet>();
  std::vector<std::unique_ptr<game::Record>> extra;  // test records, found by the lookup too
  engine::Node2D* scene = nullptr;
  engine::Node2D *back = nullptr, *lights = nullptr, *main = nullptr, *front = nullptr, *darkness = nullptr,
                 *water = nullptr;
  TileMapChunks* chunks = nullptr;
  CrateData* crate = nullptr;
  CrateData* post = nullptr;

  explicit World(int64_t seed = 12, Vec2 viewSize = {64, 64}) {
    EXPECT_TRUE(fx.load(fixtureFile()));
    game::RecordLookup base = fx.lookup();
    fx.content().find = [this, base](std::string_view s, std::string_view n) -> game::Record* {
      for (auto& r : extra)
        if (r->system == s && r->pan == n) return r.get();
      return base(s, n);
    };
    gen.content = &fx.content();
    gen.init(seed);
    for (auto& [id, b] : fx.content().blocksbyid) {
      engine::TileDef& t = dataTileset->createTile(id);
      if (b->collider) t.collision.push_back({0, 0, 8, 8});
    }
    dataTileset->createTile(fx.content().firstSolidTileId).collision.push_back({0, 0, 8, 8});
    crate = addRecord<CrateData>("crate");
    post = addRecord<CrateData>("post");
    post->prefab = "post";
    globals.builders.add("crate", [] { return std::make_unique<Crate>(); });
    globals.builders.add("post", [] { return std::make_unique<Post>(); });

    auto root = std::make_unique<engine::Node2D>("Game");
    scene = root.get();
    tree.setCurrentScene(std::move(root), "game");
    back = scene->makeChild<engine::Node2D>("BackTilemaps");
    lights = scene->makeChild<engine::Node2D>("Lights");
    water = scene->makeChild<engine::Node2D>("Water");
    main = scene->makeChild<engine::Node2D>("Tilemaps");
    front = scene->makeChild<engine::Node2D>("FrontTilemaps");
    darkness = scene->makeChild<engine::Node2D>("DarknessLayer");
    chunks = scene->makeChild<TileMapChunks>(globals, visibility, gen, 0);
    chunks->setLayers({back, lights, main, front, darkness, water, scene});
    chunks->setTileSets(tileset, dataTileset);
    chunks->setPhysicsWorld(&physics);
    tree.setViewportSize(viewSize);
    look({0, 0});
  }
  ~World() {
    chunks->shutdown();
    if (engine::Node* s = tree.currentScene()) tree.root()->removeChild(s).reset();
  }

  template <class T>
  T* addRecord(const std::string& name) {
    auto r = std::make_unique<T>();
    r->name = r->pan = name;
    T* out = r.get();
    extra.push_back(std::move(r));
    return out;
  }

  // Puts the local view's top-left corner at `pixel`.
  void look(Vec2 pixel) {
    engine::Transform2D t;
    t.origin = -pixel;
    tree.setCanvasTransform(t);
  }
  // One frame as the tile layers drive it: the world step, then the end of frame.
  void frame() {
    chunks->updateChunks();
    chunks->expandTilemap();
    tree.processFrame(1.0 / 60.0);
  }
  // Frames until nothing waits; false when that takes more than `limit` frames.
  bool settle(int limit = 400) {
    for (int i = 0; i < limit; ++i) {
      frame();
      if (chunks->generatingChunks().empty() && chunks->completedChunks().empty() &&
          chunks->savegame_chunks().empty() && chunks->lastFrame().enabled == 0 && chunks->lastFrame().disabled == 0 &&
          chunks->lastFrame().submitted == 0)
        return true;
    }
    return false;
  }
  std::vector<Vec2i> windowChunks() const {
    std::vector<Vec2i> out;
    for (const auto& w : chunks->activeWindows())
      for (int y = w.first.y; y <= w.last.y; ++y)
        for (int x = w.first.x; x <= w.last.x; ++x) out.push_back({x, y});
    return out;
  }
  game::chunkData* chunk(Vec2i c) const { return chunks->findChunk(c); }
  const game::BlockData* block(const char* name) const { return fx.get<game::BlockData>(name); }
  Crate* makeCrate(Vec2 pos, int oid = -1) {
    return dynamic_cast<Crate*>(globals.createEntity(crate, pos, Json::object(), oid));
  }
};

}  // namespace chunkstest
