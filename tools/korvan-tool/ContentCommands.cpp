// Content commands: load the content the way the game does and report on it.
//   content-dump [--res DIR] [--user DIR] [--mods DIR] [--editor] [--verbose]
//   find SYSTEM NAME [same options]
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "game/content/Collections.h"
#include "game/content/LoadedContent.h"

namespace {

// What both commands read from their arguments. `ok` turns false on a bad option and stays so; the
// commands must test it before loading anything.
struct ContentOptions {
  game::ContentPaths paths;
  bool editor = false;
  bool verbose = false;
  std::vector<std::string> positional;
  bool ok = true;
};

// Fills in the default folders first, so an option replaces just its own folder and the last
// repeat wins. Errors are printed but do not end the loop, so one run reports all the bad options.
// Counting the positionals is left to the commands, since each expects a different number.
ContentOptions parseOptions(int argc, char** argv) {
  namespace files = engine::files;
  ContentOptions o;
  o.paths.resDir = files::resDir();
  o.paths.userDataDir = files::defaultUserDataDir();
  o.paths.modsDir = files::join(files::defaultDownloadsDir(), "Korvanshade");
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Captures `i` by reference: taking the folder also moves the loop past it, so it isn't read
    // again as a positional.
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "korvan-tool: %s needs a folder\n", a.c_str());
        o.ok = false;
        return;
      }
      into = argv[++i];
    };
    if (a == "--res") value(o.paths.resDir);
    else if (a == "--user") value(o.paths.userDataDir);
    else if (a == "--mods") value(o.paths.modsDir);
    else if (a == "--editor") o.editor = true;
    else if (a == "--verbose") o.verbose = true;
    else if (a.rfind("--", 0) == 0) {
      std::fprintf(stderr, "korvan-tool: unknown option '%s'\n", a.c_str());
      o.ok = false;
    } else {
      o.positional.push_back(a);
    }
  }
  return o;
}

// The content as the game loads it; the load's log reaches the terminal with --verbose.
struct ToolContent : game::LoadedContent {
  // Loads while constructing, so the collections can be queried as soon as the object exists. Tile
  // sets are left out because these commands only read records.
  explicit ToolContent(const ContentOptions& o) : LoadedContent(o.paths, {.tileSets = false, .quiet = !o.verbose}) {
    load(o.editor);
  }
};

}  // namespace

// Prints one line per record type, its name and record count, to stdout; complaints go to stderr,
// so the list can be piped. Returns 2 for bad arguments, 1 when no record types were found and 0
// otherwise.
int cmdContentDump(int argc, char** argv) {
  ContentOptions o = parseOptions(argc, argv);
  if (!o.ok || !o.positional.empty()) {
    std::fprintf(stderr, "usage: korvan-tool content-dump [--res DIR] [--user DIR] [--mods DIR] [--editor] [--verbose]\n");
    return 2;
  }
  ToolContent content(o);
  // Tests for missing types, not missing records: a type without records still prints with a count
  // of 0.
  if (content.collections.systems().empty()) {
    std::fprintf(stderr, "korvan-tool: no record-type list under %s\n", o.paths.resDir.c_str());
    return 1;
  }
  for (const auto& sys : content.collections.systems())
    std::printf("%s %zu\n", sys->name.c_str(), sys->collection.size());
  return 0;
}

// Options may stand before, between or after the two names, as in `find --editor SYSTEM NAME`,
// because parseOptions gathers positionals separately. Exit codes match cmdContentDump, with 1
// meaning no such record.
int cmdFind(int argc, char** argv) {
  ContentOptions o = parseOptions(argc, argv);
  if (!o.ok || o.positional.size() != 2) {
    std::fprintf(stderr, "usage: korvan-tool find SYSTEM NAME [--res DIR] [--user DIR] [--mods DIR] [--editor]\n");
    return 2;
  }
  ToolContent content(o);
  game::Record* r = content.collections.findData(o.positional[0], o.positional[1]);
  if (!r) {
    std::fprintf(stderr, "korvan-tool: no %s record named '%s'\n", o.positional[0].c_str(), o.positional[1].c_str());
    return 1;
  }
  std::printf("%s\n", engine::json::dump(r->writeFields(), 2).c_str());
  return 0;
}
