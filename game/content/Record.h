#pragma once
// What every content record shares, and the one field list per record type.
//
// A record type lists its exported fields once:
//
//   struct BlockData : RecordT<BlockData> {
//     static constexpr std::string_view kSystem = "Block";
//     int hardness = 1;
//     Link<const BlockData> broken;  // stored as the name; .data is set by linking
//     template <class V> void fields(V& v) {
//       v.field("hardness", hardness, Hint::range(0, 100));
//       v.field("broken", broken, Hint::link("Block"));
//     }
//   };
//
// Loading, saving, the inspector's description, single-field changes and linking all walk
// that list through the visitors below. Stored encodings: 2D vectors [x, y], rectangles
// [x, y, w, h], colours [r, g, b, a], maps keyed by grid position {"x,y": value},
// sub-records as objects of their own fields, links as the linked record's name.
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Math.h"

namespace game {

using engine::Json;
using engine::Vec2;
using engine::Vec2i;
using engine::Rect2;
using engine::Rect2i;
using engine::Color;

class Collections;
class Record;

// Finds a record by system and package-aware name; null for an empty or unknown name.
using RecordLookup = std::function<Record*(std::string_view system, std::string_view name)>;
// Link passes take a RecordLookup so they run without a loaded content database; this
// one answers from the content database.
RecordLookup lookupIn(Collections& c);
// The same for the link pass of `linker`: a non-empty name that names no record is
// reported once per name, with the linker's file, and the link stays empty.
RecordLookup lookupIn(Collections& c, const Record& linker);
// The record a link names, or null for an empty name or no lookup.
inline Record* linked(const RecordLookup& find, std::string_view system, const std::string& name) {
  return name.empty() || !find ? nullptr : find(system, name);
}

// A link to another record, declared once as a field:
//   Link<const BlockData> broken;
//   v.field("broken", broken, Hint::link("Block"));
// `name` is the stored form; `data` is the record of that name in the system the field's
// link hint names, set when the records are linked (see LinkResolver), and null for an
// empty name, a name that finds nothing or a record of another class. T is the class the
// holder reads (const where it only reads it; `const Record` for a link of any class).
template <class T>
struct Link {
  std::string name;
  T* data = nullptr;  // working member, never stored

  Link() = default;
  Link(std::string n, T* d = nullptr) : name(std::move(n)), data(d) {}
};

// A list of links, stored as the list of names. `datas` holds the records the names
// resolve to, in list order; names that find nothing are left out. A list whose readers
// need every position (a null for a name that finds nothing) is a std::vector<Link<T>>.
template <class T>
struct LinkList {
  std::vector<std::string> names;
  std::vector<T*> datas;  // working member, never stored
};

// Editor hint of one field, as data the editor and the dependency scan read.
struct Hint {
  Json data = Json::object();
  Hint() = default;
  static Hint link(std::string_view system) { Hint h; h.data["type"] = system; return h; }
  static Hint range(double min, double max, double step = 1) {
    Hint h;
    h.data["range"] = Json::array({min, max, step});
    return h;
  }
  static Hint choice(std::vector<std::string> options) { Hint h; h.data["choices"] = options; return h; }
  static Hint text(int maxLength, std::string_view allowed = "") {
    Hint h;
    h.data["maxLength"] = maxLength;
    if (!allowed.empty()) h.data["allowed"] = allowed;
    return h;
  }
  static Hint file(std::string_view filter = "") { Hint h; h.data["file"] = filter; return h; }
  static Hint hidden() { Hint h; h.data["hidden"] = true; return h; }
  Hint&& with(std::string_view key, Json value) && { data[std::string(key)] = std::move(value); return std::move(*this); }
  Hint& with(std::string_view key, Json value) & { data[std::string(key)] = std::move(value); return *this; }
};

template <class T>
struct is_vector : std::false_type {};
template <class T, class A>
struct is_vector<std::vector<T, A>> : std::true_type {};
template <class T>
struct is_map : std::false_type {};
template <class K, class V, class C, class A>
struct is_map<std::map<K, V, C, A>> : std::true_type {};
template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};
template <class T>
struct is_link : std::false_type {};
template <class T>
struct is_link<Link<T>> : std::true_type {};
template <class T>
struct is_link_list : std::false_type {};
template <class T>
struct is_link_list<LinkList<T>> : std::true_type {};

struct NullVisitor {
  template <class T>
  void field(const char*, T&, const Hint& = {}) {}
};
template <class T>
concept HasFields = requires(T& t, NullVisitor& v) { t.fields(v); };

namespace codec {

std::string keyOf(Vec2i k);
bool keyFrom(const std::string& s, Vec2i& out);
inline std::string keyOf(const std::string& k) { return k; }
inline bool keyFrom(const std::string& s, std::string& out) { out = s; return true; }

template <class T>
Json toJson(const T& v);
template <class T>
bool fromJson(const Json& j, T& v);

}  // namespace codec

// Reads stored fields; a missing key keeps the default, a wrong type keeps the default
// and is reported in `problems`. With `only` set, just that field is read.
struct JsonReader {
  const Json& in;
  std::vector<std::string>* problems = nullptr;
  const char* only = nullptr;
  template <class T>
  void field(const char* name, T& value, const Hint& = {}) {
    if (only && std::strcmp(name, only) != 0) return;
    const Json* j = engine::json::find(in, name);
    if (!j) return;
    if constexpr (is_optional<T>::value) {
      if (j->is_null()) { value.reset(); return; }
      typename T::value_type tmp{};
      // A scalar of the wrong type leaves tmp untouched; a list or sub-record keeps the
      // elements that did load, so one bad entry never drops its siblings.
      using U = typename T::value_type;
      bool ok = codec::fromJson(*j, tmp);
      bool partial = (is_vector<U>::value && j->is_array()) || ((is_map<U>::value || HasFields<U>) && j->is_object());
      if (ok || partial) value = std::move(tmp);
      if (!ok && problems) problems->push_back(name);
    } else {
      T tmp = value;
      if (!codec::fromJson(*j, tmp) && problems) problems->push_back(name);
      value = std::move(tmp);
    }
  }
};

struct JsonWriter {
  Json& out;
  template <class T>
  void field(const char* name, T& value, const Hint& = {}) {
    if constexpr (is_optional<T>::value) {
      if (value) out[name] = codec::toJson(*value);  // an unset optional stays absent
    } else {
      out[name] = codec::toJson(value);
    }
  }
};

// Describes the field list: [{"name", "kind", "hint", "fields" (sub-records)}].
struct FieldDescriber {
  Json& out;
  template <class T>
  static Json describeType();
  template <class T>
  void field(const char* name, T&, const Hint& hint = {}) {
    Json d = describeType<T>();
    d["name"] = name;
    d["hint"] = hint.data;
    out.push_back(std::move(d));
  }
};

template <class T>
Json FieldDescriber::describeType() {
  Json d = Json::object();
  if constexpr (is_optional<T>::value) {
    d = describeType<typename T::value_type>();
    d["optional"] = true;
  } else if constexpr (std::is_same_v<T, bool>) d["kind"] = "bool";
  else if constexpr (std::is_integral_v<T>) d["kind"] = "int";
  else if constexpr (std::is_floating_point_v<T>) d["kind"] = "real";
  else if constexpr (std::is_same_v<T, std::string> || is_link<T>::value) d["kind"] = "text";
  else if constexpr (is_link_list<T>::value) return describeType<std::vector<std::string>>();
  else if constexpr (std::is_same_v<T, Vec2> || std::is_same_v<T, Vec2i>) d["kind"] = "vector2";
  else if constexpr (std::is_same_v<T, Rect2> || std::is_same_v<T, Rect2i>) d["kind"] = "rect2";
  else if constexpr (std::is_same_v<T, Color>) d["kind"] = "color";
  else if constexpr (std::is_same_v<T, Json>) d["kind"] = "json";
  else if constexpr (is_vector<T>::value) {
    d["kind"] = "array";
    d["element"] = describeType<typename T::value_type>();
  } else if constexpr (is_map<T>::value) {
    d["kind"] = "dictionary";
    d["keyKind"] = std::is_same_v<typename T::key_type, Vec2i> ? "vector2" : "text";
    d["element"] = describeType<typename T::mapped_type>();
  } else if constexpr (HasFields<T>) {
    d["kind"] = "record";
    Json sub = Json::array();
    FieldDescriber fd{sub};
    T tmp{};
    tmp.fields(fd);
    d["fields"] = std::move(sub);
  } else {
    static_assert(sizeof(T) == 0, "field type has no stored form");
  }
  return d;
}

namespace codec {

template <class T>
Json toJson(const T& v) {
  if constexpr (std::is_same_v<T, bool> || std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) return Json(v);
  else if constexpr (std::is_same_v<T, Vec2>) return Json::array({v.x, v.y});
  else if constexpr (std::is_same_v<T, Vec2i>) return Json::array({v.x, v.y});
  else if constexpr (std::is_same_v<T, Rect2>) return Json::array({v.position.x, v.position.y, v.size.x, v.size.y});
  else if constexpr (std::is_same_v<T, Rect2i>) return Json::array({v.position.x, v.position.y, v.size.x, v.size.y});
  else if constexpr (std::is_same_v<T, Color>) return Json::array({v.r, v.g, v.b, v.a});
  else if constexpr (std::is_same_v<T, Json>) return v;
  else if constexpr (is_link<T>::value) return Json(v.name);
  else if constexpr (is_link_list<T>::value) return toJson(v.names);
  else if constexpr (is_vector<T>::value) {
    Json a = Json::array();
    for (const auto& e : v) a.push_back(toJson(e));
    return a;
  } else if constexpr (is_map<T>::value) {
    Json o = Json::object();
    for (const auto& [k, e] : v) o[keyOf(k)] = toJson(e);
    return o;
  } else if constexpr (HasFields<T>) {
    Json o = Json::object();
    JsonWriter w{o};
    const_cast<T&>(v).fields(w);
    return o;
  } else {
    static_assert(sizeof(T) == 0, "field type has no stored form");
  }
}

template <class T>
bool fromJson(const Json& j, T& v) {
  using engine::json::as;
  if constexpr (std::is_same_v<T, bool>) {
    auto r = as<bool>(j);
    if (r) v = *r;
    return r.has_value();
  } else if constexpr (std::is_integral_v<T>) {
    auto r = as<int64_t>(j);
    if (!r || *r < int64_t(std::numeric_limits<T>::min()) || *r > int64_t(std::numeric_limits<T>::max())) return false;
    v = T(*r);
    return true;
  } else if constexpr (std::is_floating_point_v<T>) {
    auto r = as<double>(j);
    if (r) v = T(*r);
    return r.has_value();
  } else if constexpr (std::is_same_v<T, std::string>) {
    auto r = as<std::string>(j);
    if (r) v = std::move(*r);
    return r.has_value();
  } else if constexpr (std::is_same_v<T, Vec2> || std::is_same_v<T, Vec2i>) {
    if (!j.is_array() || j.size() != 2) return false;
    decltype(v.x) x{}, y{};
    if (!fromJson(j[0], x) || !fromJson(j[1], y)) return false;
    v = T(x, y);
    return true;
  } else if constexpr (std::is_same_v<T, Rect2> || std::is_same_v<T, Rect2i>) {
    if (!j.is_array() || j.size() != 4) return false;
    decltype(v.position.x) a[4]{};
    for (int i = 0; i < 4; ++i)
      if (!fromJson(j[size_t(i)], a[i])) return false;
    v = T(a[0], a[1], a[2], a[3]);
    return true;
  } else if constexpr (std::is_same_v<T, Color>) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i)
      if (!fromJson(j[i], c[i])) return false;
    v = Color(c[0], c[1], c[2], c[3]);
    return true;
  } else if constexpr (std::is_same_v<T, Json>) {
    v = j;
    return true;
  } else if constexpr (is_link<T>::value) {
    return fromJson(j, v.name);
  } else if constexpr (is_link_list<T>::value) {
    return fromJson(j, v.names);
  } else if constexpr (is_vector<T>::value) {
    if (!j.is_array()) return false;
    T out;
    out.reserve(j.size());
    bool ok = true;
    for (const auto& e : j) {
      typename T::value_type x{};
      ok = fromJson(e, x) && ok;  // a bad element keeps its default, the rest still load
      out.push_back(std::move(x));
    }
    v = std::move(out);
    return ok;
  } else if constexpr (is_map<T>::value) {
    if (!j.is_object()) return false;
    T out;
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
      typename T::key_type k{};
      if (!keyFrom(it.key(), k)) { ok = false; continue; }
      typename T::mapped_type x{};
      ok = fromJson(it.value(), x) && ok;
      out[k] = std::move(x);
    }
    v = std::move(out);
    return ok;
  } else if constexpr (HasFields<T>) {
    if (!j.is_object()) return false;
    std::vector<std::string> problems;
    JsonReader r{j, &problems};
    v.fields(r);
    return problems.empty();
  } else {
    static_assert(sizeof(T) == 0, "field type has no stored form");
  }
}

}  // namespace codec

// Type-erased access to the fields of a field list, for code that meets records only by
// system name (scenario rules). It works on the objects in place, so the working members of
// sub-records (resolved links) survive a change, unlike a round trip through JSON.
class FieldAccess;
class FieldRef {
 public:
  virtual ~FieldRef() = default;
  virtual const Hint& hint() const = 0;
  virtual Json value() const = 0;                     // the stored form
  virtual bool isNumber() const { return false; }     // int or real, never bool
  virtual double number() const { return 0; }
  virtual void setNumber(double) {}                   // an integer field takes the value cut toward zero
  virtual const std::string* text() const { return nullptr; }
  virtual bool isSubRecord() const { return false; }  // one sub-record (or a set optional one)
  virtual bool isSubRecordList() const { return false; }
  virtual size_t size() const { return 0; }           // sub-records held: 1 for a single one
  virtual void visitElement(size_t, FieldAccess&) {}
};
class FieldAccess {
 public:
  virtual ~FieldAccess() = default;
  virtual void field(const char* name, FieldRef& ref) = 0;
};

template <class T>
class FieldRefT;
struct FieldAccessVisitor {
  FieldAccess& access;
  template <class T>
  void field(const char* name, T& value, const Hint& hint = {});
};

template <class T>
class FieldRefT final : public FieldRef {
 public:
  FieldRefT(T& v, const Hint& h) : m_v(v), m_hint(h) {}
  const Hint& hint() const override { return m_hint; }
  Json value() const override {
    if constexpr (is_optional<T>::value) return m_v ? codec::toJson(*m_v) : Json();
    else return codec::toJson(m_v);
  }
  bool isNumber() const override { return std::is_arithmetic_v<T> && !std::is_same_v<T, bool>; }
  double number() const override {
    if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) return double(m_v);
    else return 0;
  }
  void setNumber(double d) override {
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
      if (!(d == d)) return;
      const double lo = double(std::numeric_limits<T>::min()), hi = double(std::numeric_limits<T>::max());
      m_v = d <= lo ? std::numeric_limits<T>::min() : d >= hi ? std::numeric_limits<T>::max() : T(d);
    } else if constexpr (std::is_floating_point_v<T>) {
      m_v = T(d);
    }
  }
  const std::string* text() const override {
    if constexpr (std::is_same_v<T, std::string>) return &m_v;
    else if constexpr (is_link<T>::value) return &m_v.name;
    else return nullptr;
  }
  bool isSubRecord() const override {
    if constexpr (HasFields<T>) return true;
    else if constexpr (is_optional<T>::value) { if constexpr (HasFields<typename T::value_type>) return m_v.has_value(); }
    return false;
  }
  bool isSubRecordList() const override {
    if constexpr (is_vector<T>::value) return HasFields<typename T::value_type>;
    else return false;
  }
  size_t size() const override {
    if constexpr (is_vector<T>::value) { if constexpr (HasFields<typename T::value_type>) return m_v.size(); }
    return isSubRecord() ? 1 : 0;
  }
  void visitElement(size_t i, FieldAccess& a) override {
    FieldAccessVisitor fv{a};
    if constexpr (HasFields<T>) {
      m_v.fields(fv);
    } else if constexpr (is_optional<T>::value) {
      if constexpr (HasFields<typename T::value_type>) if (m_v) m_v->fields(fv);
    } else if constexpr (is_vector<T>::value) {
      if constexpr (HasFields<typename T::value_type>) if (i < m_v.size()) m_v[i].fields(fv);
    }
  }

 private:
  T& m_v;
  const Hint& m_hint;
};

template <class T>
void FieldAccessVisitor::field(const char* name, T& value, const Hint& hint) {
  FieldRefT<T> ref(value, hint);
  access.field(name, ref);
}

// Base of all content records.
class Record {
 public:
  virtual ~Record() = default;

  std::string system;  // constant of the class, set by RecordT
  std::string name;
  std::string pan;  // package-aware name: the key in the system's collection
  bool external = false;
  bool workshop = false;
  std::string package;
  std::string overrides_package;  // exported, link to "Package"

  // Field-list glue, implemented once by RecordT from the type's fields().
  virtual void readFields(const Json& in, std::vector<std::string>* problems = nullptr, const char* only = nullptr) = 0;
  virtual Json writeFields() = 0;
  virtual Json describeFields() = 0;
  // Walks the field list in place (see FieldAccess).
  virtual void accessFields(FieldAccess&) {}
  // Sets the record of every Link and LinkList of the field list, in sub-records too.
  virtual void linkFields(const RecordLookup& find) = 0;
  // This record as the class whose key `classKey` is (kRecordClassKey), else null: lets a
  // link check its target's class where that class is only declared.
  virtual void* asClass(const void* classKey) = 0;

  // Linking runs once every record of a load exists. connectData links against the
  // content database, reporting names that find nothing (lookupIn); types that need
  // paths or the content database itself as well extend it.
  virtual void connectData(Collections& c);
  // What connectData does, given any lookup (tests and tools pass their own): every link
  // of the field list, then the type's own link work.
  void connect(const RecordLookup& find) {
    linkFields(find);
    connectWith(find);
  }
  // The link work that is more than a lookup per field: values derived from linked
  // records (atlases, animations), links no field declares, lists other records join.
  // Runs after linkFields.
  virtual void connectWith(const RecordLookup&) {}

  // Optional operations; callers may call them unconditionally (defaults do nothing).
  virtual void postLoad() {}
  virtual void postConnectData(Collections&) {}
  virtual bool offersPostConnectData() const { return false; }
  virtual void preSave() {}
  virtual Json getEditorInfo() { return Json::object(); }
  // The "<field>_editor" hint: by default the hint given in the field list.
  virtual Json fieldEditor(std::string_view field);
  virtual Json get_tooltips() { return Json::object(); }
  virtual std::string getCSV() { return {}; }
  virtual std::string getDisplayName() { return name; }
  // The scene that entities of this record are built from (see EntityBuilders): the
  // record's working `prefab` member where its type has one, else a stored "prefab" field;
  // empty when the record makes no entity.
  virtual std::string prefabName() { return engine::json::get(writeFields(), "prefab", std::string()); }

  // The generic property setter: one stored field by name (the editor, scenario rules,
  // network data changes). False for an unknown field or a value of the wrong type; the
  // field then keeps its value.
  virtual bool changeData(std::string_view field, const Json& value);

  // Logs a warning about this record once for as long as the record lives, which is one
  // load: code that asks a record again and again (for every chunk, every frame) would
  // otherwise repeat the same line. Safe from worker threads.
  void warnOnce(const std::string& text) const;
  // A stored number as a whole pixel position or size: cut toward zero, clamped to
  // +-kMaxPixelCoord (NaN gives 0), a clamp reported once naming the record and `field`.
  int pixelCoord(double value, std::string_view field) const;

 private:
  mutable std::vector<std::string> m_warned;
};

// One address per record class (see Record::asClass).
template <class D>
inline constexpr char kRecordClassKey = 0;

// The record a link of type Link<T> takes: `r` when it is of class T (any record for
// `const Record`), else null.
template <class T>
T* linkTarget(Record* r) {
  using U = std::remove_const_t<T>;
  if constexpr (std::is_same_v<U, Record>) return r;
  else return r ? static_cast<T*>(r->asClass(&kRecordClassKey<U>)) : nullptr;
}

// The link pass. A type's links are found once, by walking the field list of a default-made
// object of the type: every field that holds links (a Link or LinkList, or sub-records, set
// optional ones, and lists and maps of them that hold links) is kept with its place in the
// object and the system its link hint names (a list's or map's hint is its elements').
// Linking an object then sets those links in place. Walking the whole field list again for
// every object would build every field's hint each time, and lists of plain sub-records (a
// block's tiles) are never looked at.
class LinkPlan {
 public:
  template <class T>
  static const LinkPlan& of() {
    static const LinkPlan plan = build<T>();  // depends on the type only
    return plan;
  }
  bool empty() const { return m_steps.empty(); }
  // Sets every link of `object`, an object of the type the plan was made for. A link
  // without a name, or in a field without a link hint, gets no record and asks `find`
  // nothing; so does every link when there is no `find`.
  void apply(void* object, const RecordLookup& find) const {
    for (const Step& s : m_steps) s.link(static_cast<char*>(object) + s.offset, s.system, find);
  }

  using LinkFn = void (*)(void* field, const std::string& system, const RecordLookup& find);
  struct Step {
    std::ptrdiff_t offset;  // of the field in the object
    std::string system;     // named by the field's link hint; empty without one
    LinkFn link;
  };
  // Filled by build(); a field that does not lie inside the object is left out.
  void add(const char* object, size_t size, const char* field, size_t fieldSize, std::string system, LinkFn link) {
    if (field < object || field + fieldSize > object + size) return;
    m_steps.push_back({field - object, std::move(system), link});
  }

 private:
  template <class T>
  static LinkPlan build();
  std::vector<Step> m_steps;
};

// Whether a field of type T holds a link.
template <class T>
bool holdsLinks() {
  if constexpr (is_link<T>::value || is_link_list<T>::value) return true;
  else if constexpr (HasFields<T>) return !LinkPlan::of<T>().empty();
  else if constexpr (is_optional<T>::value || is_vector<T>::value) return holdsLinks<typename T::value_type>();
  else if constexpr (is_map<T>::value) return holdsLinks<typename T::mapped_type>();
  else return false;
}

// Sets the links of one field of type F.
template <class F>
void linkField(void* field, const std::string& system, const RecordLookup& find) {
  F& value = *static_cast<F*>(field);
  auto lookup = [&](const std::string& name) -> Record* {
    return system.empty() || name.empty() || !find ? nullptr : find(system, name);
  };
  if constexpr (is_link<F>::value) {
    value.data = linkTarget<std::remove_pointer_t<decltype(value.data)>>(lookup(value.name));
  } else if constexpr (is_link_list<F>::value) {
    value.datas.clear();
    for (const std::string& n : value.names)
      if (auto* r = linkTarget<std::remove_pointer_t<typename decltype(value.datas)::value_type>>(lookup(n)))
        value.datas.push_back(r);
  } else if constexpr (HasFields<F>) {
    LinkPlan::of<F>().apply(&value, find);
  } else if constexpr (is_optional<F>::value) {
    if (value) linkField<typename F::value_type>(&*value, system, find);
  } else if constexpr (is_vector<F>::value) {
    for (auto& e : value) linkField<typename F::value_type>(&e, system, find);
  } else if constexpr (is_map<F>::value) {
    for (auto& [k, e] : value) linkField<typename F::mapped_type>(&e, system, find);
  }
}

// Walks a default-made object's field list to make its type's LinkPlan.
struct LinkPlanner {
  LinkPlan& plan;
  const char* object;
  size_t size;
  template <class F>
  void field(const char*, F& value, const Hint& hint = {}) {
    if (!holdsLinks<F>()) return;
    const Json* type = engine::json::find(hint.data, "type");
    plan.add(object, size, reinterpret_cast<const char*>(&value), sizeof(F),
             type && type->is_string() ? type->get<std::string>() : std::string(), &linkField<F>);
  }
};

template <class T>
LinkPlan LinkPlan::build() {
  LinkPlan plan;
  T probe{};
  LinkPlanner planner{plan, reinterpret_cast<const char*>(&probe), sizeof(T)};
  probe.fields(planner);
  return plan;
}

// The link pass over one sub-record (or any field list) outside of its record.
template <class T>
void resolveLinks(T& fieldsOwner, const RecordLookup& find) {
  LinkPlan::of<T>().apply(&fieldsOwner, find);
}

template <class D, bool kSharedFields = true>
class RecordT : public Record {
 public:
  RecordT() { system = std::string(D::kSystem); }
  void readFields(const Json& in, std::vector<std::string>* problems = nullptr, const char* only = nullptr) override {
    JsonReader r{in, problems, only};
    visitAll(r);
  }
  Json writeFields() override {
    Json out = Json::object();
    JsonWriter w{out};
    visitAll(w);
    return out;
  }
  Json describeFields() override {
    Json out = Json::array();
    FieldDescriber d{out};
    visitAll(d);
    return out;
  }
  void accessFields(FieldAccess& a) override {
    FieldAccessVisitor v{a};
    visitAll(v);
  }
  void linkFields(const RecordLookup& find) override { LinkPlan::of<D>().apply(static_cast<D*>(this), find); }
  void* asClass(const void* classKey) override {
    return classKey == &kRecordClassKey<D> ? static_cast<D*>(this) : nullptr;
  }
  std::string prefabName() override {
    if constexpr (requires(D& d) { std::string(d.prefab); }) return std::string(static_cast<D*>(this)->prefab);
    else return Record::prefabName();
  }

 private:
  template <class V>
  void visitAll(V& v) {
    if constexpr (kSharedFields) v.field("overrides_package", overrides_package, Hint::link("Package"));
    static_cast<D*>(this)->fields(v);
  }
};

// A record name as players read it: words split at underscores and lower-to-upper case
// changes, each capitalised ("max_tools" -> "Max Tools").
std::string displayNameOf(std::string_view name);

}  // namespace game
