/*
 * Fits, removes and restores one module, and keeps a drone in step with it. Changes to the fitted
 * module pass through setModule: onRemove clears through it after the refund, and setState clears
 * the old module before fitting the new one. startDrone is tried both on fitting and on entering
 * the tree, because either can come first. The frame and module sprites share the highlight and
 * deletion looks.
 */
#include "game/machines/Slot.h"

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteMaterial.h"
#include "game/content/BlockData.h"
#include "game/content/ImageData.h"
#include "game/content/ModuleData.h"
#include "game/content/TradeData.h"
#include "game/machines/Machine.h"
#include "game/machines/TransportDrone.h"

namespace game {

using engine::Json;

Slot::Slot(SlotServices services) : engine::Node2D("Slot"), m_services(std::move(services)) {
  auto f = std::make_unique<engine::Sprite>("Frame");
  m_frame = f.get();
  m_frame->setZIndex(1);
  addChild(std::move(f));
  showFrame(false);
  auto m = std::make_unique<engine::Sprite>("Module");
  m_module = m.get();
  m_module->setZIndex(2);
  addChild(std::move(m));
}

void Slot::setModule(const ModuleData* mod, TradeData* trade) {
  // Taken before the tests below, so a slot that already holds a module still gets the new trade.
  tradeData = trade;
  if (!mod) {
    m_module->setTexture(nullptr);
    module = nullptr;
    deletePhase = false;
    return;
  }
  if (module) return;
  module = mod;
  if (mod->image.data) {
    mod->image.data->applySprite(m_module);
    m_module->setCentered(true);
  }
  // The slot's side of the machine decides the mirroring and the one-pixel shift, so its position
  // has to be set before a module is fitted.
  const bool right = position().x > 0;
  m_module->setPosition(engine::Vec2{right ? 1.f : -1.f, 0});
  m_module->setFlipH(right);
  startDrone();
  onModuleAdd.emit(mod);
}

void Slot::enterTree() {
  Node2D::enterTree();
  startDrone();
}

void Slot::startDrone() {
  // A live drone blocks a second one, which makes repeated calls harmless.
  if (!module || module->type != "drone" || drone.get() || !isInsideTree() || !m_services.makeDrone) return;
  auto* home = dynamic_cast<Machine*>(parent());
  // A machine shown in a preview or a panel gets no drone flying about the world.
  if (!home || !home->inWorld) return;
  engine::Node* scene = tree()->currentScene();
  if (!scene) scene = home->parent();
  if (!scene) return;
  std::unique_ptr<TransportDrone> made = m_services.makeDrone();
  if (!made) return;
  // The state goes in before the drone joins the scene, and init follows once it is there.
  if (drone_state.is_array()) made->setState(drone_state);
  TransportDrone* d = static_cast<TransportDrone*>(scene->addChild(std::move(made)));
  d->init(home, this, override_filter);
  drone = d;
}

void Slot::freeDrone(bool dropCarried) {
  TransportDrone* d = drone.get();
  // The handle is cleared first, so the slot no longer refers to the drone while it is being
  // removed.
  drone = nullptr;
  if (!d) return;
  if (dropCarried) d->onRemove();
  else d->queueFree();
}

void Slot::onRemove(bool sendSignal) {
  if (!module) return;
  // Sent while the module is still fitted, so listeners find the slot unchanged.
  if (sendSignal) onModuleRemoved.emit(module);
  if (tradeData && m_services.spawnDebris) {
    const Link<const BlockData>* in[] = {&tradeData->in_block_1, &tradeData->in_block_2, &tradeData->in_block_3};
    const int counts[] = {tradeData->in_count_1, tradeData->in_count_2, tradeData->in_count_3};
    // Each input of the trade with a block and a positive count is dropped at the slot.
    for (int i = 0; i < 3; ++i)
      if (in[i]->data && counts[i] > 0) m_services.spawnDebris(globalPosition(), in[i]->data, counts[i]);
  }
  // A unit on board falls where the drone is rather than vanish with it.
  freeDrone(true);
  // Otherwise a drone module fitted later would start from the old drone's state.
  drone_state = Json();
  setVisible(false);
  setModule(nullptr, nullptr);
}

Json Slot::getState() const {
  Json droneState = drone_state.is_null() ? Json() : drone_state;
  // A flying drone's own state wins over the stored one. An empty slot without a stored state
  // gives ["", "", null].
  if (const TransportDrone* d = drone.get()) droneState = d->getState();
  return Json::array({module ? module->pan : std::string(), tradeData ? tradeData->pan : std::string(), droneState});
}

void Slot::setState(const Json& state) {
  if (!state.is_array() || state.size() < 2 || !state[0].is_string() || !state[1].is_string()) {
    engine::Log::warn("Slot " + std::to_string(nr) + ": state ignored: not [module, trade, drone]");
    return;
  }
  const std::string mk = state[0].get<std::string>(), tk = state[1].get<std::string>();
  const ModuleData* mod = mk.empty() || !m_services.findModule ? nullptr : m_services.findModule(mk);
  TradeData* trade = tk.empty() || !m_services.findTrade ? nullptr : m_services.findTrade(tk);
  // Stored before setModule, since startDrone reads it from there.
  if (state.size() > 2 && state[2].is_array()) drone_state = state[2];
  // A key that finds no module counts as none and also takes the old one out. If the module is the
  // same, only the trade changes: no signal is sent and its drone flies on.
  if (module && module != mod) {
    // Taken out elsewhere: the machine stops counting it; the remover had the refund.
    onModuleRemoved.emit(module);
    // Each game runs its own drones: the other side dropped its own unit on board.
    freeDrone(false);
    setModule(nullptr, nullptr);
  }
  // onRemove hides the slot, so a module that arrives by state has to show it again.
  if (mod) setVisible(true);
  setModule(mod, trade);
}

void Slot::showFrame(bool highlighted) {
  const ImageData* img =
      m_services.findImage ? m_services.findImage(highlighted ? "module_slot_highlighted" : "module_slot") : nullptr;
  if (!img) {
    m_frame->setTexture(nullptr);
    return;
  }
  img->applySprite(m_frame);
  m_frame->setCentered(true);
}

bool Slot::setDeletePhase() {
  deletePhase = !deletePhase;
  // Unmarking passes a null material, which takes the look off both sprites.
  const auto look = deletePhase ? engine::SpriteMaterial::deletionHighlight() : nullptr;
  if (m_module) m_module->setMaterial(look);
  m_frame->setMaterial(look);
  if (!deletePhase) showFrame(false);
  return deletePhase;
}

const Record* Slot::moduleRecord() const { return module; }

void Slot::setMaterialAll(const std::shared_ptr<engine::SpriteMaterial>& material) {
  showFrame(true);
  if (m_module) m_module->setMaterial(material);
  m_frame->setMaterial(material);
}

void Slot::setMaterialDefault() {
  showFrame(false);
  if (m_module) m_module->setMaterial(nullptr);
  m_frame->setMaterial(nullptr);
}

}  // namespace game
