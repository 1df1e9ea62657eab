/*
 * Checks what is sent to change the shape and colour of the cursor and to give the terminal its
 * own back. A CursorLook is built with the ways back already worked out, from what the terminal
 * reported, from terminfo and from its name. It remembers the colour last sent: colourFor stays
 * silent while that colour holds, forget drops it, and colourBack gives nothing until a colour was
 * sent. The order of the calls in the colour test therefore matters.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/terminal/CursorLook.h"

namespace gq::platform {
namespace {

// The shape given back: the one reported, else terminfo's reset, else the
// terminal's default; only there the normal shape waits for another first.
TEST(CursorLook, TheShapeGivenBack) {
  struct Case {
    const char* terminal;
    std::optional<int> reported;
    const char* resetStyle;
    std::string back;
    bool normalSentFirst;
  };
  // A reported shape goes before terminfo's: 2 gives back 2 although the entry resets to 1. In the
  // last row the shape is unknown, so the normal one is held back until another has been sent.
  const Case cases[] = {
      {"reported steady block", 2, "\033[1 q", "\033[2 q", true},
      {"reported blinking bar", 5, "", "\033[5 q", true},
      {"terminfo's Se", std::nullopt, "\033[2 q", "\033[2 q", true},
      {"nothing known (rxvt-unicode)", std::nullopt, "", "\033[0 q", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.terminal);
    const CursorLook look(c.reported, c.resetStyle);
    EXPECT_EQ(look.shapeBack(), c.back);
    EXPECT_EQ(look.sendsShape(CursorShape::Normal, false), c.normalSentFirst);
    EXPECT_TRUE(look.sendsShape(CursorShape::Insert, false));
    EXPECT_TRUE(look.sendsShape(CursorShape::Normal, true)) << "once changed, the normal shape is sent";
  }
  // The flag picks the kind of sequence: true gives the Linux console's own cursor command, false
  // the DECSCUSR form with 0, the default.
  EXPECT_EQ(CursorLook(true).shapeBack(), "\033[?0c");
  EXPECT_EQ(CursorLook(false).shapeBack(), "\033[0 q");
  // Nothing known: rxvt-unicode's own default is a steady block, which its 0 is not.
  EXPECT_EQ(CursorLook(std::nullopt, "", std::nullopt, shapeBackUnknown("rxvt-unicode-256color")).shapeBack(),
            "\033[2 q");
  EXPECT_EQ(shapeBackUnknown("vt220"), "\033[0 q");
  EXPECT_EQ(CursorLook(std::nullopt, "\033[1 q", std::nullopt, shapeBackUnknown("rxvt")).shapeBack(), "\033[1 q")
      << "terminfo's Se comes first";
}

TEST(CursorLook, TheColourOnlyWhenItChangesAndResetOnlyWhenSet) {
  CursorLook look(std::nullopt, "\033[2 q", cursorColourBack("xterm", std::nullopt, ""));
  // With no colour sent there is nothing to undo, so the terminal's colour stays untouched.
  EXPECT_EQ(look.colourBack(), "");
  EXPECT_EQ(look.colourFor(0x06), "\033]12;#aa5500\033\\");  // brown, not dark yellow
  EXPECT_EQ(look.colourFor(0x06), "");
  EXPECT_EQ(look.colourFor(0x0F), "\033]12;#ffffff\033\\");
  EXPECT_EQ(look.colourFor(0x1F), "") << "only the foreground's colour counts";
  // After this the colour on the screen counts as unknown, so even the same one has to be sent
  // again.
  look.forget();
  EXPECT_EQ(look.colourFor(0x0F), "\033]12;#ffffff\033\\") << "sent again after a resume";
  EXPECT_EQ(look.colourBack(), "\033]112\033\\");

  // st knows no OSC 112: the colour it reported is set again first.
  CursorLook reported(std::nullopt, "\033[2 q", cursorColourBack("st-256color", "rgb:cccc/cccc/cccc", ""));
  EXPECT_EQ(reported.colourBack(), "") << "nothing sent yet";
  EXPECT_EQ(reported.colourFor(0x07), "\033]12;#aaaaaa\033\\") << "it takes a colour";
  // The order matters: where OSC 112 is known it acts last and the default stays, elsewhere the
  // colour set just before it remains.
  EXPECT_EQ(reported.colourBack(), "\033]12;rgb:cccc/cccc/cccc\033\\\033]112\033\\");

  // Without a way back no colour is sent at all, since it could not be undone.
  CursorLook none(std::nullopt, "\033[2 q");
  EXPECT_EQ(none.colourFor(0x0F), "");
  EXPECT_EQ(none.colourBack(), "");
}

TEST(CursorLook, TerminalsThatTakeACursorColour) {
  struct Case {
    const char* term;
    bool capability;
    bool takes;
  };
  // The capability is enough under any name, even dumb. Without it the name decides, and stterm is
  // not taken for st.
  const Case cases[] = {
      {"rxvt-unicode-256color", false, true}, {"xterm", false, true},  {"xterm-kitty", false, true},
      {"tmux-256color", true, true},          {"screen", false, false}, {"linux", false, false},
      {"putty-256color", false, false},       {"dumb", true, true},     {"st-256color", false, true},
      {"stterm", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    EXPECT_EQ(takesCursorColour(c.term, c.capability), c.takes);
  }
}

// The way back: the reported colour, then the reset; rxvt-unicode, which
// knows neither, gets the palette index of its foreground that COLORFGBG names.
TEST(CursorLook, HowTheTerminalsOwnCursorColourComesBack) {
  struct Case {
    const char* term;
    std::optional<std::string> reported;
    const char* colourFgBg;
    std::optional<std::string> back;
  };
  // The first field of COLORFGBG is the foreground, whether two fields or three are given:
  // 0;default;15 names 0. Just an index from 0 to 15 is usable, so default and 16 leave no way
  // back. A reported colour goes before the variable, and xterm does not look at it.
  const Case cases[] = {
      {"xterm", std::nullopt, "", "\033]112\033\\"},
      {"st-256color", "rgb:cccc/cccc/cccc", "", "\033]12;rgb:cccc/cccc/cccc\033\\\033]112\033\\"},
      {"rxvt-unicode-256color", "rgb:0000/0000/0000", "0;15", "\033]12;rgb:0000/0000/0000\033\\\033]112\033\\"},
      {"rxvt-unicode-256color", std::nullopt, "0;default;15", "\033]12;0\033\\"},
      {"rxvt-unicode", std::nullopt, "15;0", "\033]12;15\033\\"},
      {"rxvt-unicode-256color", std::nullopt, "default;default", std::nullopt},
      {"rxvt-unicode-256color", std::nullopt, "16;0", std::nullopt},
      {"rxvt-unicode-256color", std::nullopt, "", std::nullopt},
      {"xterm-256color", std::nullopt, "0;default;15", "\033]112\033\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.term) + " " + c.colourFgBg);
    EXPECT_EQ(cursorColourBack(c.term, c.reported, c.colourFgBg), c.back);
  }
  // With the palette index as the way back, rxvt-unicode is sent colours like the others and gets
  // index 0 at the end.
  CursorLook rxvt(std::nullopt, "", cursorColourBack("rxvt-unicode-256color", std::nullopt, "0;default;15"));
  EXPECT_EQ(rxvt.colourFor(0x07), "\033]12;#aaaaaa\033\\");
  EXPECT_EQ(rxvt.colourBack(), "\033]12;0\033\\");
}

}  // namespace
}  // namespace gq::platform
