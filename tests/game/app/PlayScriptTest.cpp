// Play scripts: the parser's table of lines, and the events the player makes of them.
#include "game/app/PlayScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/app/ScriptPlayer.h"

using game::parsePlayScript;
using game::ScriptVerb;

namespace {

// A command as one short text: "FRAME verb [action|dx,dy] @line".
std::string describe(const game::ScriptCommand& c) {
  std::string s = std::to_string(c.frame) + " ";
  switch (c.verb) {
    case ScriptVerb::Hold: s += "hold " + c.action; break;
    case ScriptVerb::Release: s += "release " + c.action; break;
    case ScriptVerb::Press: s += "press " + c.action; break;
    case ScriptVerb::Aim: {
      char buf[64];
      // %g drops trailing zeros and the decimal point of whole numbers, so 40 prints as "40" and
      // 1.5 as "1.5". The expected strings below rely on that.
      std::snprintf(buf, sizeof buf, "aim %g,%g", c.offset.x, c.offset.y);
      s += buf;
      break;
    }
    case ScriptVerb::Blast: {
      char buf[64];
      std::snprintf(buf, sizeof buf, "blast %g,%g", c.offset.x, c.offset.y);
      s += buf;
      break;
    }
    case ScriptVerb::Nest: {
      char buf[64];
      std::snprintf(buf, sizeof buf, "nest %g,%g", c.offset.x, c.offset.y);
      s += buf;
      // A nest without a creature adds nothing here, not even a space, so "nest 24,-8 @1" has one
      // space before the line number.
      if (!c.text.empty()) s += " " + c.text;
      break;
    }
    case ScriptVerb::Save: s += "save"; break;
    case ScriptVerb::Quit: s += "quit"; break;
    case ScriptVerb::Click: s += "click " + c.text; break;
    // The brackets make spaces at the ends of the text visible. "[my world]" proves that the
    // parser trimmed the two leading spaces and the gap before the comment.
    case ScriptVerb::Type: s += "type [" + c.text + "]"; break;
  }
  return s + " @" + std::to_string(c.line);
}

// Returns the commands in the order the parser left them and ignores its errors, which
// errorLinesOf reads from a second parse of the same text.
std::vector<std::string> commandsOf(const std::string& text) {
  std::vector<std::string> out;
  for (const auto& c : parsePlayScript(text).commands) out.push_back(describe(c));
  return out;
}

// Only the line numbers are kept, so a table row can say which lines fail without fixing the
// wording. The exact messages have a test of their own.
std::vector<int> errorLinesOf(const std::string& text) {
  std::vector<int> out;
  for (const auto& e : parsePlayScript(text).errors) out.push_back(e.line);
  return out;
}

}  // namespace

// Each row checks both lists, so a refused line must show up as an error and must yield no
// command. Lines count from 1 and include blank and comment lines: in the second row the hold
// comes after a comment and two blank lines and is therefore @4. The frame row also marks the
// range: 1000000000 is accepted, while 99999999999, -1 and 1.5 are refused.
TEST(PlayScriptParse, ReadsGoodLinesAndSkipsBadOnesByLineNumber) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> commands;
    // One entry for each refused line, in file order; empty when the whole text is good.
    std::vector<int> errorLines;
  } cases[] = {
      {"every verb", "0 hold RIGHT\n5 release RIGHT\n6 press JUMP\n7 aim 40,-16\n8 blast 0,24\n8 save\n9 quit\n",
       {"0 hold RIGHT @1", "5 release RIGHT @2", "6 press JUMP @3", "7 aim 40,-16 @4", "8 blast 0,24 @5", "8 save @6",
        "9 quit @7"},
       {}},
      {"blank lines, comments, CRLF, tabs and spaces",
       "# a script\n\n   \n\t3\thold  ui_accept   # trailing comment\r\n#0 quit\n4 aim 1.5 , -2\r\n",
       {"3 hold ui_accept @4", "4 aim 1.5,-2 @6"},
       {}},
      {"commands sort by frame, file order within a frame", "9 quit\n2 hold A\n2 release A\n1 press B",
       {"1 press B @4", "2 hold A @2", "2 release A @3", "9 quit @1"},
       {}},
      {"bad frames", "x hold A\n-1 hold A\n1.5 hold A\n99999999999 hold A\n1000000000 hold A\n", {"1000000000 hold A @5"},
       {1, 2, 3, 4}},
      {"bad commands", "1\n1 jump\n1 HOLD A\n1 quit now\n1 save game\n1 blast\n1 blast 1e9,0\n", {},
       {1, 2, 3, 4, 5, 6, 7}},
      {"bad actions", "1 hold\n1 hold A B\n1 press A-B\n1 release \xc3\xa9\n", {}, {1, 2, 3, 4}},
      {"bad offsets", "1 aim\n1 aim 3\n1 aim a,b\n1 aim 1,2,3\n1 aim inf,0\n1 aim 1e9,0\n1 aim ,4\n", {},
       {1, 2, 3, 4, 5, 6, 7}},
      {"menu verbs: a control's name or path, the rest of the line as text",
       "1 click NewGame\n2 click LoadGame/Back\n3 type  my world  # named\n4 type Grüße!\n",
       {"1 click NewGame @1", "2 click LoadGame/Back @2", "3 type [my world] @3", "4 type [Grüße!] @4"}, {}},
      {"a nest, maybe of a named creature", "1 nest 24,-8\n2 nest 24, -8 strider\n3 nest 0,0 cave_crawler\n",
       {"1 nest 24,-8 @1", "2 nest 24,-8 strider @2", "3 nest 0,0 cave_crawler @3"}, {}},
      {"bad nests", "1 nest strider\n1 nest 1,2 strider x\n1 nest 1,2 str-ider\n1 nest\n", {}, {1, 2, 3, 4}},
      {"bad menu verbs", "1 click\n1 click A B\n1 click /A\n1 click A/\n1 click a,b\n1 type\n1 type \x01x\n", {},
       {1, 2, 3, 4, 5, 6, 7}},
      {"a bad line leaves its neighbours", "1 hold A\n2 hod A\n3 release A", {"1 hold A @1", "3 release A @3"}, {2}},
      {"no final newline, empty text", "", {}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(commandsOf(c.text), c.commands) << c.what;
    EXPECT_EQ(errorLinesOf(c.text), c.errorLines) << c.what;
  }
}

TEST(PlayScriptParse, ErrorsSayWhatIsWrongInPrintableText) {
  // The last line carries two bytes outside printable ASCII, 0x01 and 0xff. The message must show
  // a question mark for each, so a damaged script can't put control bytes into the log.
  auto script = parsePlayScript("1 jump\n1 hold\n1 aim 3\nzz quit\n1 hold A\x01\xff\n");
  // Asserts rather than expects, because the checks below index the list and would read past its
  // end if an error were absent.
  ASSERT_EQ(script.errors.size(), 5u);
  EXPECT_EQ(script.errors[0].message, "unknown command 'jump'");
  EXPECT_EQ(script.errors[1].message, "hold needs an action");
  EXPECT_EQ(script.errors[2].message, "aim needs DX,DY");
  EXPECT_EQ(script.errors[3].message, "not a frame number: 'zz'");
  // The backslash breaks up the sequence of two question marks and a quote, which is a trigraph
  // for '^' where trigraphs are enabled. The string itself is A followed by two question marks.
  EXPECT_EQ(script.errors[4].message, "not an action name: 'A?\?'");
}

namespace {

// The player's events as text, frame by frame.
struct Played {
  // Holds the events of the latest frame only, since frame() clears it before it runs the player.
  std::vector<std::string> events;
  bool quit = false;
  // Tests may move this between frames. The pointer hook reads it at each call, so an aim follows
  // the new position.
  engine::Vec2 player{100, 50};
  std::unique_ptr<game::ScriptPlayer> player_;

  // Builds a ScriptPlayer whose hooks write into this object. They capture this, so a Played must
  // stay where it was constructed.
  explicit Played(const std::string& text) {
    game::ScriptPlayer::Hooks h;
    // Every action except NOPE is known, which lets a test use that one name to reach the
    // unknown-action path.
    h.hasAction = [](std::string_view a) { return a != "NOPE"; };
    // A press is recorded as "+NAME", a release as "-NAME" and a mouse motion by its position.
    // Other event types leave no trace in the list.
    h.inject = [this](const engine::InputEvent& e) {
      if (e.type == engine::InputEventType::Action)
        events.push_back(std::string(e.pressed ? "+" : "-") + e.action);
      else if (e.type == engine::InputEventType::MouseMotion)
        events.push_back("pointer " + std::to_string(int(e.position.x)) + "," + std::to_string(int(e.position.y)));
    };
    // With the starting position {100, 50}, the offset 40,-16 gives the pointer position 140,34.
    h.pointerFor = [this](engine::Vec2 offset) { return player + offset; };
    h.quit = [this] { quit = true; };
    h.blast = [this](engine::Vec2 o) {
      events.push_back("blast " + std::to_string(int(o.x)) + "," + std::to_string(int(o.y)));
    };
    h.save = [this] { events.push_back("save"); };
    h.click = [this](const std::string& n) {
      events.push_back("click " + n);
      // The click is recorded first and then reported as failed for "Missing", so a test sees both
      // the attempt and the player's reaction to it.
      return n != "Missing";
    };
    h.type = [this](const std::string& t) { events.push_back("type " + t); };
    // The name given here is the one that log lines carry, as in "test.txt:3". Parse errors and
    // unknown actions are logged during this construction, before any frame is played.
    player_ = std::make_unique<game::ScriptPlayer>(parsePlayScript(text), "test.txt", std::move(h));
  }
  // Plays one frame and returns just its events. physicsRan tells the player whether a physics
  // step has run since the frame before, which decides if a pending press may be released.
  std::vector<std::string> frame(int64_t n, bool physicsRan = true) {
    events.clear();
    player_->beforeFrame(n, physicsRan);
    return events;
  }
};

using Events = std::vector<std::string>;

}  // namespace

// The two presses of frame 2 are let go at the start of frame 3, in the order they were made,
// without a release line in the script. RIGHT stays down through frame 3 because a hold ends only
// with its own release.
TEST(ScriptPlayer, HoldsUntilReleasedAndPressesForOneFrame) {
  Played p("0 hold RIGHT\n2 press JUMP\n2 press UP\n4 release RIGHT\n");
  EXPECT_EQ(p.frame(0), Events{"+RIGHT"});
  EXPECT_EQ(p.frame(1), Events{});
  EXPECT_EQ(p.frame(2), (Events{"+JUMP", "+UP"}));
  EXPECT_EQ(p.frame(3), (Events{"-JUMP", "-UP"}));
  EXPECT_EQ(p.frame(4), Events{"-RIGHT"});
  EXPECT_TRUE(p.player_->finished());
}

TEST(ScriptPlayer, BlastAndSaveCallTheirHooksInTheirFrame) {
  // Two commands share frame 1 and must reach their hooks in file order. Frame 3 plays the last
  // command, after which the script counts as finished.
  Played p("1 blast 0,24\n1 save\n2 hold A\n3 save\n");
  EXPECT_EQ(p.frame(0), Events{});
  EXPECT_EQ(p.frame(1), (Events{"blast 0,24", "save"}));
  EXPECT_EQ(p.frame(2), Events{"+A"});
  EXPECT_EQ(p.frame(3), Events{"save"});
  EXPECT_TRUE(p.player_->finished());
}

TEST(ScriptPlayer, ClickAndTypeCallTheirHooksAndAMissingControlIsLogged) {
  engine::LogCapture log;
  Played p("1 click Start\n1 type hello there\n2 click Missing\n");
  EXPECT_EQ(p.frame(1), (Events{"click Start", "type hello there"}));
  // Checked before the second click, so the later message can only come from the missing control
  // and not from Start.
  EXPECT_FALSE(log.contains("no shown control"));
  EXPECT_EQ(p.frame(2), Events{"click Missing"});
  EXPECT_TRUE(log.contains("test.txt:3: no shown control 'Missing'"));
}

TEST(ScriptPlayer, APressOutlastsFramesThatRanNoPhysicsStep) {
  Played p("0 press JUMP\n1 hold RIGHT\n");
  EXPECT_EQ(p.frame(0), Events{"+JUMP"});
  // Frame 0 was too short for a physics step: the press stays for frame 1.
  EXPECT_EQ(p.frame(1, false), Events{"+RIGHT"});
  // The flag is true now, so the game has had a step in which to see JUMP, and the release may go
  // out. Released in frame 1, a short press could pass without game code ever reading it.
  EXPECT_EQ(p.frame(2, true), Events{"-JUMP"});
}

TEST(ScriptPlayer, AimFollowsThePlayerAndMovesThePointerOnlyWhenItChanges) {
  Played p("1 aim 40,-16\n");
  EXPECT_EQ(p.frame(0), Events{});
  EXPECT_EQ(p.frame(1), Events{"pointer 140,34"});
  // Neither the player nor the offset changed, so the same position isn't sent again.
  EXPECT_EQ(p.frame(2), Events{});
  p.player = {110, 50};
  // The player moved 10 to the right, so the pointer goes from 140 to 150 with no new script line.
  EXPECT_EQ(p.frame(3), Events{"pointer 150,34"});
}

TEST(ScriptPlayer, QuitStopsTheScriptAndUnknownActionsAreLoggedAndDropped) {
  // The capture has to exist before the Played, because both messages are logged while the player
  // is being constructed.
  engine::LogCapture log;
  Played p("0 hold NOPE\n1 hold A\n2 quit\n3 hold B\nbad\n");
  EXPECT_TRUE(log.contains("Script test.txt:1: unknown action 'NOPE'; line skipped"));
  EXPECT_TRUE(log.contains("Script test.txt:5: expected FRAME COMMAND, got 'bad'; line skipped"));
  EXPECT_EQ(p.frame(0), Events{});
  EXPECT_EQ(p.frame(1), Events{"+A"});
  EXPECT_FALSE(p.quit);
  // The quit sends no release for the held A. Its hook has been called, and "3 hold B" is dropped,
  // so the script is finished although a later line remains.
  EXPECT_EQ(p.frame(2), Events{});
  EXPECT_TRUE(p.quit);
  EXPECT_TRUE(p.player_->finished());
  EXPECT_EQ(p.frame(3), Events{});
}
