#pragma once
// The one modal dialog: a question with two buttons, as a yes/no confirmation or as a
// one-line text input. The answer calls a named method of the asking node, if that node
// still exists and has it, then the layer hides and frees itself. DialogSlot keeps the
// one-at-a-time rule (GameInstance's `dialog`).
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/CanvasItem.h"
#include "engine/core/Json.h"

namespace engine {
class AnimatedPanel;
class Button;
class Control;
class Label;
class LineEdit;
}  // namespace engine

namespace game {

using engine::Json;

// A node that answers dialogs by method name.
class DialogCallee {
 public:
  virtual ~DialogCallee() = default;
  virtual bool hasDialogMethod(std::string_view name) const = 0;
  virtual void callDialogMethod(std::string_view name, const Json& args) = 0;
};

// A ready-made method table for nodes that answer dialogs.
class DialogMethods : public DialogCallee {
 public:
  using Fn = std::function<void(const Json& args)>;
  void defineDialogMethod(std::string name, Fn fn) { m_methods[std::move(name)] = std::move(fn); }
  bool hasDialogMethod(std::string_view name) const override { return m_methods.count(std::string(name)) > 0; }
  void callDialogMethod(std::string_view name, const Json& args) override {
    auto it = m_methods.find(std::string(name));
    if (it != m_methods.end()) it->second(args);
  }

 private:
  std::map<std::string, Fn> m_methods;
};

class DialogSlot;

class DialogLayer : public engine::CanvasLayer {
 public:
  static constexpr int kLayer = 100;
  // The buttons' captions, translation keys: confirm (yes, no) and text input (submit, cancel).
  static constexpr const char* kYes = "YES";
  static constexpr const char* kNo = "NO";
  static constexpr const char* kSubmit = "SUBMIT";
  static constexpr const char* kCancel = "CANCEL";
  static constexpr const char* kOk = "OK";
  DialogLayer();
  ~DialogLayer() override;

  void initConfirm(const std::string& text, engine::Node* node, const std::string& yesFunc,
                   const std::string& noFunc = "", const Json& yesArgs = Json::array(), bool yesFocus = true);
  void initTextInput(const std::string& text, engine::Node* node, const std::string& submitFunc,
                     const std::string& cancelFunc = "", const Json& yesArgs = Json::array());
  // The answer path of both buttons; `value` "lineEdit" appends the field's text.
  void submit(engine::Ref<engine::Node> node, const std::string& fun, const Json& yesArgs, const std::string& value);
  void hideFinished();
  // A confirmation shown as a message: one "OK" button (Escape still answers "no").
  void asMessage();
  bool isAnswered() const { return m_answered; }

  engine::Label* label = nullptr;
  engine::Button* yesBtn = nullptr;
  engine::Button* noBtn = nullptr;
  engine::LineEdit* lineEdit = nullptr;
  engine::AnimatedPanel* backdrop = nullptr;
  engine::Ref<engine::Control> focusOwner;

 private:
  friend class DialogSlot;
  void wire(engine::Node* node, const std::string& yesFunc, const std::string& noFunc, const Json& yesArgs,
            const std::string& yesValue);
  void open(const std::string& text);
  engine::Ref<DialogSlot> m_slot;
  bool m_answered = false;
  uint64_t m_yesConn = 0, m_noConn = 0, m_submitConn = 0;
};

// Holds the open dialog; a request while one is open is ignored.
class DialogSlot : public engine::Object {
 public:
  DialogLayer* dialog() const { return m_dialog.get(); }
  bool isOpen() const { return m_dialog.valid(); }
  // The dialog goes into `scene` (the current scene); null when one is open already.
  DialogLayer* showConfirmDialog(engine::Node* scene, const std::string& text, engine::Node* node,
                                 const std::string& yesFunc, const std::string& noFunc = "",
                                 const Json& yesArgs = Json::array(), bool yesFocus = true);
  DialogLayer* showInputDialog(engine::Node* scene, const std::string& text, engine::Node* node,
                               const std::string& submitFunc, const std::string& cancelFunc = "",
                               const Json& yesArgs = Json::array());
  void clear(const DialogLayer* d) {
    if (m_dialog.get() == d) m_dialog.reset();
  }

 private:
  DialogLayer* create(engine::Node* scene);
  engine::Ref<DialogLayer> m_dialog;
};

}  // namespace game
