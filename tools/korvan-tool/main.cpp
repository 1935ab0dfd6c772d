// korvan-tool: small developer commands in one program. A command is a function in its
// own file here; add its declaration and one row to the table below.
#include <cstdio>
#include <cstring>
#include <string_view>

// --- command functions (argv[0] is the command name) ---
static int cmdHelp(int argc, char** argv);
// extern int cmdExample(int argc, char** argv);
int cmdContentDump(int argc, char** argv);
int cmdFind(int argc, char** argv);
int cmdTilesetPng(int argc, char** argv);
int cmdBlocksPng(int argc, char** argv);
int cmdUiDemo(int argc, char** argv);
int cmdChunkHash(int argc, char** argv);
int cmdWorldPng(int argc, char** argv);

namespace {

struct Command {
  const char* name;
  const char* help;
  int (*run)(int argc, char** argv);
};

const Command kCommands[] = {
    {"help", "list the commands", cmdHelp},
    // {"example", "one line of help", cmdExample},
    {"content-dump", "record count of every system, in system-list order", cmdContentDump},
    {"find", "SYSTEM NAME: the record's stored fields as JSON", cmdFind},
    {"tileset-png", "FILE: the padded tile texture map as a picture", cmdTilesetPng},
    {"blocks-png", "FILE: every block stamped as a patch in all eight alignments", cmdBlocksPng},
    {"ui-demo", "FILE: one headless screen of the UI kit as a PNG", cmdUiDemo},
    {"chunk-hash", "--seed S --scenario NAME --from X,Y --to X,Y --threads N: hash of the chunks", cmdChunkHash},
    {"world-png", "--seed S --scenario NAME --from X,Y --to X,Y [--scale N] [--biomes] FILE: a map of the generated blocks", cmdWorldPng},
};

void usage(FILE* out) {
  std::fprintf(out, "usage: korvan-tool COMMAND [ARGS]\n\ncommands:\n");
  for (const Command& c : kCommands) std::fprintf(out, "  %-18s %s\n", c.name, c.help);
}

}  // namespace

static int cmdHelp(int, char**) {
  usage(stdout);
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    usage(stderr);
    return 1;
  }
  std::string_view name = argv[1];
  if (name == "--help" || name == "-h") {
    usage(stdout);
    return 0;
  }
  for (const Command& c : kCommands)
    if (name == c.name) return c.run(argc - 1, argv + 1);
  std::fprintf(stderr, "korvan-tool: unknown command '%s'\n", argv[1]);
  usage(stderr);
  return 1;
}
