#pragma once
// Saved games: one file per game, "<name>.save2" in the "savegame" folder of the user
// data folder, holding the game state (see GameRoot) as one line of JSON.
//
// Writing runs on one writer thread, reused for every save. The state is moved in, so the
// writer shares nothing with the running game; it stamps "savedOn", turns the state into
// text and writes it through writeAtomic, so a crash, a kill or a full disk leaves the old
// save or the new one, never a torn one. One save is written at a time. A save asked for
// meanwhile waits, and a newer request for the same file replaces an older waiting one:
// the leaving and quitting saves are never dropped. Results come back on the main thread
// in `update` (the end of the frame) through onSaveFinished; a failed write is an error
// line and `ok == false` there, never counted as done.
//
// A save file is outside input: `decodeSave` refuses what is not a game state of the
// expected shape and bounds, naming the file in the log line.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Signal.h"

namespace game {

// Bounds on what a save file may make the game read or allocate. A world of 5,000
// changed chunks is a few megabytes and a few hundred thousand values; these leave room
// for far larger ones. Tests make them small.
struct SaveLimits {
  size_t bytes = size_t(256) << 20;
  size_t values = 20'000'000;  // every value and container of the document
  size_t depth = 128;
  size_t chunks = 1'000'000;
  size_t names = 1'000'000;  // each list of "dataMap"
};

class Persist {
 public:
  static constexpr std::string_view SAVE_EXTENSION = ".save2";
  using Limits = SaveLimits;
  // Leaves room under the usual 255-byte file name limit for the ending and the
  // temporary file's decoration.
  static constexpr size_t MAX_NAME_LENGTH = 200;

  struct Options {
    std::string userDataDir;  // the folder is "savegame" in it
    // Unix seconds for "savedOn"; unset: the system clock. Called on the writer thread.
    std::function<int64_t()> unixNow;
    // Runs on the writer thread before each write (tests hold the writer with it).
    std::function<void(const std::string& gameName)> beforeWrite;
    Limits limits{};
  };

  struct SavedGame {
    std::string name;  // the file name without ".save2"
    int64_t time = 0;  // modification time, Unix seconds
  };

  struct SaveResult {
    std::string gameName;  // as cleaned for the file name
    std::string path;
    bool ok = false;
    double seconds = 0;  // on the writer: text, file and sync
  };

  explicit Persist(Options options);
  // Writes every save still waiting, then ends the writer.
  ~Persist();
  Persist(const Persist&) = delete;
  Persist& operator=(const Persist&) = delete;

  const std::string SAVE_GAME_FOLDER;

  // Returns at once; the state is written on the writer thread. `complete`, when given,
  // runs there first and may finish the state (from copies it owns: it shares nothing
  // with the running game).
  void saveGame(engine::Json gameState, const std::string& gameName,
                std::function<void(engine::Json& gameState)> complete = {});
  // The parsed game state, or nullopt (with a log line) for a missing or refused file.
  std::optional<engine::Json> loadGame(const std::string& gameName) const;
  // True when the save is gone (also when there was none).
  bool deleteSave(const std::string& gameName);
  // Every "*.save2" file of the folder, in the folder's (sorted) order.
  std::vector<SavedGame> getSavedGames() const;

  // A save is being written, waits, or has a result not yet reported by `update`.
  bool isSaving() const;
  // End of frame, main thread: reports finished saves.
  void update();
  // Blocks until nothing waits or is being written (results stay for `update`).
  void waitUntilIdle();

  engine::Signal<const SaveResult&> onSaveFinished;

  // Blanks become "_", only ASCII letters, digits and "!.?_-" stay, leading dots go (no
  // hidden files, none that look like a temporary file), at most MAX_NAME_LENGTH bytes;
  // `fallback` when nothing is left. Names from a host pass here like any other. The one
  // cleaner of game names: the menus use it too (GameInstance::cleanGameName).
  static std::string cleanName(std::string_view gameName, std::string_view fallback = "new_game");
  // The file of that game, or empty when the folder cannot hold it.
  std::string savePath(std::string_view gameName) const;
  // Text of a save file to a game state; nullopt with a log line naming `source` when the
  // text is no game state or breaks a bound.
  static std::optional<engine::Json> decodeSave(std::string_view text, std::string_view source,
                                                const Limits& limits = {});

 private:
  struct Job {
    engine::Json state;
    std::string gameName;
    std::string path;
    std::function<void(engine::Json&)> complete;
  };

  void writerLoop();
  SaveResult write(Job& job);
  void removeStaleTempFiles() const;

  Options m_options;
  mutable std::mutex m_mutex;
  std::condition_variable m_wake;  // the writer: a job waits, or stop
  std::condition_variable m_idle;  // waitUntilIdle: a write ended
  std::deque<Job> m_waiting;       // at most one per path, in request order
  std::vector<SaveResult> m_done;  // finished, not yet reported
  bool m_writing = false;
  bool m_stop = false;
  std::thread m_thread;
};

}  // namespace game
