/*
 * Builds a short stack of text and icon lines from one game record. setData is the entry: it
 * stores the record and a copy of the module list, frees the old lines, chooses the record to
 * describe and hands it to addData, which appends the lines and counts them in lineCount. That
 * count then sets the height of both backgrounds, so a line added without being counted would
 * stick out below them. process runs the time-out that hides the panel.
 */
#include "game/hud/InfoPanel.h"

#include <cctype>
#include <cmath>

#include "game/content/BeamData.h"
#include "game/content/BlockData.h"
#include "game/content/ConstructData.h"
#include "game/content/EquipmentData.h"
#include "game/content/ExplosionData.h"
#include "game/content/ImageData.h"
#include "game/content/MachineData.h"
#include "game/content/ModuleData.h"
#include "game/content/ProjectileData.h"
#include "game/content/TradeData.h"
#include "game/content/stateData.h"
#include "game/hud/HudNodes.h"
#include "game/hud/InfoLine.h"
#include "game/player/MovementComp.h"
#include "game/player/PlayerStateComp.h"

namespace game {

InfoPanel::InfoPanel(const HudContext& ctx) : engine::Control("InfoPanel"), m_ctx(ctx) {
  setMouseFilter(engine::MouseFilter::Ignore);
  setRect({{4, 0}, {150, 40}});
  m_left = makeChild<engine::ColorRect>("LeftBackground", engine::Color{0.05f, 0.06f, 0.09f, 0.8f});
  m_left->setRect({{0, 0}, {75, 20}});
  m_right = makeChild<engine::ColorRect>("RightBackground", engine::Color{0.05f, 0.06f, 0.09f, 0.8f});
  m_right->setRect({{75, 0}, {75, 20}});
  m_vbox = makeChild<engine::VBox>("VBox");
  m_vbox->setSeparation(0);
  m_vbox->setRect({{3, 3}, {144, 0}});
  m_vbox->setMouseFilter(engine::MouseFilter::Ignore);
}

InfoLine* InfoPanel::line(size_t i) const { return dynamic_cast<InfoLine*>(m_vbox->child(i)); }

std::string InfoPanel::displayForm(const std::string& name) {
  std::string out;
  bool wordStart = true;
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char ch = static_cast<unsigned char>(name[i]);
    if (ch == '_' || ch == ' ') {
      out.push_back(' ');
      wordStart = true;
      continue;
    }
    // A blank goes in just where a capital follows a small letter, so runs of capitals stay
    // together: "maxHP" becomes "Max HP".
    if (i > 0 && std::isupper(ch) && std::islower(static_cast<unsigned char>(name[i - 1]))) {
      out.push_back(' ');
      wordStart = true;
    }
    out.push_back(wordStart ? char(std::toupper(ch)) : char(ch));
    wordStart = false;
  }
  return out;
}

// `step` must not be zero. With step 1, 2.5 gives floor(3.0) = 3 and -2.5 gives floor(-2.0) = -2.
double InfoPanel::roundTo(double v, double step) { return std::floor(v / step + 0.5) * step; }

InfoLine* InfoPanel::addLine() { return m_vbox->makeChild<InfoLine>(m_ctx); }

// `data` is kept as a pointer and must outlive its display, while the module list is copied, so a
// caller may pass the address of a local vector. Null data, or a trade with no output, leaves the
// panel without lines.
void InfoPanel::setData(const Record* data, const std::vector<const ModuleData*>* mods, double timeout, float y) {
  restingY = y;
  setPosition({position().x, y});
  modules = mods ? *mods : std::vector<const ModuleData*>{};
  currentData = data;
  hud::freeChildren(m_vbox);
  // A new time-out restarts the count from zero; without one the timer is stopped, so an earlier
  // time-out cannot hide the new content.
  if (timeout > 0) {
    m_period = timeout;
    m_elapsed = 0;
    m_timerOn = true;
  } else {
    m_timerOn = false;
  }
  lineCount = 0;
  const Record* subject = nullptr;
  if (dynamic_cast<const EquipmentData*>(data)) {
    subject = data;
  } else if (auto* t = dynamic_cast<const TradeData*>(data)) {
    // A timed trade that makes a block is described as a trade, with its time. Otherwise the
    // output itself is described, the first one set in this order, so a block trade with duration
    // 0 shows the plain block.
    if (t->duration > 0 && t->out_block.data) subject = t;
    else if (t->out_equipment.data) subject = t->out_equipment.data;
    else if (t->out_block.data) subject = t->out_block.data;
    else if (t->out_machine.data) subject = t->out_machine.data;
    else if (t->out_construct.data) subject = t->out_construct.data;
    else if (t->out_module.data) subject = t->out_module.data;
  }
  if (subject) addData(subject);
  // 13 per line plus a fixed 7: three lines give 46, none gives 7.
  const float h = float(lineCount * 13 + 7);
  m_left->setSize({m_left->size().x, h});
  m_right->setSize({m_right->size().x, h});
}

void InfoPanel::process(double delta) {
  if (!m_timerOn) return;
  m_elapsed += delta;
  if (m_elapsed >= m_period) {
    // The timer stays on and keeps the overshoot; setData is what switches it off.
    m_elapsed -= m_period;
    hide();
  }
}

namespace {

int countType(const std::vector<const ModuleData*>& mods, std::string_view type, std::string_view filter = {}) {
  int n = 0;
  for (const ModuleData* m : mods)
    if (m && m->type == type && (filter.empty() || m->filter == filter)) ++n;
  return n;
}

}  // namespace

// Casts that fail are null, and the branches below test them in turn. Each addLine is paired with
// ++lineCount, which setData relies on.
void InfoPanel::addData(const Record* r) {
  auto* trade = dynamic_cast<const TradeData*>(r);
  auto* equipment = dynamic_cast<const EquipmentData*>(r);
  auto* module = dynamic_cast<const ModuleData*>(r);
  auto* block = dynamic_cast<const BlockData*>(r);
  auto* machine = dynamic_cast<const MachineData*>(r);
  auto* construct = dynamic_cast<const ConstructData*>(r);

  // Title line.
  std::string title, name = r->name;
  // A trade goes under the title and name of the block it makes, not its own.
  if (trade && trade->out_block.data) {
    title = trade->out_block.data->title;
    name = trade->out_block.data->name;
  } else if (equipment) title = equipment->title;
  else if (module) title = module->title;
  else if (block) title = block->title;
  else if (machine) title = machine->title;
  else if (construct) title = construct->title;
  InfoLine* head = addLine();
  head->set_title(title.empty() ? displayForm(name) : title);  // the line translates it
  engine::TextureRegion pic;
  if (equipment && equipment->image.data) pic = equipment->image.data->getAtlas();
  else if (module && module->image.data) pic = module->image.data->getAtlas();
  else if (block) pic = const_cast<BlockData*>(block)->getPrevewTexture(nullptr);
  else if (construct) pic = construct->getPrevewTexture();
  head->set_texture(pic);
  // A module gets here as the output of a trade, so currentData is that trade and the prompt shows
  // the trade's name.
  if (module && currentData) {
    head->prompt()->setText(currentData->name);
    head->prompt()->show();
  }
  ++lineCount;

  // Description line.
  std::string desc;
  if (equipment) desc = equipment->description;
  else if (module) desc = module->description;
  else if (machine) desc = machine->description;
  if (!desc.empty()) {
    addLine()->set_description(desc);
    ++lineCount;
  }

  // Stat line.
  const auto& mods = modules;
  // These counts are the exponents and addends below, so modules of one type stack: two speed
  // modules give 1.2 * 1.2 = 1.44 times the jetpack's maximum speed.
  const int s = countType(mods, "speed"), p = countType(mods, "power"), f = countType(mods, "fuel");
  if (equipment) {
    InfoLine* line = addLine();
    // A temporary equipment with the same modules lets getDelay and getFuel supply the factors.
    Equipment e(equipment);
    e.modules = mods;
    PlayerStateComp* player = m_ctx.localState();
    if (equipment->type == "jetpack" && player) {
      line->add_stat("max_speed", roundTo(MovementComp::MAX_SPEED * std::pow(1.2, s), 1));
      const double maxResist = player->getStat(player->statNamed("max_resist"));
      // Goes down with power modules: a base of 1 with two of them shows 0.64.
      line->add_stat("max_resist", roundTo(maxResist * std::pow(0.8, p), 0.01));
    }
    const ExplosionData* explosion = nullptr;
    bool hasExplosionSource = false;
    if (equipment->projectile.data && equipment->projectile.data->explosion.data) {
      explosion = equipment->projectile.data->explosion.data;
      hasExplosionSource = true;
    } else if (equipment->beam.data) {
      explosion = equipment->beam.data->explosion.data;
      hasExplosionSource = explosion != nullptr;
    }
    if (hasExplosionSource && explosion) {
      line->add_stat("power", explosion->strength);
      // Power modules widen the radius by one each, so 2 with one module shows 3, but they leave
      // the strength as it is.
      line->add_stat("explosion_radius", explosion->tile_radius + p);
    } else if (equipment->thrust > 0) {
      line->add_stat("power", equipment->thrust);
    }
    if (equipment->special_thrust > 0) line->add_stat("special_power", equipment->special_thrust);
    // The figure under "speed" is a delay, so smaller means faster.
    if (equipment->shoot_delay > 0) line->add_stat("speed", roundTo(equipment->shoot_delay * e.getDelay(), 0.001));
    if (const int drones = countType(mods, "drone"); drones > 0) line->add_stat("max_drones", drones);
    if (equipment->fuel > 0) {
      if (equipment->type == "jetpack") line->add_stat("fuel_consumption", roundTo(equipment->fuel * std::pow(0.9, f), 0.01));
      else line->add_stat("fuel_consumption", roundTo(equipment->fuel * e.getFuel(), 0.001));
    }
    if (equipment->isConstructionTool()) line->add_stat("construct", double(equipment->trades.datas.size()));
    ++lineCount;
  } else if (trade) {
    InfoLine* line = addLine();
    if (!mods.empty()) {
      // Each power module takes 3 off: two of them give 14.
      const int recycle = 20 - 3 * p;
      // Each speed module cuts the time by a tenth: 10 becomes 8.1 with two. Without one the
      // duration is shown unrounded.
      line->add_stat("time", s == 0 ? trade->duration : roundTo(trade->duration * std::pow(0.9, s), 0.01));
      line->add_stat("recycle_rate", recycle);
      for (const char* filter : {"store", "craft", "sell"})
        if (const int n = countType(mods, "drone", filter); n > 0) line->add_stat(std::string("add_") + filter + "_drone", n);
      // Consumption is listed when the first input is the block named "fuel", from a base of 10:
      // one fuel module gives 9.
      if (trade->in_block_1.data && trade->in_block_1.data->name == "fuel")
        line->add_stat("fuel_consumption", roundTo(10 * std::pow(0.9, f), 0.01));
    } else {
      line->add_stat("time", trade->duration);
    }
    ++lineCount;
  } else if (module) {
    static const std::vector<std::pair<std::string, std::vector<const char*>>> icons = {
        {"speed", {"speed", "max_speed", "time"}},
        {"power", {"explosion_radius", "max_resist", "recycle_rate"}},
        {"drone:store", {"store_drone", "arrow_green", "container", "empty", "empty", "max_drones"}},
        {"drone:craft", {"craft_drone", "arrow_green", "furnace", "empty", "empty", "max_drones"}},
        {"drone:sell", {"sell_drone", "arrow_green", "sell_station", "empty", "empty", "max_drones"}},
        {"fuel", {"fuel_consumption"}}};
    if (!module->type.empty()) {
      InfoLine* line = addLine();
      // For drones the key also carries the filter, such as "drone:craft", because the icons
      // differ by the drone's task.
      const std::string key = module->type == "drone" ? "drone:" + module->filter : module->type;
      for (const auto& [k, names] : icons)
        if (k == key)
          for (const char* n : names) line->add_stat(n, -1);
      ++lineCount;
    }
  }
}

}  // namespace game
