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

TEST(TerminalQuery, TheRequestEndsWithTheDeviceAttributes) {
  EXPECT_EQ(TerminalQuery(false).request(), "\033[?u\033[c");
  EXPECT_EQ(TerminalQuery(true).request(), "\033[?u\033[>0q\033[c");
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
      {true, 'P', "1$r0m\033\\"},  {true, ']', "11;rgb:0000/0000/0000\a"},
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
