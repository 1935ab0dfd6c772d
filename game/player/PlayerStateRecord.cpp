// The player state record: PlayerStateComp's saved and sent form.
#include <cmath>
#include <string>

#include "engine/core/CanvasItem.h"
#include "engine/core/Log.h"
#include "game/content/AchievementData.h"
#include "game/content/BlockData.h"
#include "game/content/EquipmentData.h"
#include "game/content/TaskData.h"
#include "game/content/TradeData.h"
#include "game/content/Utils.h"
#include "game/content/stateData.h"
#include "game/player/PlayerStateComp.h"
#include "game/session/Entity.h"
#include "game/session/Globals.h"

namespace game {

using engine::Json;

namespace {

constexpr double PI = 3.14159265358979323846;
// Positions and velocities a record may carry, in pixels: far beyond any reachable place,
// well inside what tile and chunk coordinates can hold.
constexpr double MAX_COORDINATE = 1e9;
// 511 is 2^9 - 1, so masking with it keeps exactly the lowest nine bits.
constexpr int BUTTON_BITS = 511;  // the nine flags

// Gives nullopt for a missing key, a value that does not unpack to a vector, and a coordinate
// beyond the limit. The range test is negated on purpose: a NaN fails every comparison, so it is
// refused here as well.
std::optional<engine::Vec2> vectorIn(const Json& state, const char* key) {
  const Json* v = engine::json::find(state, key);
  if (!v) return std::nullopt;
  auto u = Utils::unpackValue(*v, Utils::ValueKind::Vector2);
  if (!u) return std::nullopt;
  const engine::Vec2 p = std::get<engine::Vec2>(*u);
  if (!(std::abs(p.x) <= MAX_COORDINATE && std::abs(p.y) <= MAX_COORDINATE)) return std::nullopt;
  return p;
}

// A value as it may stand in a log line: never throws on bad text, never floods the log.
std::string shown(const Json& v) {
  // A string is taken as it stands, and anything else is dumped to one line. The replace handler
  // matters because dump() by default throws on invalid UTF-8, and this runs on records that are
  // already known to be bad.
  std::string text = v.is_string() ? v.get<std::string>() : v.dump(-1, ' ', false, Json::error_handler_t::replace);
  if (text.size() > 80) text = text.substr(0, 80) + "...";
  return text;
}

// Collects what a record got wrong, so one record gives one log line.
struct Problems {
  std::string text;
  int count = 0;
  void add(const std::string& what) {
    // The first ten problems are joined with "; ", the eleventh adds "and more", and later ones
    // are only counted. The text is thus empty exactly when nothing was reported, which setState
    // uses to decide whether to log.
    if (++count <= 10) text += (text.empty() ? "" : "; ") + what;
    else if (count == 11) text += "; and more";
  }
};

}  // namespace

int PlayerStateComp::getButtonMask() const {
  return (IInteract ? B_INTERACT : 0) | (ILeft ? B_LEFT : 0) | (IRight ? B_RIGHT : 0) | (IDown ? B_DOWN : 0) |
         (IJump ? B_JUMP : 0) | (IPrimary ? B_PRIMARY : 0) | (ISecondary ? B_SECONDARY : 0) |
         (IUpward ? B_UPWARD : 0) | (IDownward ? B_DOWNWARD : 0);
}

// Overwrites all nine flags: a bit missing from the mask releases its button, it does not leave
// the flag as it was.
void PlayerStateComp::setButtonMask(int mask) {
  IInteract = mask & B_INTERACT;
  ILeft = mask & B_LEFT;
  IRight = mask & B_RIGHT;
  IDown = mask & B_DOWN;
  IJump = mask & B_JUMP;
  IPrimary = mask & B_PRIMARY;
  ISecondary = mask & B_SECONDARY;
  IUpward = mask & B_UPWARD;
  IDownward = mask & B_DOWNWARD;
}

// Const on purpose: it reads the change marks' data but clears nothing, so both getState and
// getSaveState can use it. Position, motion, aim, buttons and achievements go into every record;
// the other groups depend on the flags. A group left out is a missing key, which setState takes as
// "unchanged".
Json PlayerStateComp::buildState(bool full, bool withStats, bool withEquipment, bool withItems) const {
  Json out = Json::object();
  // Without a body the record still carries "p" and "m", as zero vectors.
  out["p"] = Utils::packValue(Utils::PackableValue(Player ? Player->bodyPosition() : engine::Vec2{}));
  out["m"] = Utils::packValue(Utils::PackableValue(Player ? Player->bodyMotion() : engine::Vec2{}));
  out["l"] = ILook;
  out["b"] = getButtonMask();
  if (withStats) {
    Json s = Json::object();
    // A partial record lists only the changed stats, so setState merges stats into what it has
    // instead of clearing them first.
    for (const auto& [stat, value] : (full ? stats : changedStats))
      if (stat) s[stat->pan] = value;
    out["stats"] = std::move(s);
  }
  if (withEquipment) {
    // The empty string means "no jetpack", and setState removes the jetpack on reading it. Leaving
    // the key out would keep the old one on the receiving side.
    out["jetpack"] = jetpack && jetpack->data ? jetpack->getState() : Json("");
    Json t = Json::array();
    for (const auto& slot : tools)
      if (slot && slot->data) t.push_back(slot->getState());
    out["tools"] = std::move(t);
    out["st"] = selected_tool;
    // As with the jetpack, an empty string stands for no task and makes setState call
    // startTask(nullptr).
    out["task"] = task ? task->pan : std::string();
  }
  if (full) {
    if (auto* h = home.get())
      if (Entity* e = asEntity(h)) out["home"] = e->oid;
    Json f = Json::array();
    for (const TaskData* t : finishedTasks)
      if (t) f.push_back(t->pan);
    out["finished_tasks"] = std::move(f);
    Json tc = Json::object();
    for (const auto& [trade, state] : tradeChanges)
      if (trade) tc[trade->pan] = state;
    out["trade_changes"] = std::move(tc);
  }
  if (withItems) {
    // Items are written as the whole map even when only one count changed, which is why setState
    // may empty the inventory before it applies them.
    Json it = Json::object();
    for (const auto& [block, count] : items)
      if (block) it[block->pan] = count;
    out["items"] = std::move(it);
  }
  // Completion is a flag on the shared content records, not a field of this component, so it is
  // gathered from the content here.
  Json a = Json::array();
  if (ctx.content)
    for (const AchievementData* ach : ctx.content->achievements())
      if (ach && ach->isCompleted) a.push_back(ach->pan);
  out["achievements"] = std::move(a);
  return out;
}

// Taking a state consumes it: the change marks are cleared, so a caller that drops the result
// loses those changes. If one stat changed and nothing else, the first call returns "stats" with
// that single entry and no "tools" or "items"; a second call straight after has no "stats" either.
Json PlayerStateComp::getState(bool full) {
  // A pending request for a full record overrides the argument once and is then used up.
  if (sendFullState) {
    full = true;
    sendFullState = false;
  }
  // The three choices are made before the marks are cleared below; clearing first would leave the
  // changes out of the record.
  const bool withStats = full || !changedStats.empty();
  const bool withEquipment = full || equipmentChanged;
  const bool withItems = full || itemChanged;
  Json out = buildState(full, withStats, withEquipment, withItems);
  changedStats.clear();
  equipmentChanged = false;
  itemChanged = false;
  return out;
}

// Leaves the change marks and sendFullState alone, so saving does not swallow changes that the
// next getState has yet to deliver.
Json PlayerStateComp::getSaveState() const { return buildState(true, true, true, true); }

// Keeps at most one timer running. The id is read when the timer fires, not when it is set, so a
// newer wanted home is picked up by the timer already under way. While the entity is missing, the
// callback sets the next timer itself.
void PlayerStateComp::scheduleHomeRetry() {
  if (m_homeRetryPending || !ctx.globals) return;
  m_homeRetryPending = true;
  ctx.globals->timeout(
      this,
      [this] {
        // Must be cleared before the retry below, since scheduleHomeRetry returns at once while it
        // is still set.
        m_homeRetryPending = false;
        if (!m_wantedHome) return;  // a newer home came meanwhile
        engine::Node* e = ctx.globals->getEntity(*m_wantedHome);
        if (!e) {
          scheduleHomeRetry();
          return;
        }
        if (auto* machine = dynamic_cast<engine::Node2D*>(e)) {
          setHome(machine);
        } else {
          engine::Log::warn("Player state: home " + std::to_string(*m_wantedHome) + " is no machine; no home");
          // The entity exists but has the wrong type, so waiting longer cannot help; dropping the
          // id ends the retries.
          m_wantedHome.reset();
        }
      },
      HOME_RETRY_SECONDS);
}

// Applies whichever keys are present and leaves the rest of the state alone. An unusable part is
// noted and skipped without stopping the others, and the notes are logged at the end. The full
// flag matters only for the local player's early return; it does not change how a key is read.
void PlayerStateComp::setState(const Json& state, bool full) {
  if (!state.is_object()) {
    engine::Log::warn("Player state: the record is no dictionary; ignored");
    return;
  }
  // A partial record for the local player can only be its own state coming back; that
  // carries nothing it does not have, and anything else would be a peer speaking for
  // this player. So it changes nothing.
  if (!full && isLocal()) return;

  Problems problems;
  std::vector<std::string> unknown;
  // Looks a record up by name and notes names that are not found. A value that is no string gives
  // null without a note. Callers cast the result themselves, so a record of another type also ends
  // up as null.
  auto findAs = [&](const char* system, const Json& name) -> Record* {
    if (!name.is_string()) return nullptr;
    Record* r = ctx.content ? ctx.content->find(system, name.get<std::string>()) : nullptr;
    if (!r) unknown.push_back(std::string(system) + " \"" + shown(name) + "\"");
    return r;
  };
  auto present = [&](const char* key) { return engine::json::find(state, key); };

  // Position, velocity, aim, buttons.
  if (present("p")) {
    if (auto p = vectorIn(state, "p")) {
      if (Player) Player->setBodyPosition(*p);
    } else {
      problems.add("\"p\" is no position");
    }
  }
  if (present("m")) {
    if (auto m = vectorIn(state, "m")) {
      if (Player) Player->setBodyMotion(*m);
    } else {
      problems.add("\"m\" is no velocity");
    }
  }
  if (const Json* l = present("l")) {
    auto v = engine::json::as<double>(*l);
    // The range admits angles counted from -PI to PI as well as from 0 to 2 PI. NaN fails both
    // comparisons and is reported.
    if (v && *v >= -PI && *v <= 2 * PI) ILook = *v;
    else problems.add("\"l\" is no angle");
  }
  if (const Json* b = present("b")) {
    auto v = engine::json::as<int>(*b);
    // Bits above the nine flags are dropped rather than refused: 513 becomes 1. A negative number
    // is refused and the buttons stay as they are.
    if (v && *v >= 0) setButtonMask(*v & BUTTON_BITS);
    else problems.add("\"b\" is no button mask");
  }

  // Jetpack.
  if (const Json* j = present("jetpack")) {
    if (j->is_string() && j->get<std::string>().empty()) {
      jetpack.reset();
      onArmorChanged.emit(nullptr);
    } else if (j->is_string() || j->is_array()) {
      Equipment e;
      e.setState(*j, lookup());
      // Data that is still null after setState means the equipment could not be resolved. The
      // jetpack is then removed, not left at its old value, and listeners are told either way.
      if (e.data) {
        jetpack = std::move(e);
      } else {
        engine::Log::info("----" + shown(*j));
        jetpack.reset();
      }
      onArmorChanged.emit(jetpack ? &*jetpack : nullptr);
    } else {
      problems.add("\"jetpack\" is no equipment");
    }
  }

  // The record's own slot count first, so that its selected slot and all its tools fit
  // (the stat itself is set with the other stats below).
  if (const Json* s = present("stats"); s && s->is_object() && statNamed("max_tools")) {
    if (const Json* mt = engine::json::find(*s, "max_tools")) {
      auto v = engine::json::as<double>(*mt);
      // A bad value is passed over silently here, because the stats loop below checks the same
      // entry again and reports it.
      if (v && std::abs(*v) <= MAX_STAT_VALUE) growToolSlots(*v);
    }
  }

  // Selected slot: only a slot that exists.
  if (const Json* st = present("st")) {
    auto v = engine::json::as<int>(*st);
    // With three slots, 0 to 2 are accepted. Anything else keeps the current selection.
    if (v && *v >= 0 && *v < int(tools.size())) selected_tool = *v;
    else problems.add("\"st\" is no slot of " + std::to_string(tools.size()));
  }

  // Tools, else the single weapon of older saves.
  if (const Json* t = present("tools")) {
    if (t->is_array()) {
      // All slots are emptied first, so a list shorter than the slots clears the remaining ones.
      for (auto& slot : tools) slot.reset();
      for (size_t i = 0; i < t->size() && i < tools.size(); ++i) {
        const Json& s = (*t)[i];
        if (!s.is_string() && !s.is_array()) {
          problems.add("a tool is no equipment");
          // The index still advances, so a bad entry leaves its own slot empty and the later tools
          // keep their places.
          continue;
        }
        Equipment e;
        e.setState(s, lookup());
        if (e.data) tools[i] = std::move(e);
        else unknown.push_back("Equipment " + shown(s));
      }
      // Every slot is told, also those the record left empty.
      for (size_t i = 0; i < tools.size(); ++i) onToolChanged.emit(int(i), tools[i] ? &*tools[i] : nullptr);
    } else {
      problems.add("\"tools\" is no list");
    }
  } else if (const Json* w = present("weapon")) {
    // Reached only when the record has no "tools" key at all. An unknown weapon name leaves slot 0
    // as it was, but slot 0 is still selected and announced.
    if (w->is_string()) {
      if (auto* rec = dynamic_cast<const EquipmentData*>(ctx.content ? ctx.content->find("Equipment", w->get<std::string>()) : nullptr))
        tools[0] = Equipment(rec);
      else
        engine::Log::info("----" + shown(*w));
      selected_tool = 0;
      onToolChanged.emit(0, tools[0] ? &*tools[0] : nullptr);
    } else {
      problems.add("\"weapon\" is no name");
    }
  }

  // Task.
  if (const Json* tk = present("task")) {
    if (!tk->is_string()) problems.add("\"task\" is no name");
    else if (tk->get<std::string>().empty()) startTask(nullptr);
    else startTask(dynamic_cast<const TaskData*>(findAs("Task", *tk)));
  }

  // Stats, in stored order, not replicated again.
  if (const Json* s = present("stats")) {
    if (!s->is_object()) {
      problems.add("\"stats\" is no dictionary");
    } else {
      size_t n = 0;
      for (auto it = s->begin(); it != s->end() && n < MAX_RECORD_LIST; ++it, ++n) {
        auto v = engine::json::as<double>(it.value());
        // Negated so that NaN counts as unusable, as in vectorIn.
        if (!v || !(std::abs(*v) <= MAX_STAT_VALUE)) {
          problems.add("stat \"" + shown(Json(it.key())) + "\" has no usable value");
          continue;
        }
        auto* stat = dynamic_cast<const stateData*>(findAs("Stat", Json(it.key())));
        if (!stat) continue;
        // The old value has to be read before setStat. The new one is read back afterwards, so
        // listeners hear what the stat now holds and not merely what the record asked for.
        const double previous = getStat(stat);
        setStat(stat, *v, false, false);
        onUpdateStat.emit(stat, getStat(stat), previous);
      }
    }
  }

  // Home: the entity may still sit in a chunk that is not loaded.
  if (const Json* h = present("home")) {
    auto oid = engine::json::as<int>(*h);
    if (!oid || *oid < 0) {
      problems.add("\"home\" is no object id");
    } else if (auto* machine = dynamic_cast<engine::Node2D*>(ctx.globals ? ctx.globals->getEntity(*oid) : nullptr)) {
      setHome(machine);
    } else {
      // An entity that is missing and one that is no Node2D both come here; the retry callback
      // tells them apart.
      m_wantedHome = *oid;  // replaces any id still waited for
      scheduleHomeRetry();
    }
  }

  if (const Json* f = present("finished_tasks")) {
    if (!f->is_array()) {
      problems.add("\"finished_tasks\" is no list");
    } else {
      // The list replaces the old one, so an empty list clears it. A value that is no list leaves
      // the finished tasks untouched.
      finishedTasks.clear();
      for (size_t i = 0; i < f->size() && i < MAX_RECORD_LIST; ++i)
        if (auto* t = dynamic_cast<const TaskData*>(findAs("Task", (*f)[i]))) finishedTasks.push_back(t);
    }
  }

  if (const Json* tc = present("trade_changes")) {
    // All or nothing: every value is checked before the old changes are cleared, so one bad entry
    // keeps them all. An overlong dictionary is refused whole, whereas the finished tasks are
    // merely cut at the limit.
    bool valid = tc->is_object() && tc->size() <= MAX_RECORD_LIST;
    for (auto it = valid ? tc->begin() : Json::const_iterator(); valid && it != tc->end(); ++it)
      if (!it.value().is_object()) valid = false;
    if (!valid) {
      problems.add("\"trade_changes\" is no dictionary of trade states");
    } else {
      tradeChanges.clear();
      for (auto it = tc->begin(); it != tc->end(); ++it) {
        auto* trade = dynamic_cast<TradeData*>(findAs("Trade", Json(it.key())));
        if (!trade) continue;
        tradeChanges.emplace_back(trade, it.value());
        // Trade records are shared content, so only the local player's changes are applied to
        // them. A remote player's are just kept in its tradeChanges.
        if (isLocal()) trade->setChange(it.value());
      }
    }
  }

  // Items: a list that lies about one count is not trusted for the others.
  if (const Json* it = present("items")) {
    // Counts are gathered first and applied only once the whole list has passed. With counts of 5
    // and -1, neither is read and the inventory stays as it was. An unknown block name is merely
    // skipped and does not spoil the rest.
    std::vector<std::pair<const BlockData*, int>> counts;
    bool valid = it->is_object() && it->size() <= MAX_RECORD_LIST;
    if (!valid) problems.add("\"items\" is no dictionary of counts");
    for (auto e = it->begin(); valid && e != it->end(); ++e) {
      auto count = engine::json::as<int>(e.value());
      if (!count || *count < 0) {
        problems.add("item \"" + shown(Json(e.key())) + "\" has no count; no item is read");
        valid = false;
        break;
      }
      auto* block = dynamic_cast<const BlockData*>(findAs("Block", Json(e.key())));
      if (!block) continue;
      // Stat-backed blocks are stats, never items; counting one would raise the stat.
      if (block->stat.data) {
        problems.add("item \"" + shown(Json(e.key())) + "\" stands for a stat; no item is read");
        valid = false;
        break;
      }
      counts.emplace_back(block, *count);
    }
    if (valid) {
      // The record holds totals, so the old items must go first; otherwise handleAddItem would add
      // the counts on top of them.
      removeItems();
      for (const auto& [block, count] : counts) handleAddItem(block, count);
    }
  }

  if (const Json* a = present("achievements")) {
    if (!a->is_array()) {
      problems.add("\"achievements\" is no list");
    } else {
      // Achievements are only ever added here: one that is absent from the list stays completed.
      for (size_t i = 0; i < a->size() && i < MAX_RECORD_LIST; ++i)
        if (auto* ach = dynamic_cast<AchievementData*>(findAs("Achievement", (*a)[i]))) ach->setCompleted();
    }
  }

  if (Player) Player->updateDrones();
  // Applying a record cancels a pending request for a full one, including any raised by the steps
  // above, so the next getState(false) goes by the change marks alone.
  sendFullState = false;

  if (!problems.text.empty()) engine::Log::warn("Player state: parts of a record skipped: " + problems.text);
  if (!unknown.empty()) {
    std::string names;
    // Names at most twenty: 23 unknown names give twenty of them and "and 3 more".
    for (size_t i = 0; i < unknown.size() && i < 20; ++i) names += (i ? ", " : "") + unknown[i];
    if (unknown.size() > 20) names += ", and " + std::to_string(unknown.size() - 20) + " more";
    engine::Log::warn("Player state: names of no record skipped: " + names);
  }
}

}  // namespace game
