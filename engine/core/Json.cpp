#include "engine/core/Json.h"

#include <vector>

#include "engine/core/Log.h"

namespace engine::json {

namespace {

// "at line L, column C" of a byte offset, for messages about a file.
std::string where(std::string_view text, size_t at) {
  at = std::min(at, text.size());
  size_t line = 1, column = 1;
  for (size_t i = 0; i < at; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "at line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Offset of the first list or dictionary opened deeper than `limit`, if any. Brackets
// inside strings do not count. Up to the first error the parser sees the same nesting,
// so nothing deeper than `limit` is ever built.
std::optional<size_t> tooDeepAt(std::string_view text, size_t limit) {
  size_t depth = 0;
  bool inString = false, escaped = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return i;
    } else if (c == ']' || c == '}') {
      if (depth > 0) --depth;
    }
  }
  return std::nullopt;
}

// The number the library names in its overflow message, shortened.
std::string overflowToken(const std::string& what) {
  const size_t open = what.find('\'');
  const size_t close = open == std::string::npos ? std::string::npos : what.find('\'', open + 1);
  if (close == std::string::npos) return {};
  std::string token = what.substr(open + 1, close - open - 1);
  if (token.size() > 24) token = token.substr(0, 24) + "...";
  return token;
}

}  // namespace

std::optional<Json> parse(std::string_view text, std::string* problem) {
  auto fail = [problem](std::string what) -> std::optional<Json> {
    if (problem) *problem = std::move(what);
    return std::nullopt;
  };
  if (auto at = tooDeepAt(text, kMaxDepth))
    return fail("nested deeper than " + std::to_string(kMaxDepth) + " levels " + where(text, *at));
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    const size_t at = e.byte > 0 ? e.byte - 1 : 0;
    if (std::string_view(e.what()).find("UTF-8") != std::string_view::npos)
      return fail("not valid UTF-8 " + where(text, at));
    if (at >= text.size())
      return fail(text.find_first_not_of(" \t\r\n") == std::string_view::npos ? "empty" : "cut short");
    return fail("not valid JSON " + where(text, at));
  } catch (const Json::out_of_range& e) {
    // The library refuses numbers beyond a double (1e400) this way.
    std::string token = overflowToken(e.what());
    return fail("a number out of range" + (token.empty() ? std::string() : " (" + token + ")"));
  } catch (const Json::exception&) {
    return fail("not valid JSON");
  }
}

bool withinDepth(const Json& j, size_t limit) {
  std::vector<std::pair<const Json*, size_t>> stack{{&j, 0}};
  while (!stack.empty()) {
    auto [v, depth] = stack.back();
    stack.pop_back();
    if (!v->is_structured()) continue;
    if (depth + 1 > limit) return false;
    for (const Json& e : *v) stack.emplace_back(&e, depth + 1);
  }
  return true;
}

std::string dump(const Json& j, int indent) {
  // Only code can build such a value (parse refuses it); writing it would overflow the stack.
  if (!withinDepth(j)) {
    Log::warn("Not writing a value nested deeper than " + std::to_string(kMaxDepth) + " levels");
    return "null";
  }
  return j.dump(indent, ' ', false, Json::error_handler_t::replace);
}

}  // namespace engine::json
