/*
 * Turns the bodies of terminal replies into small values and keeps no state. Each reader checks
 * the shape of one kind of reply and gives none for a body that does not fit, so a caller can try
 * one reader after another. Status replies take two steps: statusReport cuts out the text, then
 * cursorStyleOfReport or coloursOfReport reads it. The views handed back point into the caller's
 * body and last no longer than it does.
 */
#include "platform/terminal/TerminalReplies.h"

#include <charconv>
#include <vector>

namespace gq::platform {
namespace {

// The body without its string terminator (ESC \, BEL, or ST read as 0);
// none when it has none.
std::optional<std::string_view> unterminated(std::string_view body) {
  if (body.ends_with("\033\\")) return body.substr(0, body.size() - 2);
  if (body.ends_with('\a') || body.ends_with('\0')) return body.substr(0, body.size() - 1);
  return std::nullopt;
}

// Six digits at most keep the value well inside an int. The whole text has to be consumed, so
// "12x" is none rather than 12. A leading minus does get through, which is why cursorReport tests
// its lower bounds.
std::optional<int> number(std::string_view digits) {
  int value = 0;
  if (digits.empty() || digits.size() > 6) return std::nullopt;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// Empty parts are kept and there is at least one part even for an empty string, so callers may
// read element 0 unchecked. "38:2::1:2:3" gives six parts, the third of them empty.
std::vector<std::string_view> split(std::string_view s, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t at = 0;;) {
    const std::size_t next = s.find(separator, at);
    parts.push_back(s.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at));
    if (next == std::string_view::npos) return parts;
    at = next + 1;
  }
}

bool sameRgb(std::string_view r, std::string_view g, std::string_view b, std::uint32_t rgb) {
  const auto red = number(r), green = number(g), blue = number(b);
  return red && green && blue && static_cast<std::uint32_t>(*red) == (rgb >> 16 & 0xFF) &&
         static_cast<std::uint32_t>(*green) == (rgb >> 8 & 0xFF) && static_cast<std::uint32_t>(*blue) == (rgb & 0xFF);
}

}  // namespace

std::optional<std::string_view> statusReport(std::string_view body) {
  if (body.size() < 3 || (body[0] != '0' && body[0] != '1') || body.substr(1, 2) != "$r") return std::nullopt;
  // A refusal such as "0$r" and a terminator gives an empty view, not none; takeStatus depends on
  // that difference.
  return unterminated(body.substr(3));
}

// Walks the parameters from left to right, and a later foreground replaces an earlier one. In
// "0;38;2;1;2;3m" the 38 is at index 1, its components at 3 to 5; against 0x010203 they match and
// the result is Direct. A direct colour that differs sets the result back to none.
std::optional<ColourMode> coloursOfReport(std::string_view sgr, std::uint32_t rgb) {
  if (!sgr.ends_with('m')) return std::nullopt;
  const std::vector<std::string_view> parameters = split(sgr.substr(0, sgr.size() - 1), ';');
  std::optional<ColourMode> shown;
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const std::vector<std::string_view> sub = split(parameters[i], ':');
    if (sub[0] == "38" && sub.size() > 1) {
      // 38:2:r:g:b, or with a colour space first (38:2::r:g:b); 38:5:n.
      if (sub[1] == "2" && (sub.size() == 5 || sub.size() == 6))
        shown = sameRgb(sub[sub.size() - 3], sub[sub.size() - 2], sub[sub.size() - 1], rgb)
                    ? std::optional(ColourMode::Direct)
                    : std::nullopt;
      else if (sub[1] == "5" && sub.size() == 3)
        shown = ColourMode::Xterm256;
    } else if (sub[0] == "38" && i + 1 < parameters.size()) {
      if (parameters[i + 1] == "2" && i + 4 < parameters.size()) {
        shown = sameRgb(parameters[i + 2], parameters[i + 3], parameters[i + 4], rgb)
                    ? std::optional(ColourMode::Direct)
                    : std::nullopt;
        // Steps over the colour's own parameters, so that a component of, say, 34 is not read as a
        // colour code.
        i += 4;
      } else if (parameters[i + 1] == "5" && i + 2 < parameters.size()) {
        shown = ColourMode::Xterm256;
        i += 2;
      }
    } else if (sub.size() == 1 && (sub[0] == "48" || sub[0] == "58") && i + 1 < parameters.size()) {
      // The same skip for 48;2;r;g;b and 48;5;n. It may pass the end of a short report, where the
      // loop's condition stops it.
      i += parameters[i + 1] == "2" ? 4 : 2;  // a background or underline colour: not the one set
    } else if (const auto code = number(sub[0]); code && sub.size() == 1 && *code >= 30 && *code <= 37) {
      shown = ColourMode::Eight;  // the first eight prove no more
    } else if (code && sub.size() == 1 && *code >= 90 && *code <= 97) {
      shown = ColourMode::Sixteen;
    }
  }
  return shown;
}

std::optional<int> cursorStyleOfReport(std::string_view text) {
  if (!text.ends_with(" q")) return std::nullopt;
  const std::string_view digits = text.substr(0, text.size() - 2);
  // A missing parameter counts as 0, the default in control sequences.
  if (digits.empty()) return 0;
  return number(digits);
}

std::optional<CapabilityReport> capabilityReport(std::string_view body) {
  if (body.size() < 3 || (body[0] != '0' && body[0] != '1') || body.substr(1, 2) != "+r") return std::nullopt;
  const std::optional<std::string_view> text = unterminated(body.substr(3));
  if (!text) return std::nullopt;
  // Without a '=' find gives npos and the name is the whole text. "1+r524742=38" gives the name
  // "524742" and has as true.
  const std::string_view name = text->substr(0, text->find('='));
  if (name.empty() || name.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos) return std::nullopt;
  return CapabilityReport{name, body[0] == '1'};
}

// The semicolon belongs to the prefix, so asking for 12 does not match "120;". Since '?' and
// control characters are outside the accepted set, an echoed query is refused and the colour can
// be put into a new sequence without ending it early. The parameter hides the helper number() in
// here.
std::optional<std::string_view> colourReport(std::string_view body, int number) {
  const std::string prefix = std::to_string(number) + ";";
  if (!body.starts_with(prefix)) return std::nullopt;
  const std::optional<std::string_view> colour = unterminated(body.substr(prefix.size()));
  if (!colour || colour->empty() || colour->size() > 32 ||
      colour->find_first_not_of("0123456789abcdefABCDEF/:#rgbi.") != std::string_view::npos)
    return std::nullopt;
  return colour;
}

std::optional<CursorReport> cursorReport(std::string_view body) {
  if (!body.ends_with('R')) return std::nullopt;
  const std::vector<std::string_view> parts = split(body.substr(0, body.size() - 1), ';');
  if (parts.size() != 2) return std::nullopt;
  const auto row = number(parts[0]), column = number(parts[1]);
  if (!row || !column || *row < 1 || *column < 1) return std::nullopt;
  return CursorReport{*row, *column};
}

}  // namespace gq::platform
