/*
 * Turns the text of a play script into commands ordered by frame and a separate list of errors.
 * Each line loses its comment and is split into words; the second word picks a row of the verb
 * table, and that row's argument kind decides how the remaining words are read. A line that fails
 * yields a message instead of a command, and parsing goes on. Between calls nothing is kept but
 * the constant verb table.
 */
#include "game/app/PlayScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace game {

namespace {

constexpr size_t kMaxActionName = 64;
constexpr size_t kMaxQuoted = 40;

// A carriage return counts as a blank, so scripts with CRLF line ends parse the same. The line
// feed is absent because lines are already cut there.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The words are views into s, not copies, and parseLine computes an offset from them. No word is
// empty, so front() and back() may be called on each.
std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && isSpace(s[i])) ++i;
    size_t j = i;
    while (j < s.size() && !isSpace(s[j])) ++j;
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

// Script text goes into log lines: printable ASCII only, and not too much of it.
std::string quoted(std::string_view s) {
  std::string q = "'";
  for (size_t i = 0; i < s.size() && i < kMaxQuoted; ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    q += c >= 0x20 && c < 0x7f ? char(c) : '?';
  }
  if (s.size() > kMaxQuoted) q += "...";
  return q + "'";
}

// The whole word must be used up: "12x" stops at the x and fails, as do "-1" and anything above
// kMaxScriptFrame. On failure out keeps its value.
bool parseFrame(std::string_view s, int64_t& out) {
  int64_t n = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  if (ec != std::errc() || p != s.data() + s.size() || n < 0 || n > kMaxScriptFrame) return false;
  out = n;
  return true;
}

// from_chars also reads "inf" and "nan", and a NaN would pass the size comparison, hence the
// isfinite test. The range is checked before narrowing to float.
bool parseNumber(std::string_view s, float& out) {
  double v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v) || std::fabs(v) > kMaxScriptOffset)
    return false;
  out = float(v);
  return true;
}

bool isActionName(std::string_view s) {
  if (s.empty() || s.size() > kMaxActionName) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

const ScriptVerbInfo* findVerb(std::string_view name) {
  for (const ScriptVerbInfo& v : scriptVerbs())
    if (v.name == name) return &v;
  return nullptr;
}

// The command of one line without its comment; an empty message when it is good.
std::string parseLine(std::string_view line, ScriptCommand& cmd) {
  const std::vector<std::string_view> w = words(line);
  if (w.size() < 2) return "expected FRAME COMMAND, got " + quoted(line);
  // A failure here or later can leave cmd partly filled; parsePlayScript drops it whenever a
  // message comes back.
  if (!parseFrame(w[0], cmd.frame)) return "not a frame number: " + quoted(w[0]);
  const ScriptVerbInfo* verb = findVerb(w[1]);
  if (!verb) return "unknown command " + quoted(w[1]);
  cmd.verb = verb->verb;
  const std::string name(verb->name);
  switch (verb->argument) {
    case ScriptArgument::None:
      if (w.size() > 2) return name + " takes nothing, got " + quoted(w[2]);
      return "";
    case ScriptArgument::Action:
      if (w.size() < 3) return name + " needs an action";
      if (w.size() > 3) return name + " takes one action, got " + quoted(w[3]);
      if (!isActionName(w[2])) return "not an action name: " + quoted(w[2]);
      cmd.action = std::string(w[2]);
      return "";
    case ScriptArgument::Name: {
      if (w.size() < 3) return name + " needs the name of a control";
      if (w.size() > 3) return name + " takes one name, got " + quoted(w[3]);
      const std::string_view n = w[2];
      const bool ok = n.size() <= kMaxScriptText && std::all_of(n.begin(), n.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '/' ||
               c == '-' || c == '.' || c == '!' || c == '?';
      });
      if (!ok || n.front() == '/' || n.back() == '/') return "not a control name: " + quoted(n);
      cmd.text = std::string(n);
      return "";
    }
    case ScriptArgument::Text: {
      // Everything after the verb, blanks inside kept.
      const size_t at = size_t(w[1].data() - line.data()) + w[1].size();
      // w[1] lies inside line, so the pointer difference is its position. In "510 type my world"
      // the verb starts at 4 and is 4 long, so at is 8 and rest is " my world" until trimmed.
      std::string_view rest = line.substr(at);
      while (!rest.empty() && isSpace(rest.front())) rest.remove_prefix(1);
      while (!rest.empty() && isSpace(rest.back())) rest.remove_suffix(1);
      if (rest.empty()) return name + " needs a text";
      if (rest.size() > kMaxScriptText) return name + " text is longer than " + std::to_string(kMaxScriptText) + " bytes";
      for (char c : rest)
        if (static_cast<unsigned char>(c) < 0x20) return name + " text holds a control character";
      cmd.text = std::string(rest);
      return "";
    }
    case ScriptArgument::Offset:
    case ScriptArgument::OffsetAndName: {
      // "DX,DY", spaces around the comma allowed; then maybe a record name, which starts
      // with a letter where a number never does.
      size_t end = w.size();
      // With three words the last one is the offset itself, so a name is looked for from the
      // fourth word on.
      if (verb->argument == ScriptArgument::OffsetAndName && w.size() > 3) {
        const std::string_view last = w.back();
        const bool letter = (last.front() >= 'a' && last.front() <= 'z') || (last.front() >= 'A' && last.front() <= 'Z');
        if (letter && isActionName(last)) {
          cmd.text = std::string(last);
          end = w.size() - 1;
        }
      }
      std::string joined;
      // Gluing the words removes blanks around the comma. "310 nest 40 , 0 strider" has six words:
      // strider becomes the text, end is 5 and joined is "40,0". After aim, strider would stay in
      // joined and make the second number fail.
      for (size_t i = 2; i < end; ++i) joined += w[i];
      const size_t comma = joined.find(',');
      if (joined.empty() || comma == std::string::npos) return name + " needs DX,DY";
      const std::string_view all(joined);
      if (!parseNumber(all.substr(0, comma), cmd.offset.x) || !parseNumber(all.substr(comma + 1), cmd.offset.y))
        return name + " needs DX,DY in pixels, got " + quoted(joined);
      return "";
    }
  }
  return "unknown command " + quoted(w[1]);
}

}  // namespace

const std::vector<ScriptVerbInfo>& scriptVerbs() {
  static const std::vector<ScriptVerbInfo> verbs = {
      {"hold", ScriptVerb::Hold, ScriptArgument::Action},
      {"release", ScriptVerb::Release, ScriptArgument::Action},
      {"press", ScriptVerb::Press, ScriptArgument::Action},
      {"aim", ScriptVerb::Aim, ScriptArgument::Offset},
      {"blast", ScriptVerb::Blast, ScriptArgument::Offset},
      {"nest", ScriptVerb::Nest, ScriptArgument::OffsetAndName},
      {"save", ScriptVerb::Save, ScriptArgument::None},
      {"quit", ScriptVerb::Quit, ScriptArgument::None},
      {"click", ScriptVerb::Click, ScriptArgument::Name},
      {"type", ScriptVerb::Type, ScriptArgument::Text},
  };
  return verbs;
}

PlayScript parsePlayScript(std::string_view text) {
  PlayScript out;
  int lineNo = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // Blank and comment lines count too, so the number matches the one an editor shows.
    ++lineNo;
    start = end + 1;
    // The cut comes before the verb is known, so a text to type cannot hold a "#" either.
    if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    if (words(line).empty()) {
      if (end == text.size()) break;
      continue;
    }
    ScriptCommand cmd;
    cmd.line = lineNo;
    std::string error = parseLine(line, cmd);
    if (error.empty()) out.commands.push_back(std::move(cmd));
    else out.errors.push_back({lineNo, std::move(error)});
    if (end == text.size()) break;
  }
  // The script may list frames in any order. The sort must be stable: for "120 release RIGHT"
  // followed by "120 press JUMP" the release has to stay first.
  std::stable_sort(out.commands.begin(), out.commands.end(),
                   [](const ScriptCommand& a, const ScriptCommand& b) { return a.frame < b.frame; });
  return out;
}

}  // namespace game
