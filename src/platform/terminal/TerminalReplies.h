#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/Colours.h"

namespace gq::platform {

// The replies a terminal sends to questions about its state, read from
// their bodies: what follows ESC and the introducer, the terminator included.

// DECRPSS (DCS Ps $ r text ST): the text, empty where the request was
// refused (none: no such reply). Older xterms swap Ps, so the text decides.
std::optional<std::string_view> statusReport(std::string_view body);

// What an SGR report (the text, "38:2::1:2:3m" or "0;38;2;1;2;3m") shows of a
// foreground that was set to `rgb`: direct colour where it holds the colour
// exactly, the 256 colours where an index (38;5;n), 16 where a colour code
// (30-37, 90-97); none where it names no foreground.
std::optional<ColourMode> coloursOfReport(std::string_view sgr, std::uint32_t rgb);

// The cursor style of a DECSCUSR report ("2 q"); none for another text.
std::optional<int> cursorStyleOfReport(std::string_view text);

// XTGETTCAP (DCS 1 + r name[=value] ST, DCS 0 + r name ST): the name as hex
// and whether the terminal has it.
struct CapabilityReport {
  std::string_view hexName;
  bool has = false;
};
std::optional<CapabilityReport> capabilityReport(std::string_view body);

// An OSC colour report (OSC n ; colour ST): the colour as the terminal names
// it ("rgb:cccc/cccc/cccc", "#ccc"), only where made of a colour's characters.
std::optional<std::string_view> colourReport(std::string_view body, int number);

// A cursor position report (CSI row ; column R), 1-based.
struct CursorReport {
  int row = 0, column = 0;
};
std::optional<CursorReport> cursorReport(std::string_view body);

}  // namespace gq::platform
