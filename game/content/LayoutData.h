#pragma once
// The large-scale plan of a world: which master template fills which master cell (64 x 64
// tiles, negative cells included) and where display signs stand.
//
// Threads: generation workers read the layout while chunks are built. Nothing may change it
// (painting with setData, `ereased`) while a generation task runs: the editor pauses or
// flushes generation first.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/content/DisplayData.h"
#include "game/content/MasterTemplateData.h"
#include "game/content/Record.h"

namespace game {

class WorldPreview;

struct LayoutData : RecordT<LayoutData> {
  static constexpr std::string_view kSystem = "Layout";
  static constexpr int kCellTiles = MasterTemplateData::kTiles;

  struct layoutData {
    Link<const MasterTemplateData> template_name;

    template <class V>
    void fields(V& v) {
      v.field("template_name", template_name, Hint::link("MasterTemplate"));
    }
    bool postLoad() { return true; }
    // Without a resolved master template the stored name is kept as it stands.
    void preSave() {
      if (template_name.data) template_name.name = template_name.data->pan;
    }
  };

  struct locationData {
    std::string name;  // the editor's label
    Vec2 location;     // pixels
    Link<const DisplayData> display;

    template <class V>
    void fields(V& v) {
      v.field("name", name);
      v.field("location", location, Hint().with("marker", Json::array({0, 0})));
      v.field("display", display, Hint::link("Display"));
    }
    Json getEditorInfo() const { return Json{{"markers", Json::array({"location"})}}; }
  };

  std::map<Vec2i, layoutData> master_chunks;  // master cell -> master template
  std::vector<locationData> locations;
  Vec2 origin;  // kept in the file only

  // Master cells whose entry painting removed since the chunk world last applied the layout.
  std::vector<Vec2i> ereased;

  template <class V>
  void fields(V& v) {
    v.field("master_chunks", master_chunks,
            Hint::link("MasterTemplate").with("showName", true).with("keyType", Json::array({kCellTiles, kCellTiles})));
    v.field("locations", locations);
    v.field("origin", origin);
  }

  void preSave() override;
  Json getEditorInfo() override {
    return Json{{"showPainter", true}, {"showWorld", true}, {"markers", Json::array({"locations"})}};
  }

  // Creates one display entity per resolved location, in list order, when `authority`
  // (single player or the host); clients create nothing.
  using CreateEntity = std::function<void(const Record& display, Vec2 position, const Json& conf, int oid)>;
  void setup(bool authority, const CreateEntity& createEntity) const;
  void addToWorld(WorldPreview& tilemaps);
  // The editor's paint; `data` is a MasterTemplateData or none. The alignment and the
  // configuration are ignored. Returns "master_chunks" when something changed, else "".
  std::string setData(Vec2i tilePos, const Record* data, std::string_view variableName, int options = 0,
                      const Json& conf = Json::object());

  // The entry's master template for master cell `cell`; `found` tells whether the cell is planned.
  const MasterTemplateData* masterTemplateAt(Vec2i cell, bool* found = nullptr) const;
};

}  // namespace game
