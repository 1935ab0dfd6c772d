/*
 * Turns a list of field descriptions and a JSON object into a column of labelled editors.
 * setObject() stores copies of both and build() walks the fields, calling itself for records and
 * lists of records, while makeEditor() picks the widget for a plain field. The widgets' edits end
 * in commit(), which compares them with m_values and emits a signal but stores nothing. The owner
 * answers with setValue(), which writes m_values first and then has refreshEditor() show the
 * result. Slash-separated paths tie a widget, its signal and its place in m_values together.
 */
#include "engine/ui/Inspector.h"

#include <cctype>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Canvas.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/MarginContainer.h"
#include "engine/ui/OptionButton.h"
#include "engine/ui/SpinBox.h"

namespace engine {

namespace {

// Empty parts are kept: "a/" gives "a" and "", and an empty path gives one empty part. The loop
// condition includes s == p.size() so that the part after a trailing slash is still added.
std::vector<std::string> splitPath(std::string_view p) {
  std::vector<std::string> out;
  size_t s = 0;
  while (s <= p.size()) {
    size_t e = p.find('/', s);
    out.emplace_back(p.substr(s, e == std::string_view::npos ? std::string_view::npos : e - s));
    if (e == std::string_view::npos) break;
    s = e + 1;
  }
  return out;
}

// The value at a "/"-separated path of object keys and array indices, or null.
template <class J>
J* walkPath(J& root, std::string_view path) {
  // With "tiles/2/size" this steps into the object key "tiles", then array element 2, then the key
  // "size". Nothing is created on the way; the first part that doesn't fit ends the walk with
  // null.
  J* cur = &root;
  for (auto& part : splitPath(path)) {
    if (cur->is_object()) {
      auto it = cur->find(part);
      if (it == cur->end()) return nullptr;
      cur = &*it;
    } else if (cur->is_array()) {
      char* end = nullptr;
      unsigned long i = std::strtoul(part.c_str(), &end, 10);
      // The whole part must be a number inside the array: "2x" stops at the x and fails, and "3"
      // fails in an array of three. The empty check is needed because strtoul reads empty text as
      // 0 with nothing left over.
      if (part.empty() || *end || i >= cur->size()) return nullptr;
      cur = &(*cur)[i];
    } else {
      return nullptr;
    }
  }
  return cur;
}
const Json* walk(const Json& root, std::string_view path) { return walkPath(root, path); }
// The pointer leads into root itself, so writing through it changes the stored tree. It must not
// be kept across a change to that tree.
Json* walkMut(Json& root, std::string_view path) { return walkPath(root, path); }

// A swatch next to colour components.
class Swatch : public Control {
 public:
  Color color;
  Swatch() : Control("Swatch") { setCustomMinimumSize({12, 12}); }
  void drawControl(Canvas& c) override {
    c.fillRect(Rect2({}, size()), color);
    c.drawRect(Rect2({}, size()), Color{0.5f, 0.5f, 0.5f, 1});
  }
};

// Tells whether a vector should stay whole numbers when edited: [3, 4] does, [3, 4.0] doesn't. A
// value that is no array counts as not whole, an empty array as whole.
bool allIntegers(const Json& a) {
  if (!a.is_array()) return false;
  for (auto& v : a)
    if (!v.is_number_integer()) return false;
  return true;
}

}  // namespace

Inspector::Inspector(std::string name) : ScrollContainer(std::move(name)) {
  setScrollEnabled(false, true);
  // The child tree owns the box; m_list only points at it. clear() therefore empties the box and
  // leaves it in place for the next setObject().
  m_list = makeChild<VBox>("Fields");
  m_list->setSeparation(2);
}

// Drops the editor references before the widgets they point to, then destroys the rows. Tooltips,
// text limits, hooks and label settings survive, so they need setting only once.
void Inspector::clear() {
  m_editors.clear();
  m_fieldOf.clear();
  while (m_list->childCount() > 0) m_list->removeChild(m_list->child(0)).reset();
  m_desc = Json::array();
  m_values = Json::object();
  setScroll({});
}

// Clears before checking, so a bad description leaves an empty inspector instead of the previous
// object's fields. Values that are no object count as an empty one, and the fields then show their
// fallbacks.
void Inspector::setObject(const Json& description, const Json& values) {
  clear();
  if (!description.is_array()) {
    Log::warn("Inspector: field description is not a list; nothing shown");
    return;
  }
  m_desc = description;
  m_values = values.is_object() ? values : Json::object();
  build(m_list, m_desc, "", m_values, 0);
}

// Returns a copy. A missing path and a stored null both come back as null.
Json Inspector::valueAt(std::string_view path) const {
  const Json* v = walk(m_values, path);
  return v ? *v : Json();
}

// An existing path is overwritten at any depth. A missing one is added only at the top level; a
// missing nested path is dropped, with no parents made for it. No change signal is sent.
void Inspector::setValue(std::string_view path, const Json& value) {
  if (Json* v = walkMut(m_values, path)) *v = value;
  else if (path.find('/') == std::string_view::npos) m_values[std::string(path)] = value;
  else return;
  refreshEditor(std::string(path));
}

// The old value comes from m_values, which this leaves alone. If 5 is stored and 7 is committed,
// (5, 7) is reported, and 5 stays the old value for the next edit until the owner calls
// setValue().
void Inspector::commit(const std::string& path, const Json& newValue) {
  Json old = valueAt(path);
  if (old == newValue) return;
  onPropertyChanged.emit(path, old, newValue);
}

// Searches in display order and returns the first match. Groups and record headings have no entry,
// so their paths give null as well.
Control* Inspector::editorFor(std::string_view path) const {
  for (auto& [p, c] : m_editors)
    if (p == path) return c.get();
  return nullptr;
}

std::vector<std::string> Inspector::shownPaths() const {
  std::vector<std::string> out;
  for (auto& [p, c] : m_editors) out.push_back(p);
  return out;
}

// Adds the widgets for one level of fields. prefix is the path of the enclosing record, empty at
// the top, and values is that record's own object, so names are looked up in it directly and not
// by full path.
void Inspector::build(VBox* into, const Json& fields, const std::string& prefix, const Json& values, int depth) {
  for (const Json& f : fields) {
    std::string name = json::get(f, "name", "");
    if (name.empty()) continue;
    const Json& hint = json::object(f, "hint");
    if (json::get(hint, "hidden", false)) continue;
    std::string kind = json::get(f, "kind", "");
    std::string path = prefix.empty() ? name : prefix + "/" + name;
    const Json* vp = json::find(values, name);
    Json value = vp ? *vp : Json();
    // Tooltips are keyed by bare field name, so only top-level fields use them; a nested field
    // with the same name would otherwise show the wrong text.
    std::string tip = depth == 0 ? json::get(m_tooltips, name, "") : "";

    if (kind == "group") {
      // A group marker: a heading, no value, translated by its upper-case name.
      std::string key = name;
      // toupper is undefined for negative values, which a plain char can hold for non-ASCII bytes,
      // hence the cast.
      for (char& c : key) c = char(std::toupper(static_cast<unsigned char>(c)));
      auto* g = into->makeChild<Label>("Group_" + name, key);
      if (Theme* th = theme()) g->setColor(th->accentColor);
      continue;
    }
    // Records and lists of records get a heading and an indented box instead of an editor. Their
    // inner fields are edited one by one under longer paths.
    if (kind == "record" || (kind == "array" && json::get(json::object(f, "element"), "kind", "") == "record")) {
      auto* head = into->makeChild<Label>("Head_" + name, name);
      head->setTranslate(false);
      head->setTooltip(tip);
      // Labels ignore the mouse by default; this filter is set along with the tooltip so the
      // heading can take part in hovering.
      head->setMouseFilter(MouseFilter::Pass);
      if (Theme* th = theme()) head->setColor(th->accentColor);
      auto* indent = into->makeChild<MarginContainer>("Sub_" + name);
      indent->setMargins(8, 0, 0, 0);
      auto* box = indent->makeChild<VBox>("Fields");
      box->setSeparation(2);
      if (kind == "record") {
        // A missing or wrongly typed record is passed on as an empty object, so its fields are
        // still listed.
        build(box, json::array(f, "fields"), path, value.is_object() ? value : Json::object(), depth + 1);
      } else {
        const Json& sub = json::array(json::object(f, "element"), "fields");
        if (value.is_array())
          for (size_t i = 0; i < value.size(); ++i) {
            // The heading reads "tiles[2]", but the path given to the inner build() is "tiles/2",
            // the form walkPath() understands.
            auto* eh = box->makeChild<Label>("Item" + std::to_string(i), name + "[" + std::to_string(i) + "]");
            eh->setTranslate(false);
            auto* ei = box->makeChild<MarginContainer>("ItemFields" + std::to_string(i));
            ei->setMargins(8, 0, 0, 0);
            auto* eb = ei->makeChild<VBox>("Fields");
            eb->setSeparation(2);
            build(eb, sub, path + "/" + std::to_string(i), value[i].is_object() ? value[i] : Json::object(), depth + 1);
          }
      }
      continue;
    }

    auto* row = into->makeChild<HBox>("Row_" + name);
    std::string shown = name;
    if (m_translateNames)
      for (char& ch : shown) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    auto* label = row->makeChild<Label>("Name", shown);
    label->setTranslate(m_translateNames);
    // Each level takes 8 from the label width: with the default 90, a field at depth 2 gets 74.
    // The floor at 0 keeps deep nesting from asking for a negative width.
    label->setCustomMinimumSize({std::max(0.f, m_labelWidth - 8.f * float(depth)), 0});
    label->setTooltip(tip);
    label->setMouseFilter(MouseFilter::Pass);
    Control* ed = makeEditor(f, path, value);
    if (!ed) continue;
    ed->setSizeFlagsH(SizeExpandFill);
    if (!tip.empty() && ed->tooltip().empty()) ed->setTooltip(tip);
    // The row takes ownership of the editor here; until then it is a bare pointer from
    // makeEditor(). The path is registered afterwards so that editorFor() and refreshEditor() can
    // find it.
    row->addChild(std::unique_ptr<Control>(ed));
    m_editors.emplace_back(path, Ref<Control>(ed));
    m_fieldOf.emplace_back(path, f);
  }
}

// Builds an unparented widget, which the caller must take over. The order of the cases matters:
// choices win over the plain number and text editors, a "type" hint wins over free text, and a
// kind with no case falls through to JSON text.
Control* Inspector::makeEditor(const Json& f, const std::string& path, const Json& value) {
  std::string kind = json::get(f, "kind", "");
  const Json& hint = json::object(f, "hint");
  const Json& range = json::array(hint, "range");
  const Json& choices = json::array(hint, "choices");

  if (!choices.empty() && (kind == "text" || kind == "int")) {
    auto* ob = new OptionButton("Edit");
    const Json& labels = json::array(hint, "labels");
    // Labels stand in for choices row by row, so they are used only when both lists have the same
    // length. Text fields keep their choices, because the shown text is also the stored value.
    const bool useLabels = m_translateNames && kind == "int" && labels.size() == choices.size();
    for (size_t i = 0; i < choices.size(); ++i) {
      const Json& c = useLabels ? labels[i] : choices[i];
      ob->addOption(c.is_string() ? c.get<std::string>() : json::dump(c), -1, useLabels);
    }
    // An int field stores the row number: with choices "low", "mid", "high", value 1 shows "mid",
    // and picking "high" commits 2. A text field stores the text itself and is found by it.
    if (kind == "int") ob->select(json::as<int>(value).value_or(0));
    else if (auto s = json::as<std::string>(value)) ob->select(ob->indexOfText(*s));
    ob->onItemSelected.connect(this, [this, path, kind, ob](int i) {
      if (kind == "int") commit(path, Json(i));
      else commit(path, Json(ob->selectedText()));
    });
    return ob;
  }
  if (kind == "bool") {
    auto* cb = new CheckBox("Edit");
    // The start value is set without a signal, so building the form doesn't report an edit.
    cb->setPressedNoSignal(json::as<bool>(value).value_or(false));
    cb->onToggled.connect(this, [this, path](bool on) { commit(path, Json(on)); });
    return cb;
  }
  if (kind == "int" || kind == "real") {
    auto* sb = new SpinBox("Edit");
    bool isInt = kind == "int";
    if (range.size() >= 2) {
      double mn = json::at<double>(range, 0, 0), mx = json::at<double>(range, 1, 100);
      double st = json::at<double>(range, 2, isInt ? 1 : 0);
      // Whole numbers never get a step below 1: a hint of 0.4 rounds to 0 and is raised to 1,
      // while 2.6 becomes 3.
      sb->setRange(mn, mx, isInt ? std::max(1.0, std::round(st)) : st);
    } else {
      sb->setRange(-1e9, 1e9, isInt ? 1 : 0);
      if (!isInt) sb->setDecimals(3);
    }
    sb->setValueNoSignal(json::as<double>(value).value_or(0));
    sb->setDecimals(isInt ? 0 : -1);
    if (!isInt && range.size() < 2) sb->setDecimals(3);
    // The text is written once the decimals are settled, so it is formatted with the final
    // setting.
    sb->lineEdit()->setText(sb->formatted(sb->value()));
    sb->onValueChanged.connect(this, [this, path, isInt](double v) {
      // The spin box works in doubles; rounding to an integer makes an int field commit 3 and not
      // 3.0.
      commit(path, isInt ? Json(int64_t(std::llround(v))) : Json(v));
    });
    return sb;
  }
  if (kind == "vector2" || kind == "rect2" || kind == "color") {
    size_t n = kind == "vector2" ? 2 : 4;
    auto* box = new HBox("Edit");
    box->setSeparation(2);
    // The incoming value decides the number type, since these kinds don't name one.
    bool ints = allIntegers(value);
    Swatch* sw = nullptr;
    // One array shared by all component boxes, because each edit commits the whole value. Too
    // short or non-array input is replaced by defaults; a colour may have three parts and then
    // gets alpha 1, so [0.2, 0.4, 0.6] becomes [0.2, 0.4, 0.6, 1.0].
    auto current = std::make_shared<Json>(value.is_array() && value.size() >= (kind == "color" ? 3 : n) ? value : Json::array());
    if (kind == "color" && current->size() == 3) current->push_back(1.0);
    while (current->size() < n) current->push_back(kind == "color" ? 1.0 : 0.0);
    if (kind == "color") {
      sw = box->makeChild<Swatch>();
      sw->color = {json::at<float>(*current, 0, 1), json::at<float>(*current, 1, 1), json::at<float>(*current, 2, 1),
                   json::at<float>(*current, 3, 1)};
    }
    for (size_t i = 0; i < n; ++i) {
      auto* sb = box->makeChild<SpinBox>("C" + std::to_string(i));
      sb->setSizeFlagsH(SizeExpandFill);
      if (kind == "color") sb->setRange(0, 1, 0.01);
      else if (range.size() >= 2)
        sb->setRange(json::at<double>(range, 0, 0), json::at<double>(range, 1, 100), json::at<double>(range, 2, ints ? 1 : 0));
      else sb->setRange(-1e9, 1e9, ints ? 1 : 0);
      if (!ints && kind != "color" && range.size() < 2) sb->setDecimals(2);
      sb->setValueNoSignal(json::at<double>(*current, i, 0));
      sb->lineEdit()->setText(sb->formatted(sb->value()));
      sb->onValueChanged.connect(this, [this, path, i, ints, current, sw, kind](double v) {
        // Starts from the shared array, so earlier edits of the other components are kept. With
        // [3, 4], setting the second box to 7 commits [3, 7]; the first box then builds on that 7.
        Json next = *current;
        next[i] = ints && kind != "color" ? Json(int64_t(std::llround(v))) : Json(v);
        *current = next;
        if (sw) sw->color = {json::at<float>(next, 0, 1), json::at<float>(next, 1, 1), json::at<float>(next, 2, 1),
                             json::at<float>(next, 3, 1)};
        commit(path, next);
      });
    }
    return box;
  }
  if (kind == "text" && json::find(hint, "type")) {
    std::string system = json::get(hint, "type", "");
    // A dash stands for an empty or non-text value, so the button never appears blank.
    // refreshEditor() uses the same rule.
    auto* b = new Button("Edit", value.is_string() && !value.get<std::string>().empty() ? value.get<std::string>() : "-");
    b->setTranslate(false);
    b->setTextAlign(HAlign::Left);
    Ref<Button> ref(b);
    b->onPressed.connect(this, [this, path, system] {
      onHintOpen.emit(system, path);
      if (m_picker) {
        // The picker may answer later, when this inspector is gone. The callback holds a Ref and
        // checks it instead of capturing this.
        Ref<Inspector> self(this);
        m_picker(path, system, [self, path](const std::string& chosen) {
          if (Inspector* in = self.get()) in->commit(path, Json(chosen));
        });
      }
    });
    return b;
  }
  if (kind == "text") {
    bool isFile = json::find(hint, "file") != nullptr;
    auto* le = new LineEdit("Edit");
    le->setText(json::as<std::string>(value).value_or(""));
    // A negative hint is raised to 0 before the cast, which would otherwise turn it into a huge
    // size.
    size_t mx = size_t(std::max(0, json::get(hint, "maxLength", int(m_defaultMax))));
    le->setMaxLength(mx);
    std::string allowed = json::get(hint, "allowed", m_defaultAllowed.c_str());
    if (!allowed.empty()) le->setAllowedCharacters(allowed);
    // Enter and leaving the field both commit; the same text is reported once.
    auto last = std::make_shared<std::string>(le->text());
    auto apply = [this, path, le, last] {
      if (le->text() == *last) return;
      *last = le->text();
      commit(path, Json(le->text()));
    };
    le->onTextSubmitted.connect(this, [apply](const std::string&) { apply(); });
    le->onFocusExited.connect(this, apply);
    if (!isFile) return le;
    auto* box = new HBox("Edit");
    box->setSeparation(2);
    // refreshEditor() finds the text field inside the box by this name, so the two must match.
    le->setName("Path");
    le->setSizeFlagsH(SizeExpandFill);
    box->addChild(std::unique_ptr<Control>(le));
    auto* pick = box->makeChild<Button>("Browse", "...");
    pick->setTranslate(false);
    std::string filter = json::get(hint, "file", "");
    pick->onPressed.connect(this, [this, path, filter] {
      if (!m_filePicker) return;
      Ref<Inspector> self(this);
      // The chosen file is only committed. The text field shows it once the owner calls
      // setValue().
      m_filePicker(path, filter, [self, path](const std::string& chosen) {
        if (Inspector* in = self.get()) in->commit(path, Json(chosen));
      });
    });
    return box;
  }
  // json, arrays of plain values, dictionaries: edited as JSON text.
  auto* le = new LineEdit("Edit");
  le->setText(value.is_null() ? "" : json::dump(value));
  // The text must be complete JSON, so a string needs its quotes. Text that doesn't parse is put
  // back to the stored value, and text that parses to the stored value is dropped by commit().
  auto apply = [this, path, le] {
    auto parsed = json::parse(le->text());
    if (!parsed) {
      Log::warn("Inspector: \"" + path + "\" is not valid JSON; edit ignored");
      le->setText(json::dump(valueAt(path)));
      return;
    }
    commit(path, *parsed);
  };
  le->onTextSubmitted.connect(this, [apply](const std::string&) { apply(); });
  le->onFocusExited.connect(this, apply);
  return le;
}

// Goes by the widget's class, not the field's kind, so a new editor type in makeEditor() needs a
// branch here too. Check boxes and spin boxes are set without signals, so showing the owner's
// value isn't reported as another edit.
void Inspector::refreshEditor(const std::string& path) {
  Control* ed = editorFor(path);
  if (!ed) return;
  Json v = valueAt(path);
  if (auto* cb = dynamic_cast<CheckBox*>(ed)) cb->setPressedNoSignal(json::as<bool>(v).value_or(false));
  else if (auto* sb = dynamic_cast<SpinBox*>(ed)) {
    sb->setValueNoSignal(json::as<double>(v).value_or(0));
    sb->lineEdit()->setText(sb->formatted(sb->value()));
  } else if (auto* ob = dynamic_cast<OptionButton*>(ed)) {
    // Mirrors makeEditor(): a number is a row, a string is looked up among the options.
    if (auto i = json::as<int>(v)) ob->select(*i);
    else if (auto s = json::as<std::string>(v)) ob->select(ob->indexOfText(*s));
  } else if (auto* le = dynamic_cast<LineEdit*>(ed)) {
    le->setText(v.is_string() ? v.get<std::string>() : v.is_null() ? "" : json::dump(v));
  } else if (auto* b = dynamic_cast<Button*>(ed)) {
    b->setText(v.is_string() && !v.get<std::string>().empty() ? v.get<std::string>() : "-");
  } else if (auto* box = dynamic_cast<HBox*>(ed)) {
    if (auto* le2 = dynamic_cast<LineEdit*>(box->findChild("Path"))) le2->setText(json::as<std::string>(v).value_or(""));
    // Component boxes are named C0 to C3. A vector2 has only the first two and a file field none;
    // the failed casts skip the rest.
    for (size_t i = 0; i < 4; ++i)
      if (auto* c = dynamic_cast<SpinBox*>(box->findChild("C" + std::to_string(i)))) {
        c->setValueNoSignal(json::at<double>(v, i, 0));
        c->lineEdit()->setText(c->formatted(c->value()));
      }
  }
}

}  // namespace engine
