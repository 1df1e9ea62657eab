#include <gtest/gtest.h>

#include "platform/terminal/ColourScheme.h"

namespace gq::platform {
namespace {

TEST(ColourScheme, PensOfAttributesInEachMode) {
  struct Case {
    ColourMode mode;
    std::uint8_t attr;
    Pen pen;
  };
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
    std::string out = "x";
    scheme.change(c.from, c.to, out);
    EXPECT_EQ(out, "x" + c.sgr);
    EXPECT_EQ(scheme.changeLength(c.from, c.to), c.sgr.size());
    char written[ColourScheme::kLongestChange];
    EXPECT_EQ(std::string(written, scheme.write(c.from, c.to, written)), c.sgr);
  }
}

}  // namespace
}  // namespace gq::platform
