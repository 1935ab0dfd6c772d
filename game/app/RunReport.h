#pragma once
// The run report: a JSON dictionary written at exit, made of named sections. Each section
// is a callable that gives its value when the report is built, so later code adds what it
// wants to show with one addSection call and nothing else changes.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Math.h"

namespace game {

class App;

class RunReport {
 public:
  using Section = std::function<engine::Json()>;

  // A key added again replaces the earlier section in its place.
  void addSection(const std::string& key, Section section);
  bool hasSection(const std::string& key) const;
  // The sections in the order they were added.
  engine::Json build() const;
  // Built and written atomically; false (with a log line) when it could not be written.
  bool write(const std::string& path) const;

 private:
  std::vector<std::pair<std::string, Section>> m_sections;
};

// Main-thread frame times, in milliseconds.
class FrameTimes {
 public:
  void add(double ms) { m_ms.push_back(ms); }
  size_t count() const { return m_ms.size(); }
  // Nearest rank: the smallest time that `fraction` of the frames do not exceed; 0 when
  // no frame ran.
  double percentile(double fraction) const;

 private:
  std::vector<double> m_ms;
};

// One player as the report shows it.
struct PlayerSnapshot {
  int64_t id = 0;
  engine::Vec2 position;  // pixels
  engine::Vec2 velocity;  // pixels a second
  bool alive = true;
  std::string mode;
  engine::Json items = engine::Json::object();
  engine::Json stats = engine::Json::object();
};
engine::Json toJson(const PlayerSnapshot& p);

// One machine as the report shows it ("machines").
struct MachineSnapshot {
  std::string name;
  engine::Vec2 position;  // pixels
  std::string state;      // "broken", "crafting", "finished" or "idle"
  std::vector<std::string> modules;  // per slot the fitted module's key, "" when empty
  double duration = 0;               // seconds per unit of the current trade with its modules; 0: instant
};
engine::Json toJson(const MachineSnapshot& m);

// The sections every run report has: "scene", "frames", "players" (from `players`),
// "world", "entities", "frame_ms" (from `frameTimes`, which must outlive the report) and
// "hud" (the shown panels and the centre panel's texts; null outside a game).
void addStandardSections(RunReport& report, App& app, std::function<std::vector<PlayerSnapshot>()> players,
                         const FrameTimes& frameTimes);

}  // namespace game
