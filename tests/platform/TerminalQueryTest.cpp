#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/terminal/TerminalQuery.h"

namespace gq::platform {
namespace {

const ModeSwitch kKitty{"\033[>5u", "\033[<u"};
const ModeSwitch kXterm{"\033[>4;2m", "\033[>4m"};
const ModeSwitch kNone{};

// Each question once, the attributes restored after the colour set and the
// character overwritten after the position asked; the device attributes last.
TEST(TerminalQuery, TheRequestEndsWithTheDeviceAttributes) {
  const std::string asked = "\033P$q q\033\\\033[38;2;1;2;3m\033P$qm\033\\\033(B\033[m\033P+q524742\033\\\033]12;?\033\\";
  EXPECT_EQ(TerminalQuery(false, {}, "\033(B\033[m").request(), "\033[?u" + asked + "\033[c");
  EXPECT_EQ(TerminalQuery(true, "\033[2;1H", "\033(B\033[m").request(),
            "\033[?u\033[>0q" + asked + "\033[2;1H\xC3\xA9\033[6n\033[2;1H  \033[c");
  EXPECT_EQ(TerminalQuery(false, "\033[2;1H", "\033[m", false).request(),
            "\033[?u\033]12;?\033\\\033[2;1H\xC3\xA9\033[6n\033[2;1H  \033[c")
      << "no device control string under screen";
}

// The replies as the terminal sends them, after ESC and the introducer.
using Replies = std::vector<std::pair<char32_t, std::string>>;

TEST(TerminalQuery, TheRepliesDecideWhatIsSwitchedOn) {
  struct Case {
    const char* terminal;
    bool askVersion;
    Replies replies;
    bool answered;
    ModeSwitch modes;
  };
  const Case cases[] = {
      {"kitty", false, {{'[', "?0u"}, {'[', "?62;22c"}}, true, kKitty},
      {"kitty with flags already set", false, {{'[', "?31u"}, {'[', "?62c"}}, true, kKitty},
      {"kitty, asked its version", true, {{'[', "?0u"}, {'P', ">|kitty(0.35.2)\033\\"}, {'[', "?62c"}}, true, kKitty},
      {"no kitty protocol", false, {{'[', "?62;22c"}}, true, kNone},
      {"the Linux console", false, {{'[', "?6c"}}, true, kNone},
      {"xterm", true, {{'P', ">|XTerm(390)\033\\"}, {'[', "?64;1;2;6;9;15;16;17;18;21;22;28c"}}, true, kXterm},
      {"xterm ending the version with BEL", true, {{'P', ">|XTerm(379)\a"}, {'[', "?64c"}}, true, kXterm},
      {"another terminal naming itself", true, {{'P', ">|WezTerm 20240203\033\\"}, {'[', "?65c"}}, true, kNone},
      {"no reply yet", true, {}, false, kNone},
      {"the kitty flags and no attributes yet", false, {{'[', "?0u"}}, false, kKitty},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.terminal);
    TerminalQuery query(c.askVersion);
    for (const auto& [introducer, body] : c.replies) EXPECT_TRUE(query.take(introducer, body)) << body;
    EXPECT_EQ(query.answered(), c.answered);
    EXPECT_EQ(query.keyboardModes(), c.modes);
  }
}

// Keys and other sequences are left to the key decoding; once the attributes
// came, nothing more belongs to the answer.
TEST(TerminalQuery, WhatIsNoReplyIsNotTaken) {
  struct Other {
    bool askVersion;
    char32_t introducer;
    std::string body;
  };
  const Other others[] = {
      {true, '[', "27u"},           {true, '[', "1;5D"},          {true, '[', "?u"},
      {true, '[', "?c"},            {true, '[', "?1;2$y"},        {true, '[', ">41;390;0c"},
      {true, 'P', "1$r5\033\\"},   {true, ']', "11;rgb:0000/0000/0000\a"},
      {true, 'P', "1+r5463\033\\"}, {true, '[', "2;2R"},  // no probe asked for: no position taken
      {true, ']', "12;rgb:00/00\033[31m\a"},  // a colour is only a colour's characters
      {false, 'P', ">|XTerm(390)\033\\"},  // a version not asked for
  };
  for (const Other& o : others) {
    SCOPED_TRACE(o.body);
    TerminalQuery query(o.askVersion);
    EXPECT_FALSE(query.take(o.introducer, o.body));
    EXPECT_FALSE(query.answered());
    EXPECT_EQ(query.keyboardModes(), kNone);
  }
  TerminalQuery query(false);
  ASSERT_TRUE(query.take('[', "?62c"));
  EXPECT_FALSE(query.take('[', "?0u"));  // too late: it would have come before
  EXPECT_EQ(query.keyboardModes(), kNone);
}

// What the terminal showed of its colours, its UTF-8 and its cursor style, in
// any order around keys, a refusal answering the first status request open.
TEST(TerminalQuery, TheRepliesShowColoursUtf8AndTheCursorStyle) {
  struct Case {
    const char* terminal;
    Replies replies;
    std::optional<ColourMode> colours;
    std::optional<bool> utf8;
    std::optional<int> style;
    std::optional<std::string> cursorColour = std::nullopt;
  };
  const Case cases[] = {
      {"libvterm", {{'P', "1$r1 q\033\\"}, {'P', "1$r38:2:1:2:3m\033\\"}, {'[', "2;2R"}, {'[', "?1;2c"}},
       ColourMode::Direct, true, 1},
      {"xterm", {{'P', "1$r2 q\033\\"}, {'P', "1$r0;38:2::1:2:3m\033\\"}, {'P', "1+r524742=382F382F38\033\\"},
                 {']', "12;rgb:0000/0000/0000\033\\"}, {'[', "2;2R"}, {'[', "?64;1;2c"}},
       ColourMode::Direct, true, 2, "rgb:0000/0000/0000"},
      {"st", {{']', "12;rgb:cccc/cccc/cccc\a"}, {'[', "2;2R"}, {'[', "?6c"}}, std::nullopt, true, std::nullopt,
       "rgb:cccc/cccc/cccc"},
      {"256 colours, not UTF-8", {{'P', "1$r0;38;5;16m\033\\"}, {'P', "0+r524742\033\\"}, {'[', "2;3R"}, {'[', "?62c"}},
       ColourMode::Xterm256, false, std::nullopt},
      {"RGB by XTGETTCAP alone", {{'P', "0$r\033\\"}, {'P', "0$r\033\\"}, {'P', "1+r524742\033\\"}, {'[', "?62c"}},
       ColourMode::Direct, std::nullopt, std::nullopt},
      {"the style refused, the colour shown", {{'P', "0$r\033\\"}, {'P', "1$r38;2;1;2;3m\033\\"}, {'[', "?62c"}},
       ColourMode::Direct, std::nullopt, std::nullopt},
      {"the attributes alone", {{'[', "?62;22c"}}, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.terminal);
    TerminalQuery query(true, "\033[2;1H");
    for (const auto& [introducer, body] : c.replies) EXPECT_TRUE(query.take(introducer, body)) << body;
    EXPECT_TRUE(query.answered());
    EXPECT_EQ(query.colours(), c.colours);
    EXPECT_EQ(query.decodesUtf8(), c.utf8);
    EXPECT_EQ(query.cursorStyle(), c.style);
    EXPECT_EQ(query.cursorColour(), c.cursorColour);
  }
}

// A position report is taken once, for the probe's row and columns; other
// rows are keys (Shift+F3 is CSI 1;2R). A third refusal answers nothing.
TEST(TerminalQuery, OnlyTheProbesPositionAndTwoStatusRepliesAreTaken) {
  TerminalQuery query(false, "\033[2;1H");
  EXPECT_FALSE(query.take('[', "1;2R"));
  EXPECT_FALSE(query.take('[', "2;5R"));
  EXPECT_FALSE(query.take('[', "3;2R"));
  EXPECT_TRUE(query.take('[', "2;3R"));
  EXPECT_FALSE(query.take('[', "2;2R")) << "the position came already";
  EXPECT_EQ(query.decodesUtf8(), false);
  EXPECT_TRUE(query.take('P', "0$r\033\\"));
  EXPECT_TRUE(query.take('P', "0$r\033\\"));
  EXPECT_FALSE(query.take('P', "0$r\033\\"));
  EXPECT_FALSE(query.take('P', "1$r38:2:1:2:3m\033\\")) << "the colour was refused already";
  EXPECT_EQ(query.colours(), std::nullopt);
  EXPECT_TRUE(query.take('[', "?62c"));
  EXPECT_FALSE(query.take('P', "1+r524742\033\\")) << "after the attributes";
  EXPECT_EQ(query.colours(), std::nullopt);

  TerminalQuery unasked(false, {}, "\033[m", false);
  EXPECT_FALSE(unasked.take('P', "1$r38:2:1:2:3m\033\\"));
  EXPECT_FALSE(unasked.take('P', "0$r\033\\"));
  EXPECT_FALSE(unasked.take('P', "1+r524742\033\\"));
  EXPECT_EQ(unasked.colours(), std::nullopt);
}

// The question is left out only where the terminal is known not to answer it.
TEST(TerminalQuery, AskedUnlessTheTerminalIsKnownNotToAnswer) {
  struct Case {
    const char* term;
    const char* identify;
    const char* setting;
    bool asked;
  };
  const Case cases[] = {
      {"xterm-256color", "\033[c", "", true},
      {"foot", nullptr, "", true},         // no u9: nothing known
      {"vt100", "\033Z", "", true},        // DECID: the device attributes answered too
      {"ansi", "\033[0c", "", true},
      {"linux", "\033[c", "", false},      // the Linux console: its answer is known
      {"linux-16color", nullptr, "", false},
      {"sun", "\033[11t", "", false},      // another identification request
      {"hp2621", "\033*s1^", "", false},
      {"xterm-256color", "\033[c", "no", false},
      {"xterm-256color", "\033[c", "yes", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.term) + " " + (c.identify ? c.identify + 1 : "(none)") + " " + c.setting);
    EXPECT_EQ(worthAsking({c.term, c.identify, c.setting}), c.asked);
  }
}

}  // namespace
}  // namespace gq::platform
