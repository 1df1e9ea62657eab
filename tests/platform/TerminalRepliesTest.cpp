/*
 * Feeds the bodies of terminal replies, already stripped of their introducer, to the reply parsers
 * and compares the result with tables of expected values. An empty optional means that the body is
 * not such a report, while a value can still say "refused" or "not there". statusReport takes off
 * the framing and keeps the final characters, and its text has the form that coloursOfReport and
 * cursorStyleOfReport read, so those two are tested on bare text. The other parsers take the whole
 * body, terminator or final letter included, and give nothing when it is missing.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/terminal/TerminalReplies.h"

namespace gq::platform {
namespace {

// Red 1, green 2 and blue 3, one byte each, so a report of 1:2:3 matches exactly and one of 1:2:4
// does not.
constexpr std::uint32_t kSet = 0x010203;

// DECRPSS bodies as they come after ESC P: the text, or a refusal (empty).
TEST(TerminalReplies, StatusReportsAndRefusals) {
  struct Case {
    std::string body;
    // Present but empty for a refusal such as 0$r, absent when the body is no status report at
    // all.
    std::optional<std::string> text;
  };
  // The NUL case passes its length of 4, as a plain literal would stop before the NUL and turn it
  // into a body that never ends.
  const Case cases[] = {
      {"1$r38:2:1:2:3m\033\\", "38:2:1:2:3m"},
      {"1$r0;38:2::1:2:3m\a", "0;38:2::1:2:3m"},
      {"0$r2 q\033\\", "2 q"},  // older xterms swap the valid flag
      {"1$rm\033\\", "m"},
      {"0$r\033\\", ""},
      {std::string("1$r\0", 4), ""},  // ended by ST, read as 0
      {"1$r38:2:1:2:3m", std::nullopt},  // not ended
      {"2$rm\033\\", std::nullopt},
      {"1+r524742\033\\", std::nullopt},
      {">|XTerm(390)\033\\", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    // PrintToString escapes ESC, BEL and NUL, which would otherwise go raw into the test log.
    SCOPED_TRACE(::testing::PrintToString(c.body));
    const std::optional<std::string_view> text = statusReport(c.body);
    // Fatal on purpose: if the parser gives text where none is expected, going on would
    // dereference an empty c.text.
    ASSERT_EQ(text.has_value(), c.text.has_value());
    if (text) {
      EXPECT_EQ(*text, *c.text);
    }
  }
}

TEST(TerminalReplies, WhatAnSgrReportShowsOfTheColourSet) {
  struct Case {
    const char* sgr;
    std::optional<ColourMode> shown;
  };
  // The form of the answer decides the mode: the exact colour gives Direct, a palette index
  // Xterm256, 90 Sixteen and 30 Eight. A background colour is stepped over with its own
  // parameters, so in 1;48;2;9;9;9;38;2;1;2;3 the 38 is still found. The final m is required.
  const Case cases[] = {
      {"38:2:1:2:3m", ColourMode::Direct},        // libvterm
      {"0;38:2::1:2:3m", ColourMode::Direct},     // with an empty colour space
      {"38:2:0:1:2:3m", ColourMode::Direct},      // with colour space 0
      {"38;2;1;2;3m", ColourMode::Direct},
      {"1;48;2;9;9;9;38;2;1;2;3m", ColourMode::Direct},
      {"0;38:5:16m", ColourMode::Xterm256},       // quantised to the palette
      {"38;5;16m", ColourMode::Xterm256},
      {"0;30m", ColourMode::Eight},
      {"90m", ColourMode::Sixteen},
      {"38:2:1:2:4m", std::nullopt},              // another colour: not shown exactly
      {"38;2;1;2m", std::nullopt},                 // cut short
      {"48;2;1;2;3m", std::nullopt},               // the background, not the foreground
      {"0;1;2;3m", std::nullopt},                  // 38 not known: its parameters as attributes
      {"m", std::nullopt},
      {"0", std::nullopt},
      {"38:2:x:2:3m", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sgr);
    EXPECT_EQ(coloursOfReport(c.sgr, kSet), c.shown);
  }
}

TEST(TerminalReplies, CursorStyleReports) {
  struct Case {
    const char* text;
    std::optional<int> style;
  };
  // The space belongs to the ending, so "2q" is refused, while " q" without a number reads as
  // style 0.
  const Case cases[] = {
      {"2 q", 2}, {"1 q", 1}, {"6 q", 6}, {" q", 0}, {"2q", std::nullopt}, {"x q", std::nullopt},
      {"38:2:1:2:3m", std::nullopt}, {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(cursorStyleOfReport(c.text), c.style);
  }
}

TEST(TerminalReplies, CapabilityReportsHitsAndMisses) {
  struct Case {
    std::string body;
    bool report;
    std::string name;
    bool has;
  };
  // A reply starting with 0 is still a report, one that says the capability is missing; only
  // malformed or unended bodies give no report. The name comes back in hex as sent, without the
  // value after the equals sign.
  const Case cases[] = {
      {"1+r524742=382F382F38\033\\", true, "524742", true},
      {"1+r524742\033\\", true, "524742", true},  // a flag: no value
      {"0+r524742\033\\", true, "524742", false},
      {"1+r5463\a", true, "5463", true},
      {"1+r524742=38", false, "", false},  // not ended
      {"1+r\033\\", false, "", false},
      {"1+rRGB\033\\", false, "", false},  // the name is sent as hex
      {"1$r524742\033\\", false, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.body));
    const std::optional<CapabilityReport> report = capabilityReport(c.body);
    ASSERT_EQ(report.has_value(), c.report);
    if (!report) continue;
    EXPECT_EQ(report->hexName, c.name);
    EXPECT_EQ(report->has, c.has);
  }
}

// Sent back to the terminal at the end: nothing but a colour's characters.
TEST(TerminalReplies, ColourReports) {
  struct Case {
    std::string body;
    std::optional<std::string> colour;
  };
  // An ESC within the colour or a run of 40 characters is refused even though the body ends
  // properly, because the text is later written to the terminal.
  const Case cases[] = {
      {"12;rgb:cccc/cccc/cccc\a", "rgb:cccc/cccc/cccc"},
      {"12;rgb:0000/0000/0000\033\\", "rgb:0000/0000/0000"},
      {"12;#ff0000\033\\", "#ff0000"},
      {"11;rgb:0000/0000/0000\a", std::nullopt},  // the background's
      {"12;\a", std::nullopt},
      {"12;rgb:00/00\033[31m\a", std::nullopt},
      {"12;rgb:cccc/cccc/cccc", std::nullopt},  // not ended
      {"12;" + std::string(40, 'f') + "\a", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.body));
    // The number asked for must lead the body: with 12 here, the reply starting with 11 is
    // refused.
    const std::optional<std::string_view> colour = colourReport(c.body, 12);
    ASSERT_EQ(colour.has_value(), c.colour.has_value());
    if (colour) {
      EXPECT_EQ(*colour, *c.colour);
    }
  }
}

TEST(TerminalReplies, CursorPositionReports) {
  struct Case {
    const char* body;
    std::optional<std::pair<int, int>> at;
  };
  // Exactly two numbers of at least 1 are taken. The pair 2;3 also catches a swap of row and
  // column, which 2;2 could not show.
  const Case cases[] = {
      {"2;2R", std::pair{2, 2}},  {"2;3R", std::pair{2, 3}},   {"25;80R", std::pair{25, 80}},
      {"1;2R", std::pair{1, 2}},  // also Shift+F3: the caller tells them apart
      {"2R", std::nullopt},       {"2;R", std::nullopt},       {";3R", std::nullopt},
      {"0;3R", std::nullopt},     {"2;3;4R", std::nullopt},    {"?2;3R", std::nullopt},
      {"2;3~", std::nullopt},     {"2;99999999R", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const std::optional<CursorReport> report = cursorReport(c.body);
    ASSERT_EQ(report.has_value(), c.at.has_value());
    if (report) {
      EXPECT_EQ(std::pair(report->row, report->column), *c.at);
    }
  }
}

}  // namespace
}  // namespace gq::platform
