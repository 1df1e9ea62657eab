/*
 * Checks how an attribute byte becomes a pen in each colour mode, and how the step from one pen to
 * the next becomes at most one run of SGR bytes. The tables hold literal sequences, so the order
 * of the parameters counts as much as their choice. A change can be appended to a string, written
 * into a buffer, returned or merely measured, and the tests hold these ways to the same bytes and
 * length. A scheme built with a reset string uses it to end bold and reverse.
 */
#include <gtest/gtest.h>

#include "platform/terminal/Capabilities.h"
#include "platform/terminal/ColourScheme.h"

namespace gq::platform {
namespace {

TEST(ColourScheme, PensOfAttributesInEachMode) {
  struct Case {
    ColourMode mode;
    std::uint8_t attr;
    Pen pen;
  };
  // The low four bits are the foreground and the next three the background: 1Eh is 14 on 1. The
  // top bit changes nothing, so 9Eh gives the same pen. With eight colours 14 folds to 6 and bold
  // carries the brightness.
  const Case cases[] = {
      {ColourMode::Xterm256, 0x1E, {14, 1, false, false}},
      {ColourMode::Xterm256, 0x9E, {14, 1, false, false}},  // blinking: the same pen
      {ColourMode::Xterm256, 0x07, {7, 0, false, false}},
      {ColourMode::Sixteen, 0x4C, {12, 4, false, false}},
      {ColourMode::Eight, 0x1E, {6, 1, true, false}},
      {ColourMode::Eight, 0x07, {7, 0, false, false}},
      {ColourMode::Mono, 0x1E, {Pen::kDefaultColour, Pen::kDefaultColour, true, true}},
      {ColourMode::Mono, 0x07, {Pen::kDefaultColour, Pen::kDefaultColour, false, false}},
  };
  for (const Case& c : cases) {
    // The cast makes the trace show a number, as a std::uint8_t would be streamed as a character.
    SCOPED_TRACE(static_cast<int>(c.attr));
    EXPECT_EQ(ColourScheme(c.mode).penOf(c.attr), c.pen);
  }
}

TEST(ColourScheme, OneSgrNamingOnlyWhatDiffers) {
  struct Case {
    const char* name;
    ColourMode mode;
    Pen from, to;
    std::string sgr;
  };
  const Pen none{};
  // Pens hold CGA numbers, the sequences the terminal's own. In Sixteen the foreground 9 is bright
  // blue, ANSI 4 on the bright base 90, so 94; the background 6 is ANSI 3 on the base 40, so 43.
  // Bold comes before the colour in the same sequence.
  const Case cases[] = {
      {"same pen", ColourMode::Xterm256, {7, 0}, {7, 0}, ""},
      {"foreground only", ColourMode::Xterm256, {7, 0}, {6, 0}, "\033[38;5;130m"},
      {"background only", ColourMode::Xterm256, {7, 0}, {7, 1}, "\033[48;5;19m"},
      {"both sides", ColourMode::Xterm256, {7, 0}, {15, 4}, "\033[38;5;231;48;5;124m"},
      {"from the terminal's own colours", ColourMode::Xterm256, none, {7, 0}, "\033[38;5;248;48;5;16m"},
      {"back to the terminal's own colours", ColourMode::Xterm256, {7, 0}, none, "\033[39;49m"},
      {"direct: brown exactly", ColourMode::Direct, {7, 0}, {6, 0}, "\033[38;2;170;85;0m"},
      {"direct: both sides", ColourMode::Direct, {7, 0}, {15, 1}, "\033[38;2;255;255;255;48;2;0;0;170m"},
      {"sixteen: bright foreground", ColourMode::Sixteen, {7, 0}, {9, 0}, "\033[94m"},
      {"sixteen: dark background", ColourMode::Sixteen, {7, 0}, {7, 6}, "\033[43m"},
      {"eight: bold on with the colour", ColourMode::Eight, {7, 0}, {4, 0, true}, "\033[1;31m"},
      {"eight: bold off", ColourMode::Eight, {4, 0, true}, {4, 0}, "\033[22m"},
      {"mono: reverse and bold swapped", ColourMode::Mono, {-1, -1, true, false}, {-1, -1, false, true},
       "\033[22;7m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ColourScheme scheme(c.mode);
    // The x shows that change appends: a version that replaced the text would lose it.
    std::string out = "x";
    scheme.change(c.from, c.to, out);
    EXPECT_EQ(out, "x" + c.sgr);
    EXPECT_EQ(scheme.changeLength(c.from, c.to), c.sgr.size());
    char written[ColourScheme::kLongestChange];
    // The buffer is read by the count that write returns, so it needs no terminator.
    EXPECT_EQ(std::string(written, scheme.write(c.from, c.to, written)), c.sgr);
  }
}

// A terminal that cannot end bold or reverse alone: they end with its reset
// and what stays is set again; a change that ends neither needs no reset.
TEST(ColourScheme, EndedByTheResetWhereNothingEndsAlone) {
  struct Case {
    const char* name;
    ColourMode mode;
    Pen from, to;
    std::string sgr;
  };
  // SGR without a parameter ends every attribute, and the SI after it selects the G0 character
  // set.
  const std::string reset = "\033[m\017";
  const Pen none{};
  // The reset takes the colours with it, so going from bold 4 on 1 to plain 4 on 1 must name both
  // again, 31 and 44, though neither differs between the pens.
  const Case cases[] = {
      {"bold off", ColourMode::Mono, {-1, -1, true, false}, none, reset},
      {"reverse off", ColourMode::Mono, {-1, -1, false, true}, none, reset},
      {"bold off, reverse stays", ColourMode::Mono, {-1, -1, true, true}, {-1, -1, false, true}, reset + "\033[7m"},
      {"reverse off, bold stays", ColourMode::Mono, {-1, -1, true, true}, {-1, -1, true, false}, reset + "\033[1m"},
      {"bold and reverse swapped", ColourMode::Mono, {-1, -1, true, false}, {-1, -1, false, true}, reset + "\033[7m"},
      {"bold on", ColourMode::Mono, none, {-1, -1, true, false}, "\033[1m"},
      {"reverse added to bold", ColourMode::Mono, {-1, -1, true, false}, {-1, -1, true, true}, "\033[7m"},
      {"eight: bold off keeps the colours", ColourMode::Eight, {4, 1, true}, {4, 1}, reset + "\033[31;44m"},
      {"eight: colours alone", ColourMode::Eight, {4, 1}, {2, 1}, "\033[32m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ColourScheme scheme(c.mode, reset);
    EXPECT_EQ(std::string(scheme.sequence(c.from, c.to)), c.sgr);
    EXPECT_EQ(scheme.changeLength(c.from, c.to), c.sgr.size());
    char written[ColourScheme::kLongestChange];
    EXPECT_EQ(std::string(written, scheme.write(c.from, c.to, written)), c.sgr);
  }
}

TEST(ColourScheme, WhichRmsoEndsStandoutAlone) {
  struct Case {
    const char* rmso;
    bool alone;
  };
  // 27 ends reverse and 23 italics, each without touching the rest, while an SGR of 0 or without a
  // parameter ends everything. An empty string ends nothing and counts as not alone.
  const Case cases[] = {
      {"\033[27m", true}, {"\033[23m", true}, {"\033[m", false}, {"\033[0m", false}, {"\033[m\017", false},
      {"", false},
  };
  for (const Case& c : cases) {
    // Steps over the ESC so that the trace stays printable; an empty string has no byte to step
    // over.
    SCOPED_TRACE(c.rmso + (*c.rmso ? 1 : 0));
    EXPECT_EQ(endsStandoutAlone(c.rmso), c.alone);
  }
}

}  // namespace
}  // namespace gq::platform
