// Play script parser: any bytes give commands and errors, never a crash, and what it
// gives holds the parser's promises (commands by frame, frames and offsets in bounds,
// line numbers inside the text).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/app/PlayScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const game::PlayScript script = game::parsePlayScript(text);
  const int64_t lines = 1 + int64_t(std::count(text.begin(), text.end(), '\n'));
  int64_t lastFrame = 0;
  for (const game::ScriptCommand& c : script.commands) {
    if (c.frame < lastFrame || c.frame > game::kMaxScriptFrame) std::abort();
    if (c.line < 1 || c.line > lines) std::abort();
    if (!std::isfinite(c.offset.x) || !std::isfinite(c.offset.y)) std::abort();
    if (std::fabs(c.offset.x) > game::kMaxScriptOffset || std::fabs(c.offset.y) > game::kMaxScriptOffset) std::abort();
    lastFrame = c.frame;
  }
  for (const game::ScriptError& e : script.errors)
    if (e.line < 1 || e.line > lines || e.message.empty()) std::abort();
  return 0;
}
