#pragma once
// The content database loaded the way the game loads it, for the programs that read
// content without the App: the tools, the tests and the benchmarks. It never writes the
// dependency file; the App builds its own Collections with the engine's hooks.
#include "game/content/Collections.h"
#include "game/content/ContentPaths.h"
#include "game/content/TileSets.h"
#include "game/content/WorkshopSource.h"
#include "game/packages/PackageManager.h"

namespace game {

class LoadedContent {
 public:
  struct Options {
    // Builds the tile sets (pictures of every block) with each load.
    bool tileSets = true;
    // Keeps the load's log lines off the terminal (the log still takes them).
    bool quiet = false;
  };

  explicit LoadedContent(const ContentPaths& paths) : LoadedContent(paths, Options{}) {}
  LoadedContent(const ContentPaths& paths, Options options);
  LoadedContent(const LoadedContent&) = delete;
  LoadedContent& operator=(const LoadedContent&) = delete;

  // Loads every enabled package (and the default data when asked) and runs the end of the
  // load's frame, so the content is complete when it returns.
  void load(bool includeDefaultData = false);

  WorkshopSource workshop;  // no Steam client: no Workshop items
  PackageManager packages;
  Collections collections;
  TileSets sets;

 private:
  Options m_options;
};

}  // namespace game
