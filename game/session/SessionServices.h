#pragma once
// What the session core asks of the other subsystems (content, settings, input, world,
// window, saves), as hooks that App fills in SessionWiring.cpp. Tests fill only the hooks
// they need; an unset hook means "that subsystem is not there" and the caller skips it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Signal.h"
#include "game/session/SessionNetwork.h"

namespace game {

class Record;

struct SessionServices {
  // Content.
  std::function<Record*(std::string_view system, std::string_view name)> findData;
  std::function<std::vector<Record*>()> scenarios;  // the "Scenario" records in load order
  std::function<void(bool withDefaultPackage)> loadCollections;
  std::function<void(Record& scenario)> applyRules;
  std::function<void(Record& scenario, int64_t seed)> setupScenario;

  // World: the map generator's seed, when a generator exists.
  std::function<std::optional<int64_t>()> mapSeed;
  // The tile layers' saved world ({"chunks": {...}, "dataMap": {...}}), its hand-back (a
  // world state holding those two keys) and the reset for a seed and a layout record; set
  // by the tile layers while they are in the tree.
  std::function<engine::Json()> getChunks;
  // getChunks in two steps, for saves: the call copies the world (main thread) and gives
  // back the call that builds the same dictionary from that copy alone (any thread).
  std::function<std::function<engine::Json()>()> copyChunks;
  std::function<void(const engine::Json& world)> setChunks;
  std::function<void(int64_t seed, Record* layout)> initWorld;

  // Players, for the game state; set by the player subsystem. `playerStates` gives the
  // "players" part (id as text -> state): the stored states of players who are not
  // connected first (unless connectedOnly), then every player's current state.
  // `loadPlayers` gives each saved state to its player by the id rules, or keeps it.
  std::function<engine::Json(bool connectedOnly)> playerStates;
  std::function<void(const engine::Json& playerStates, bool createPlayers)> loadPlayers;
  // Trades' world changes ("tradeChanges": trade name -> state), to and from a save.
  std::function<engine::Json()> getTradeChanges;
  std::function<void(const engine::Json& changes)> setTradeChanges;

  // Settings: a settings-data field and a media-capture field by name (null when unknown);
  // the wiring re-emits the settings' change signal here.
  std::function<engine::Json(std::string_view name)> setting;
  std::function<engine::Json(std::string_view name)> mediaCapture;
  engine::Signal<const std::string&, const engine::Json&> onSettingChanged;
  std::function<void()> notifyAllSettings;

  // Input.
  std::function<bool(std::string_view action)> isActionJustPressed;
  std::function<float(std::string_view action)> actionStrength;
  std::function<bool()> textFieldHasFocus;

  // Platform.
  std::function<void(const std::string& title)> setWindowTitle;
  std::function<void(int x, int y)> setWindowPosition;
  std::function<bool(const std::string& pngPath)> captureScreen;
  std::string userDataDir;
  std::vector<std::string> args;  // the game's command line, engine options removed
  std::string executablePath = "/proc/self/exe";
  std::vector<std::string> childEngineArgs;  // engine options for started client processes ("--headless")

  // Saves (Persist): read a save, hand a game state to the writer (returns at once),
  // and whether a save is still being written or waits.
  std::function<std::optional<engine::Json>(const std::string& gameName)> loadSave;
  std::function<void(engine::Json gameState, const std::string& gameName)> writeSave;
  // As writeSave; `complete` runs on the writer before the state is written.
  std::function<void(engine::Json gameState, const std::string& gameName,
                     std::function<void(engine::Json& gameState)> complete)>
      writeSaveThen;
  std::function<bool()> isSaving;

  // Resets when a game is left.
  std::function<void()> resetDebug;
  std::function<void()> resetAudio;

  SessionNetwork* network = nullptr;  // the App's Multiplayer

  engine::Json settingOr(std::string_view name, engine::Json def) const {
    if (!setting) return def;
    engine::Json v = setting(name);
    return v.is_null() ? def : v;
  }
  engine::Json mediaCaptureOr(std::string_view name, engine::Json def) const {
    if (!mediaCapture) return def;
    engine::Json v = mediaCapture(name);
    return v.is_null() ? def : v;
  }
};

}  // namespace game
