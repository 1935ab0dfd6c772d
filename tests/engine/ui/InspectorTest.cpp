/*
 * Feeds an Inspector a JSON field description with matching values, works its editors as a user or
 * from code, and checks what it reports. The path names a field through records and array
 * elements, as in "tiles/1/weight", and is used both to find an editor and to identify an edit.
 * The fixture collects every onPropertyChanged report as path, value before and value after. The
 * inspector reports edits without storing them, so values() keeps what setObject was given.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Inspector.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/OptionButton.h"
#include "engine/ui/SpinBox.h"

using namespace engine;
using namespace uitest;

namespace {
// The shape FieldDescriber gives for a small record with a sub-record and a hidden field.
const char* kDescription = R"([
  {"name": "hardness", "kind": "int", "hint": {"range": [0, 100, 5]}},
  {"name": "scale", "kind": "real", "hint": {"range": [0, 1, 0.1]}},
  {"name": "label", "kind": "text", "hint": {"maxLength": 6, "allowed": "[a-z_]"}},
  {"name": "solid", "kind": "bool", "hint": {}},
  {"name": "mode", "kind": "text", "hint": {"choices": ["Default", "Center", "Free fly"]}},
  {"name": "secret", "kind": "int", "hint": {"hidden": true}},
  {"name": "broken", "kind": "text", "hint": {"type": "Block"}},
  {"name": "offset", "kind": "vector2", "hint": {}},
  {"name": "tile", "kind": "record", "hint": {}, "fields": [
    {"name": "size", "kind": "int", "hint": {"range": [1, 64, 1]}},
    {"name": "id", "kind": "text", "hint": {}}
  ]},
  {"name": "tiles", "kind": "array", "hint": {}, "element": {"kind": "record", "fields": [
    {"name": "weight", "kind": "real", "hint": {}}
  ]}}
])";
// The two elements of "tiles" are what make the paths tiles/0/weight and tiles/1/weight exist.
// "secret" has a value too, so its absence from the screen comes from the hidden hint and not from
// missing data.
const char* kValues = R"({"hardness": 10, "scale": 0.5, "label": "ore", "solid": true, "mode": "Center",
  "secret": 7, "broken": "dirt", "offset": [1, 2], "tile": {"size": 16, "id": "t"},
  "tiles": [{"weight": 1.0}, {"weight": 2.5}]})";

// The handler is connected after setObject, so edits holds nothing that loading might report. It
// captures this, so a fixture must stay where it was built and not be copied or moved.
struct InspectorFixture : UiFixture {
  Inspector* in;
  struct Edit {
    std::string path;
    Json before, after;
  };
  std::vector<Edit> edits;
  InspectorFixture() {
    in = layer->makeChild<Inspector>();
    in->setRect({0, 0, 300, 170});
    in->setObject(*json::parse(kDescription), *json::parse(kValues));
    in->onPropertyChanged.connect([this](const std::string& p, const Json& a, const Json& b) { edits.push_back({p, a, b}); });
    frame();
  }
  // Gives null both when the path has no editor and when the editor is of another type, so a null
  // check on the result tests both at once.
  template <class T>
  T* editor(const char* path) {
    return dynamic_cast<T*>(in->editorFor(path));
  }
};
}  // namespace

TEST(InspectorFields, ShowsExposedFieldsAndHidesHiddenOnes) {
  InspectorFixture f;
  auto paths = f.in->shownPaths();
  // Paths come in the order of the description, with records and arrays opened in place: "tile"
  // and "tiles" are not listed themselves, but their inner fields are. The vector "offset" counts
  // as one path although it has two components.
  std::vector<std::string> expect = {"hardness", "scale",     "label",   "solid",          "mode",          "broken",
                                     "offset",   "tile/size", "tile/id", "tiles/0/weight", "tiles/1/weight"};
  EXPECT_EQ(paths, expect);
  EXPECT_EQ(f.in->editorFor("secret"), nullptr);
  EXPECT_NE(f.editor<SpinBox>("hardness"), nullptr);
  EXPECT_NE(f.editor<CheckBox>("solid"), nullptr);
  ASSERT_NE(f.editor<OptionButton>("mode"), nullptr);
  EXPECT_EQ(f.editor<OptionButton>("mode")->selectedText(), "Center");
}

TEST(InspectorEdits, NumberEditIsReportedSnappedAndNotApplied) {
  InspectorFixture f;
  SpinBox* sb = f.editor<SpinBox>("hardness");
  ASSERT_NE(sb, nullptr);
  sb->lineEdit()->grabFocus();
  // The field starts out showing the old number, so it is emptied first and the typed digits stand
  // alone.
  sb->lineEdit()->setText("");
  f.text("42");
  f.tap(SDLK_RETURN);
  ASSERT_EQ(f.edits.size(), 1u);
  EXPECT_EQ(f.edits[0].path, "hardness");
  EXPECT_EQ(f.edits[0].before, Json(10));
  EXPECT_EQ(f.edits[0].after, Json(40));  // step 5
  // The edit was reported but the inspector's own copy still holds 10; applying it is left to
  // whoever listens.
  EXPECT_EQ(f.in->values()["hardness"], Json(10));
  // Out of range is clamped.
  sb->lineEdit()->setText("500");
  sb->applyText();
  EXPECT_EQ(f.edits.back().after, Json(100));
}

TEST(InspectorEdits, TextBeyondItsLimitIsClipped) {
  InspectorFixture f;
  auto* le = f.editor<LineEdit>("label");
  ASSERT_NE(le, nullptr);
  le->grabFocus();
  f.tap(SDLK_END);
  // "ore" already uses three of the six characters allowed, so just "_ri" of the typed text fits.
  // Every typed character is within the allowed set, which leaves the length as the one limit at
  // work.
  f.text("_rich_vein");
  f.tap(SDLK_RETURN);
  ASSERT_EQ(f.edits.size(), 1u);
  EXPECT_EQ(f.edits[0].after, Json("ore_ri"));
  EXPECT_EQ(f.edits[0].before, Json("ore"));
  // Leaving the field without a change reports nothing more.
  le->releaseFocus();
  // Return has already reported the edit, so losing focus must not report the same text a second
  // time.
  EXPECT_EQ(f.edits.size(), 1u);
}

TEST(InspectorEdits, SubRecordFieldsReportTheirPath) {
  InspectorFixture f;
  SpinBox* size = f.editor<SpinBox>("tile/size");
  ASSERT_NE(size, nullptr);
  // SpinBox::setValue reports an edit even when called from code, unlike OptionButton::select,
  // which stays silent.
  size->setValue(32);
  SpinBox* w = f.editor<SpinBox>("tiles/1/weight");
  ASSERT_NE(w, nullptr);
  w->setValue(3.25);
  ASSERT_EQ(f.edits.size(), 2u);
  EXPECT_EQ(f.edits[0].path, "tile/size");
  EXPECT_EQ(f.edits[0].before, Json(16));
  EXPECT_EQ(f.edits[0].after, Json(32));
  EXPECT_EQ(f.edits[1].path, "tiles/1/weight");
  EXPECT_EQ(f.edits[1].before, Json(2.5));
  EXPECT_EQ(f.edits[1].after, Json(3.25));
  EXPECT_EQ(f.in->values()["tile"]["size"], Json(16));
}

TEST(InspectorEdits, BoolChoiceVectorAndLinkAsTable) {
  InspectorFixture f;
  std::string pickedFor;
  // The hook gets the field's path, the type named in its hint ("Block") and a function to call
  // with the choice. Here it answers at once, inside press(), so the edit is recorded before
  // press() returns.
  f.in->setPickerHook([&](const std::string& path, const std::string& system, Inspector::ChooseFn choose) {
    pickedFor = path + ":" + system;
    choose("stone");
  });
  f.editor<CheckBox>("solid")->press();
  f.editor<OptionButton>("mode")->select(0);  // from code: silent
  f.editor<Button>("broken")->press();
  // C1 is the second component, so [1, 2] becomes [1, 7]. The report carries the whole array under
  // the path "offset", not a path for the one component.
  auto* off = dynamic_cast<SpinBox*>(f.in->editorFor("offset")->findChild("C1"));
  ASSERT_NE(off, nullptr);
  off->setValue(7);
  struct Row {
    const char* path;
    Json before, after;
  } expect[] = {
      {"solid", true, false},
      {"broken", "dirt", "stone"},
      {"offset", Json::array({1, 2}), Json::array({1, 7})},
  };
  // The count must hold before the loop indexes edits. Three and not four also proves that the
  // select() on "mode" reported nothing.
  ASSERT_EQ(f.edits.size(), std::size(expect));
  for (size_t i = 0; i < std::size(expect); ++i) {
    EXPECT_EQ(f.edits[i].path, expect[i].path);
    EXPECT_EQ(f.edits[i].before, expect[i].before) << expect[i].path;
    EXPECT_EQ(f.edits[i].after, expect[i].after) << expect[i].path;
  }
  EXPECT_EQ(pickedFor, "broken:Block");
}

TEST(InspectorInput, BrokenDescriptionShowsNothing) {
  UiFixture f;
  LogCapture cap;
  auto* in = f.layer->makeChild<Inspector>();
  in->setObject(Json("not a list"), Json::object());
  EXPECT_TRUE(in->shownPaths().empty());
  EXPECT_TRUE(cap.contains("Inspector"));
  // The first entry has no name and is skipped. The second is still shown although its hint is a
  // number and the values are not an object, so one bad part does not empty the whole panel.
  in->setObject(*json::parse(R"([{"kind": "int"}, {"name": "x", "kind": "int", "hint": 5}])"), Json("bad"));
  EXPECT_EQ(in->shownPaths(), std::vector<std::string>{"x"});
}

TEST(InspectorFields, TranslatedNamesAndChoiceLabelsForPlayers) {
  UiFixture f;
  // The angle brackets mark text that has passed through the translator, so a raw key and a
  // translated one can be told apart.
  f.ui->theme().setTranslator([](std::string_view key) { return "<" + std::string(key) + ">"; });
  auto* in = f.layer->makeChild<Inspector>();
  in->setRect({0, 0, 300, 100});
  in->setTranslateNames(true);
  in->setObject(*json::parse(R"([
      {"name": "autosave", "kind": "int", "hint": {"choices": ["Never", "1 minute"], "labels": ["CHOICE_NEVER", "CHOICE_1"]}},
      {"name": "fps", "kind": "text", "hint": {"choices": ["30", "60"], "labels": ["A", "B"]}}])"),
                *json::parse(R"({"autosave": 1, "fps": "60"})"));
  f.frame();
  // The name label is a sibling of the editor under the same parent. It looks up the field name in
  // upper case, so "autosave" shows as "<AUTOSAVE>".
  auto* name = in->editorFor("autosave")->parent()->getNodeAs<Label>("Name");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->displayedText(), "<AUTOSAVE>");
  auto* ob = dynamic_cast<OptionButton*>(in->editorFor("autosave"));
  ASSERT_NE(ob, nullptr);
  // For an int field the stored value is the index of the choice, so 1 selects the second one.
  // selectedText() gives the label's key without translation, hence no brackets in the next check.
  EXPECT_EQ(ob->selected(), 1);
  EXPECT_EQ(ob->selectedText(), "CHOICE_1");
  // A text choice keeps its texts: they are what is stored.
  auto* text = dynamic_cast<OptionButton*>(in->editorFor("fps"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->selectedText(), "60");
}
