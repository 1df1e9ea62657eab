#include "platform/terminal/TerminalQuery.h"

#include "platform/terminal/TerminalReplies.h"

namespace gq::platform {
namespace {

constexpr std::string_view kKittyFlagsQuery = "\033[?u", kVersionQuery = "\033[>0q", kAttributesQuery = "\033[c";
constexpr std::string_view kCursorStyleQuery = "\033P$q q\033\\";
constexpr std::string_view kSetProbeColour = "\033[38;2;1;2;3m", kSgrQuery = "\033P$qm\033\\";
constexpr std::string_view kRgbQuery = "\033P+q524742\033\\";  // "RGB" in hex
constexpr std::string_view kCursorColourQuery = "\033]12;?\033\\";
// é in UTF-8: one column where it is decoded, two (Ã©) in a single-byte set,
// neither byte a control there.
constexpr std::string_view kProbeCharacter = "\xC3\xA9", kPositionQuery = "\033[6n";

// Escape codes disambiguated (Esc, Alt and Ctrl with a key, Ctrl+Pause and
// Ctrl+PrintScreen as events of their own) and the alternate keys reported
// (the US key at the same place, for Ctrl and Alt on other layouts).
constexpr std::string_view kKittyPush = "\033[>5u", kKittyPop = "\033[<u";
// Every key with a modifier reported; back to the configured value at the end.
constexpr std::string_view kModifyOtherKeys = "\033[>4;2m", kModifyOtherKeysReset = "\033[>4m";

bool madeOf(std::string_view s, std::string_view characters) {
  return !s.empty() && s.find_first_not_of(characters) == std::string_view::npos;
}

bool sameHex(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
  return true;
}

}  // namespace

TerminalQuery::TerminalQuery(bool askVersion, std::string_view probeRow, std::string_view reset, bool askStatus)
    : askVersion_(askVersion),
      askUtf8_(!probeRow.empty()),
      askStatus_(askStatus),
      styleAsked_(askStatus),
      sgrAsked_(askStatus) {
  request_ = kKittyFlagsQuery;
  if (askVersion) request_ += kVersionQuery;
  if (askStatus) {
    request_ += kCursorStyleQuery;
    request_ += kSetProbeColour;
    request_ += kSgrQuery;
    request_ += reset;
    request_ += kRgbQuery;
  }
  request_ += kCursorColourQuery;
  if (askUtf8_) {
    request_ += probeRow;
    request_ += kProbeCharacter;
    request_ += kPositionQuery;
    request_ += probeRow;
    request_ += "  ";
  }
  request_ += kAttributesQuery;
}

bool TerminalQuery::take(char32_t introducer, std::string_view body) {
  if (answered_) return false;
  if (introducer == 'P') return takeControlString(body);
  if (introducer == ']') {
    // OSC 12 ; colour ST: sent back at the end, so only the characters of a colour.
    const std::optional<std::string_view> colour = colourReport(body, 12);
    if (!colour) return false;
    cursorColour_ = std::string(*colour);
    return true;
  }
  if (introducer != '[' || body.size() < 2) return false;
  if (body.back() == 'R' && askUtf8_ && !utf8_) {
    // CSI row ; column R, only for the row written on.
    const std::optional<CursorReport> report = cursorReport(body);
    if (!report || report->row != kProbeRow) return false;
    if (report->column == 2) utf8_ = true;
    else if (report->column == 3) utf8_ = false;
    else return false;
    return true;
  }
  if (body[0] != '?') return false;
  const std::string_view parameters = body.substr(1, body.size() - 2);
  switch (body.back()) {
    case 'u':  // CSI ? flags u
      if (!madeOf(parameters, "0123456789")) return false;
      kitty_ = true;
      return true;
    case 'c':  // CSI ? attributes c
      if (!madeOf(parameters, "0123456789;")) return false;
      answered_ = true;
      return true;
    default: return false;
  }
}

bool TerminalQuery::takeControlString(std::string_view body) {
  if (askVersion_ && body.starts_with(">|")) {  // DCS > | name(version) ST
    xterm_ = body.substr(2).starts_with("XTerm(");
    return true;
  }
  if (const std::optional<std::string_view> status = statusReport(body)) return takeStatus(*status);
  if (const std::optional<CapabilityReport> capability = capabilityReport(body); capability && askStatus_) {
    if (!sameHex(capability->hexName, "524742")) return false;
    rgb_ = capability->has;
    return true;
  }
  return false;
}

// A report names what it reports by its final; a refusal answers the first
// request still open.
bool TerminalQuery::takeStatus(std::string_view text) {
  if (text.empty()) {
    if (!styleAsked_ && !sgrAsked_) return false;
    (styleAsked_ ? styleAsked_ : sgrAsked_) = false;
    return true;
  }
  if (const std::optional<int> style = cursorStyleOfReport(text); style && styleAsked_) {
    styleAsked_ = false;
    cursorStyle_ = style;
    return true;
  }
  if (text.ends_with('m') && sgrAsked_) {
    sgrAsked_ = false;
    reported_ = coloursOfReport(text, kProbeColour);
    return true;
  }
  return false;
}

ModeSwitch TerminalQuery::keyboardModes() const {
  if (kitty_) return {std::string(kKittyPush), std::string(kKittyPop)};
  if (xterm_) return {std::string(kModifyOtherKeys), std::string(kModifyOtherKeysReset)};
  return {};
}

std::optional<ColourMode> TerminalQuery::colours() const {
  if (rgb_) return ColourMode::Direct;
  return reported_;
}

bool worthAsking(const TerminalFacts& facts) {
  if (facts.setting == "no" || facts.term.starts_with("linux")) return false;
  if (!facts.identify) return true;
  const std::string_view identify = facts.identify;
  return identify == "\033[c" || identify == "\033[0c" || identify == "\033Z";
}

}  // namespace gq::platform
