#pragma once
// A play script: input for a headless run, one command a line as "FRAME COMMAND".
//
//   # walk right for two seconds, then jump once
//   0    hold RIGHT
//   120  release RIGHT
//   120  press JUMP        (held for one frame)
//   130  aim 40,-16        (pointer 40 px right of and 16 px above the local player)
//   300  blast 0,24        (breaks the tiles 24 px below the local player)
//   310  nest 40,0         (opens a creature nest 40 px right of the local player)
//   320  nest 40,0 strider (a nest of that creature)
//   400  save              (saves the game under its name)
//   500  click NewGame     (presses the shown button of that name; "LoadGame/Back" names
//                          an ancestor too)
//   510  type my world     (types the text into the focused field)
//   600  quit
//
// FRAME counts the frames already run when the command takes effect: frame 0 is before
// the first frame, and a quit at frame 30 ends the run after 30 frames. Commands of one
// frame run in the order of the file. Blank lines and "#" comments are allowed.
//
// Parsing is a pure function of the text: a bad line becomes an error with its line
// number and is skipped, the rest of the script stands. Whether an action exists is the
// input map's business and is checked where the script is played.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace game {

enum class ScriptVerb { Hold, Release, Press, Aim, Blast, Nest, Save, Quit, Click, Type };

// What a verb takes after its name.
enum class ScriptArgument { None, Action, Offset, OffsetAndName, Name, Text };

struct ScriptVerbInfo {
  std::string_view name;
  ScriptVerb verb;
  ScriptArgument argument;
};

// Every verb the parser knows; a new command is one row here and one case where the
// script is played.
const std::vector<ScriptVerbInfo>& scriptVerbs();

struct ScriptCommand {
  int64_t frame = 0;
  ScriptVerb verb = ScriptVerb::Quit;
  std::string action;   // Hold, Release, Press
  engine::Vec2 offset;  // Aim, Blast, Nest
  std::string text;     // Click (a control's name or path), Type (the rest of the line), Nest (a creature or empty)
  int line = 0;
};

struct ScriptError {
  int line = 0;
  std::string message;
};

struct PlayScript {
  std::vector<ScriptCommand> commands;  // by frame, file order within a frame
  std::vector<ScriptError> errors;
};

// Bounds on what a script may ask for: far beyond any run, small enough that frame
// arithmetic and pixel offsets stay exact.
constexpr int64_t kMaxScriptFrame = 1'000'000'000;
constexpr float kMaxScriptOffset = 100'000.0f;
// A larger file is refused unread: no run needs one, and it would all sit in memory.
constexpr uint64_t kMaxScriptBytes = 16u << 20;
constexpr size_t kMaxScriptText = 1024;

PlayScript parsePlayScript(std::string_view text);

}  // namespace game
