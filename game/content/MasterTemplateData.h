#pragma once
// A hand-made part of the world, 64 x 64 tiles: an 8 x 8 grid of template cells, each with a
// template and an orientation, plus machines and constructs at tile positions.
//
// Threads: generation workers read master templates while chunks are built. Nothing may
// change one (painting with setData, reconnecting) while a generation task runs: the editor
// pauses or flushes generation first.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/content/ConstructData.h"
#include "game/content/MachineData.h"
#include "game/content/Record.h"
#include "game/content/TemplateData.h"

namespace engine {
class Node;
}

namespace game {

struct BiomeData;

// What the editor's preview needs built for a placed machine or construct.
struct EntityBuildRequest {
  const Record* record = nullptr;  // the machine or construct record
  Vec2 position;                   // pixels, under the parent
  Json conf = Json::object();      // handed to setConf
  bool alwaysSetConf = false;      // machines always get setConf; constructs only when they offer it
};
// Instantiates the record's scene under `parent` (nothing without a scene); the session
// fills this in, tests record the calls.
using EntityBuilder = std::function<void(engine::Node& parent, const EntityBuildRequest& request)>;

struct MasterTemplateData : RecordT<MasterTemplateData> {
  static constexpr std::string_view kSystem = "MasterTemplate";
  static constexpr int kSize = 8;  // MASTERSIZE template cells a side
  static constexpr int kTiles = kSize * TemplateData::kSize;

  struct templateGenData {
    Link<const TemplateData> template_name;
    int alignment = 0;

    template <class V>
    void fields(V& v) {
      v.field("template_name", template_name, Hint::link("Template"));
      v.field("alignment", alignment);
    }
    bool postLoad() { return true; }
    void preSave() {
      if (template_name.data) template_name.name = template_name.data->pan;
    }
  };

  struct machineGenData {
    Link<const MachineData> machine;
    bool broken = false;
    double probability = 1.0;

    template <class V>
    void fields(V& v) {
      v.field("machine", machine, Hint::link("Machine"));
      v.field("broken", broken);
      v.field("probability", probability, Hint::range(0, 1, 0.1));
    }
    Json getConf() const { return Json{{"broken", broken}}; }
    void addEntity(Vec2 position, engine::Node& parent, const EntityBuilder& build) const;
  };

  struct constructGenData {
    Link<const ConstructData> construct;
    double probability = 1.0;

    template <class V>
    void fields(V& v) {
      v.field("construct", construct, Hint::link("Construct"));
      v.field("probability", probability, Hint::range(0, 1, 0.1));
    }
    Json getConf() const { return Json::object(); }
    void addEntity(Vec2 position, engine::Node& parent, const EntityBuilder& build) const;
  };

  std::map<Vec2i, templateGenData> chunks;       // template cell (0..7 each) -> template
  std::map<Vec2i, machineGenData> machines;      // tile (0..63 each) -> machine
  std::map<Vec2i, constructGenData> constructs;  // tile (0..63 each) -> construct
  std::vector<std::string> biome_connections;    // links to "Biome"

  template <class V>
  void fields(V& v) {
    v.field("chunks", chunks,
            Hint::link("Template").with("showName", true).with("keyType", Json::array({8, 8})).with("showAlignment", true));
    v.field("machines", machines, Hint::link("Machine").with("showName", true).with("keyType", Json::array({1, 1})));
    v.field("constructs", constructs,
            Hint::link("Construct").with("showName", true).with("keyType", Json::array({1, 1})));
    v.field("biome_connections", biome_connections, Hint::link("Biome"));
  }

  // Joins the connected biomes (addBiomeConnectionsToBiomes).
  void connectWith(const RecordLookup& find) override;
  void preSave() override;
  Json getEditorInfo() override { return Json{{"tilemapSize", kTiles}}; }
  // Joins the general list of every connected biome, once.
  void addBiomeConnectionsToBiomes(const RecordLookup& find);

  // Stamps every resolved cell at cell * 8 with its code; `startPos` and `alignment` are
  // ignored, a master template is never offset or turned as a whole.
  void getAllBlocks(Vec2i startPos, int alignment, TileBlocks& blocksOut, TileBlocks& backsOut,
                    TileAlignments& alignmentsOut) const;
  // Rewrites all 64 tiles of the template cell under tile `tilePos`.
  void getBlocksInPos(Vec2i tilePos, TileBlocks& blocksOut, TileBlocks& backsOut, TileAlignments& alignmentsOut) const;
  // The editor's paint; `data` is a TemplateData for "chunks", a machine or construct record
  // otherwise. Returns the painted field's name when something changed, else "".
  std::string setData(Vec2i tilePos, const Record* data, std::string_view variableName, int alignment = 0,
                      const Json& conf = Json::object());
  void addEntities(engine::Node& parent, const EntityBuilder& build) const;
  engine::Image getPrevewTexture() const;
  std::string toString() const { return pan + " : " + std::to_string(constructs.size()); }
};

}  // namespace game
