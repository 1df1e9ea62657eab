#include "platform/terminal/TerminalQuery.h"

namespace gq::platform {
namespace {

constexpr std::string_view kKittyFlagsQuery = "\033[?u", kVersionQuery = "\033[>0q", kAttributesQuery = "\033[c";

// Escape codes disambiguated (Esc, Alt and Ctrl with a key, Ctrl+Pause and
// Ctrl+PrintScreen as events of their own) and the alternate keys reported
// (the US key at the same place, for Ctrl and Alt on other layouts).
constexpr std::string_view kKittyPush = "\033[>5u", kKittyPop = "\033[<u";
// Every key with a modifier reported; back to the configured value at the end.
constexpr std::string_view kModifyOtherKeys = "\033[>4;2m", kModifyOtherKeysReset = "\033[>4m";

bool madeOf(std::string_view s, std::string_view characters) {
  return !s.empty() && s.find_first_not_of(characters) == std::string_view::npos;
}

}  // namespace

TerminalQuery::TerminalQuery(bool askVersion) : askVersion_(askVersion) {
  request_ = kKittyFlagsQuery;
  if (askVersion) request_ += kVersionQuery;
  request_ += kAttributesQuery;
}

bool TerminalQuery::take(char32_t introducer, std::string_view body) {
  if (answered_) return false;
  if (introducer == 'P' && askVersion_) {
    // DCS > | name(version) ST
    if (!body.starts_with(">|")) return false;
    xterm_ = body.substr(2).starts_with("XTerm(");
    return true;
  }
  if (introducer != '[' || body.size() < 2 || body[0] != '?') return false;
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

ModeSwitch TerminalQuery::keyboardModes() const {
  if (kitty_) return {std::string(kKittyPush), std::string(kKittyPop)};
  if (xterm_) return {std::string(kModifyOtherKeys), std::string(kModifyOtherKeysReset)};
  return {};
}

bool worthAsking(const TerminalFacts& facts) {
  if (facts.setting == "no" || facts.term.starts_with("linux")) return false;
  if (!facts.identify) return true;
  const std::string_view identify = facts.identify;
  return identify == "\033[c" || identify == "\033[0c" || identify == "\033Z";
}

}  // namespace gq::platform
