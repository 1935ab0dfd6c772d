#include "game/menu/DialogLayer.h"

#include "engine/core/Log.h"
#include "engine/input/InputEvent.h"
#include "engine/ui/AnimatedPanel.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/UiRoot.h"

namespace game {

using namespace engine;

namespace {
// The dimming backdrop; Escape or the pad's B answer with the negative button.
class Backdrop : public AnimatedPanel {
 public:
  Backdrop() : AnimatedPanel("Backdrop") {}
  Button* cancel = nullptr;
  bool guiInput(const InputEvent& e) override {
    if (e.type == InputEventType::Action && e.pressed && e.action == "ui_cancel" && cancel) {
      cancel->press();
      return true;
    }
    return AnimatedPanel::guiInput(e);
  }
};
}  // namespace

DialogLayer::DialogLayer() : CanvasLayer("DialogLayer", kLayer) {
  auto* bd = makeChild<Backdrop>();
  backdrop = bd;
  StyleBox dim = StyleBox::flat({0, 0, 0, 0.55f}, {0, 0, 0, 0}, 0, 0);
  backdrop->setStyle(dim);
  backdrop->setAnchorsPreset(AnchorPreset::FullRect);
  backdrop->setMouseFilter(MouseFilter::Stop);
  backdrop->duration = 0.15f;
  auto* panel = backdrop->makeChild<PanelContainer>("Panel");
  panel->setSizeFlagsH(SizeShrinkCenter);
  panel->setSizeFlagsV(SizeShrinkCenter);
  auto* box = panel->makeChild<VBox>("VBox");
  box->setSeparation(6);
  box->setCustomMinimumSize({200, 0});
  label = box->makeChild<Label>("Label");
  label->setTranslate(false);  // the caller translates the question
  label->setAutowrap(true);
  label->setAlign(HAlign::Center);
  label->setCustomMinimumSize({200, 0});
  lineEdit = box->makeChild<LineEdit>("LineEdit");
  auto* buttons = box->makeChild<HBox>("Buttons");
  buttons->setAlignment(BoxAlign::Center);
  buttons->setSeparation(8);
  yesBtn = buttons->makeChild<Button>("Yes", kYes);
  noBtn = buttons->makeChild<Button>("No", kNo);
  yesBtn->setCustomMinimumSize({60, 0});
  noBtn->setCustomMinimumSize({60, 0});
  bd->cancel = noBtn;
  backdrop->onHideFinished.connect(this, [this] { hideFinished(); });
}

DialogLayer::~DialogLayer() {
  if (DialogSlot* s = m_slot.get()) s->clear(this);
}

void DialogLayer::wire(Node* node, const std::string& yesFunc, const std::string& noFunc, const Json& yesArgs,
                       const std::string& yesValue) {
  Ref<Node> target(node);
  Json args = yesArgs.is_array() ? yesArgs : Json::array();
  yesBtn->onPressed.disconnect(m_yesConn);
  noBtn->onPressed.disconnect(m_noConn);
  lineEdit->onTextSubmitted.disconnect(m_submitConn);
  m_yesConn = yesBtn->onPressed.connect(this, [this, target, yesFunc, args, yesValue] { submit(target, yesFunc, args, yesValue); });
  m_noConn = noBtn->onPressed.connect(this, [this, target, noFunc] { submit(target, noFunc, Json::array(), ""); });
  m_submitConn = lineEdit->onTextSubmitted.connect(this, [this, target, yesFunc, args, yesValue](const std::string&) {
    if (lineEdit->isVisible()) submit(target, yesFunc, args, yesValue);
  });
}

void DialogLayer::open(const std::string& text) {
  label->setText(text);
  if (UiRoot* r = UiRoot::of(this)) {
    focusOwner = Ref<Control>(r->focusOwner());
    r->pushModal(backdrop);
  }
  // Hidden at once, so that the show animation starts from hidden.
  backdrop->hideNow();
  backdrop->showAnimated();
  if (UiRoot* r = UiRoot::of(this)) r->layoutAll();
}

void DialogLayer::initConfirm(const std::string& text, Node* node, const std::string& yesFunc,
                              const std::string& noFunc, const Json& yesArgs, bool yesFocus) {
  wire(node, yesFunc, noFunc, yesArgs, "");
  yesBtn->setText(kYes);
  noBtn->setText(kNo);
  lineEdit->hide();
  open(text);
  (yesFocus ? yesBtn : noBtn)->grabFocus();
}

void DialogLayer::initTextInput(const std::string& text, Node* node, const std::string& submitFunc,
                                const std::string& cancelFunc, const Json& yesArgs) {
  wire(node, submitFunc, cancelFunc, yesArgs, "lineEdit");
  yesBtn->setText(kSubmit);
  noBtn->setText(kCancel);
  lineEdit->show();
  lineEdit->clear();
  open(text);
  lineEdit->grabFocus();
}

void DialogLayer::submit(Ref<Node> node, const std::string& fun, const Json& yesArgs, const std::string& value) {
  // Answered once: a second button press during the hide animation does nothing.
  if (m_answered) return;
  m_answered = true;
  Ref<DialogLayer> self(this);
  if (Node* n = node.get(); n && !fun.empty()) {
    auto* callee = dynamic_cast<DialogCallee*>(n);
    if (callee && callee->hasDialogMethod(fun)) {
      Json args = yesArgs.is_array() ? yesArgs : Json::array();
      if (value == "lineEdit") args.push_back(lineEdit->text());
      callee->callDialogMethod(fun, args);
    } else {
      Log::warn("DialogLayer: \"" + n->name() + "\" has no method \"" + fun + "\"; the answer calls nothing");
    }
  }
  if (!self) return;
  if (DialogSlot* s = m_slot.get()) s->clear(this);
  if (UiRoot* r = UiRoot::of(this)) r->popModal(backdrop);
  backdrop->hideAnimated();
  if (Control* f = focusOwner.get()) f->grabFocus();
}

void DialogLayer::hideFinished() { queueFree(); }

void DialogLayer::asMessage() {
  yesBtn->setText(kOk);
  noBtn->hide();
  yesBtn->grabFocus();
}

DialogLayer* DialogSlot::create(Node* scene) {
  if (m_dialog.valid()) return nullptr;
  if (!scene) {
    Log::warn("DialogLayer: no scene to show the dialog in");
    return nullptr;
  }
  auto* d = scene->makeChild<DialogLayer>();
  d->m_slot = Ref<DialogSlot>(this);
  m_dialog = Ref<DialogLayer>(d);
  return d;
}

DialogLayer* DialogSlot::showConfirmDialog(Node* scene, const std::string& text, Node* node, const std::string& yesFunc,
                                           const std::string& noFunc, const Json& yesArgs, bool yesFocus) {
  DialogLayer* d = create(scene);
  if (d) d->initConfirm(text, node, yesFunc, noFunc, yesArgs, yesFocus);
  return d;
}

DialogLayer* DialogSlot::showInputDialog(Node* scene, const std::string& text, Node* node, const std::string& submitFunc,
                                         const std::string& cancelFunc, const Json& yesArgs) {
  DialogLayer* d = create(scene);
  if (d) d->initTextInput(text, node, submitFunc, cancelFunc, yesArgs);
  return d;
}

}  // namespace game
