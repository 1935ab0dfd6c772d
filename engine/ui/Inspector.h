#pragma once
// Lists an object's exposed fields for editing, from a field description (the same list
// records load and save with: [{"name", "kind", "hint", "fields"/"element"}]) and the
// current values as JSON. Each committed edit is reported as (field path, old value,
// new value) and not applied here: the owner applies it and may call setValue() to show
// the result. Sub-record fields have paths like "tile/size" and "tiles/2/size".
#include <functional>

#include "engine/core/Json.h"
#include "engine/ui/ScrollContainer.h"

namespace engine {

class VBox;

class Inspector : public ScrollContainer {
 public:
  using ChooseFn = std::function<void(const std::string& value)>;
  // (field path, system or file filter, answer)
  using PickerHook = std::function<void(const std::string& path, const std::string& what, ChooseFn choose)>;

  explicit Inspector(std::string name = "Inspector");

  void setObject(const Json& description, const Json& values);
  void clear();
  const Json& values() const { return m_values; }
  const Json& description() const { return m_desc; }
  // The owner applied an edit: store and show it.
  void setValue(std::string_view path, const Json& value);
  Json valueAt(std::string_view path) const;

  // {field name: tooltip text}
  void setTooltips(const Json& tips) { m_tooltips = tips; }
  // Limits for text fields whose hint gives none (0 = unlimited).
  void setDefaultTextLimit(size_t maxLength, std::string allowed = "") {
    m_defaultMax = maxLength;
    m_defaultAllowed = std::move(allowed);
  }
  void setPickerHook(PickerHook h) { m_picker = std::move(h); }
  void setFilePickerHook(PickerHook h) { m_filePicker = std::move(h); }
  void setLabelWidth(float w) { m_labelWidth = w; }
  // Players' screens: a field's label is the translation of its upper-case name, and a
  // whole-number choice shows the translations of its hint's "labels" when it has them.
  void setTranslateNames(bool on) { m_translateNames = on; }

  // Reports an edit unless the value is unchanged.
  void commit(const std::string& path, const Json& newValue);
  // The editor control of a field path, or null (hidden fields have none).
  Control* editorFor(std::string_view path) const;
  std::vector<std::string> shownPaths() const;

  Signal<const std::string&, const Json&, const Json&> onPropertyChanged;
  // A record-link chooser opens: (system, field path).
  Signal<const std::string&, const std::string&> onHintOpen;

 private:
  void build(VBox* into, const Json& fields, const std::string& prefix, const Json& values, int depth);
  Control* makeEditor(const Json& field, const std::string& path, const Json& value);
  void refreshEditor(const std::string& path);

  Json m_desc = Json::array();
  Json m_values = Json::object();
  Json m_tooltips = Json::object();
  size_t m_defaultMax = 0;
  std::string m_defaultAllowed;
  PickerHook m_picker, m_filePicker;
  float m_labelWidth = 90;
  bool m_translateNames = false;
  VBox* m_list = nullptr;
  std::vector<std::pair<std::string, Ref<Control>>> m_editors;
  std::vector<std::pair<std::string, Json>> m_fieldOf;
};

}  // namespace engine
