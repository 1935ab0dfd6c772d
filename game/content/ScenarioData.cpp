/*
 * Turns a scenario record into the state a new game starts from. Rules change numbers in other
 * records, or remove records, through the generic field visitors, so they can name a field as text
 * without knowing its class. setup() turns the seeded location ranges into location_map and
 * biome_map, while biomesAt() answers from the distance bands alone. connectData() settles the
 * folders that picture loading depends on.
 */
#include "game/content/ScenarioData.h"

#include <algorithm>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "game/content/Collections.h"
#include "game/packages/PackageManager.h"
#include "game/content/ProcGen.h"

namespace game {

namespace {

// Calls `fn` with the field `name` of the object that `visit` walks; false when there is none.
using ObjectVisit = std::function<void(FieldAccess&)>;

// Visitor that picks one field out of a walk by name. It keeps references to the name and
// callback, so it must not outlive the call that made it.
class FindField final : public FieldAccess {
 public:
  FindField(const std::string& name, const std::function<void(FieldRef&)>& fn) : m_name(name), m_fn(fn) {}
  void field(const char* name, FieldRef& ref) override {
    // The walk cannot be stopped early, so later fields still arrive here; the flag lets only the
    // first match reach the callback.
    if (!m_found && m_name == name) {
      m_found = true;
      m_fn(ref);
    }
  }
  bool found() const { return m_found; }

 private:
  const std::string& m_name;
  const std::function<void(FieldRef&)>& m_fn;
  bool m_found = false;
};

bool withField(const ObjectVisit& visit, const std::string& name, const std::function<void(FieldRef&)>& fn) {
  FindField f(name, fn);
  visit(f);
  return f.found();
}

// The returned function refers to the record instead of copying it, so the record must outlive it.
ObjectVisit recordVisit(Record& r) {
  return [&r](FieldAccess& a) { r.accessFields(a); };
}

// A member compared with `where_string`: texts as they stand, numbers by value.
bool memberEquals(const Json& value, const std::string& want) {
  // An empty text sets no condition: every value matches.
  if (want.empty()) return true;
  if (value.is_string()) return value.get<std::string>() == want;
  if (value.is_number()) {
    double w = 0;
    auto r = std::from_chars(want.data(), want.data() + want.size(), w);
    // The whole text must parse as a number. "10" and "1e1" both match 10, while "10px" stops
    // early and matches nothing.
    return r.ec == std::errc() && r.ptr == want.data() + want.size() && value.get<double>() == w;
  }
  // Other kinds are compared by their JSON text, so a true flag matches "true".
  return engine::json::dump(value) == want;
}

}  // namespace

namespace {
// A range bound from a record file as a master cell: whole, finite, and far inside int so
// that mirroring and the chunk maths cannot overflow.
int64_t cellBound(float v) {
  // 2^24 is 16777216, a whole number that double holds exactly, so the clamp adds no rounding.
  // Floor goes downwards: 2.7 gives 2 and -0.5 gives -1.
  constexpr double kLimit = 1 << 24;
  if (!std::isfinite(v)) return 0;
  return int64_t(std::clamp(std::floor(double(v)), -kLimit, kLimit));
}
}  // namespace

// Depends only on the seed and the record's ranges, so the same world seed gives the same cell
// again. With rand_direction, a further seeded draw keyed by the cell decides whether x is
// mirrored: (5, 3) stays or becomes (-5, 3).
Vec2i ScenarioData::scenarioLocation::get_location(int64_t sseed) const {
  const int x = ProcGen::getRandomRange(sseed, cellBound(x_range.x), cellBound(x_range.y));
  const int y = ProcGen::getRandomRange(sseed, cellBound(y_range.x), cellBound(y_range.y));
  if (rand_direction && ProcGen::getRandom(sseed, int64_t(y), int64_t(x)) % 2 == 0) return {-x, y};
  return {x, y};
}

// Works in two stages: first choose the records of the system, by name or by category, then remove
// or change each one. Choosing first means that removals do not disturb the selection.
void ScenarioData::scenarioRule::apply(RuleTarget& target) const {
  if (!target.hasSystem(system)) {
    engine::Log::info("Scenario rule: no system \"" + system + "\", rule skipped");
    return;
  }
  std::vector<Record*> chosen;
  if (Record* one = data_name.empty() ? nullptr : target.find(system, data_name)) {
    chosen.push_back(one);
  } else {
    for (Record* r : target.records(system)) {
      if (!r) continue;
      std::string category;
      withField(recordVisit(*r), "category", [&](FieldRef& f) {
        if (auto* t = f.text()) category = *t;
      });
      if (data_category.empty() || category == data_category) chosen.push_back(r);
    }
  }

  // The where-filter on the object whose field is about to change.
  auto passes = [&](const ObjectVisit& obj) {
    // The filter only rejects on a comparison that fails. An object without the where-field, or
    // whose where-field is neither a sub-record nor a typed link, passes.
    if (where_field.empty()) return true;
    bool pass = true;
    withField(obj, where_field, [&](FieldRef& w) {
      if (w.isSubRecord()) {
        if (where_inner_field.empty()) {
          pass = where_string.empty();  // a sub-record has no package-aware name
          return;
        }
        Json member;
        bool has = withField([&w](FieldAccess& a) { w.visitElement(0, a); }, where_inner_field,
                             [&](FieldRef& m) { member = m.value(); });
        // A missing member counts as empty text.
        pass = has ? memberEquals(member, where_string) : where_string.empty();
      } else if (const std::string* link = w.text(); link && w.hint().data.contains("type")) {
        const std::string linkSystem = engine::json::get(w.hint().data, "type", "");
        Record* linked = link->empty() ? nullptr : target.find(linkSystem, *link);
        if (!linked) return;  // holds no record: filters nothing
        if (where_inner_field.empty()) {
          pass = linked->pan == where_string;
          return;
        }
        Json member;
        bool has = withField(recordVisit(*linked), where_inner_field, [&](FieldRef& m) { member = m.value(); });
        pass = has ? memberEquals(member, where_string) : where_string.empty();
      }
    });
    return pass;
  };
  auto change = [&](const ObjectVisit& obj, const std::string& name) {
    if (!passes(obj)) return;
    withField(obj, name, [&](FieldRef& f) {
      if (!f.isNumber()) return;
      // Multiplies before adding: 5 with multiply 1.5 and add 1 gives 8.5. Rounding then cuts
      // towards zero, so 8.5 becomes 8 and -2.5 becomes -2.
      double v = f.number() * multiply + add;
      if (rounding) v = std::trunc(v);
      f.setNumber(v);
    });
  };

  for (Record* r : chosen) {
    // Removal is decided before any field is looked at, so the where-filter plays no part in it.
    if (remove) {
      target.remove(system, *r);
      continue;
    }
    if (field.empty()) continue;
    if (inner_field.empty()) {
      change(recordVisit(*r), field);
      continue;
    }
    withField(recordVisit(*r), field, [&](FieldRef& holder) {
      if (!holder.isSubRecord() && !holder.isSubRecordList()) return;
      // The where-filter runs on each element by itself, so where_field names a member of the
      // element here, not of the record, and some elements may change while others stay.
      for (size_t i = 0; i < holder.size(); ++i)
        change([&holder, i](FieldAccess& a) { holder.visitElement(i, a); }, inner_field);
    });
  }
}

// Both folders must be set before loadPicture(), because imageFilePath() resolves against one of
// them.
void ScenarioData::connectData(Collections& c) {
  instanceDataPath = c.packageManager().getItemDataPath(kSystem, package, external);
  const std::string res = c.packageManager().utils().paths().resDir;
  resourceRoot = res.empty() ? engine::files::resDir() : res;
  loadPicture();
  Record::connectData(c);
}

void ScenarioData::loadPicture() {
  const std::string path = imageFilePath();
  // Without a usable path the texture is reset to an empty image, so a reload cannot leave an old
  // picture behind.
  texture = path.empty() ? engine::Image() : engine::Image::load(path);
}

std::string ScenarioData::imageFilePath() const {
  if (image_path.empty()) return {};
  std::string_view rel = image_path;
  if (rel.starts_with("res://")) rel.remove_prefix(6);
  const std::string& root = external ? instanceDataPath : resourceRoot;
  if (root.empty()) return {};
  auto p = engine::files::confine(root, rel);
  if (!p) {
    engine::Log::warn("Scenario \"" + pan + "\": picture \"" + image_path + "\" lies outside its package; ignored");
    return {};
  }
  return *p;
}

void ScenarioData::applyRules(RuleTarget& target) const {
  // List order matters, since each rule sees what the earlier ones left: doubling 10 and then
  // adding 1 gives 21, the other way round 22.
  for (const auto& r : rules) r.apply(target);
}

void ScenarioData::setup(int64_t sseed, bool authority, const LayoutData::CreateEntity& createEntity) {
  if (layout.data) layout.data->setup(authority, createEntity);
  constexpr int kT = TemplateData::kSize;
  for (const auto& l : locations) {
    const Vec2i cell = l.get_location(sseed);
    // Points into `locations`, so that vector must not be resized or replaced while the map is in
    // use. If two locations land on one cell, the later one wins.
    location_map[cell] = &l;
    if (!l.biome.data) continue;
    // A disc of about ten template cells around the middle of the master cell, with a
    // seeded ragged edge.
    const Vec2i centre = cell * kT + Vec2i{4, 4};
    // The box spans -12 to 11 around the centre on each axis. The limit below is at most 9.6 + 10
    // * 0.15 = 11.1, so the disc fits inside.
    for (int i = 0; i < 24; ++i)
      for (int j = 0; j < 24; ++j) {
        const Vec2i b = cell * kT + Vec2i{i - 8, j - 8};
        const double dx = b.x - centre.x, dy = b.y - centre.y;
        // The noise is keyed by the absolute template cell, so the edge is the same for the same
        // seed.
        const double limit = 8 * 1.2 + (ProcGen::getRandom(sseed, int64_t(b.x), int64_t(b.y)) % 11) * 0.15;
        if (std::sqrt(dx * dx + dy * dy) < limit) biome_map[b] = l.biome.data;
      }
  }
}

// Depth counts in full and sideways distance only by its root: tile (1000, -50) gives 50 +
// sqrt(10000) = 150. Converting to double before abs keeps the most negative int from overflowing.
double ScenarioData::bandDistance(Vec2i tile) {
  return std::abs(double(tile.y)) + std::sqrt(std::abs(double(tile.x)) * 10.0);
}

// Bands may overlap, so a tile can get several biomes, or none.
std::vector<const BiomeData*> ScenarioData::biomesAt(Vec2i tile) const {
  const double d = bandDistance(tile);
  std::vector<const BiomeData*> out;
  for (const auto& b : biomes)
    if (b.biome.data && b.appliesAt(d)) out.push_back(b.biome.data);
  return out;
}

}  // namespace game
