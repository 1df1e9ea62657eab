/*
 * Reads the terminal's terminfo entry through ncurses into plain strings and flags. The calls need
 * an entry ncurses has already loaded, so the terminal must be set up first. Strings sent as they
 * stand lose their padding on reading. Those with parameters keep it until formatCapability has
 * filled them in.
 */
#include "platform/terminal/Capabilities.h"

#include <curses.h>
#include <term.h>

namespace gq::platform {
namespace {

std::string stringCapability(const char* name) {
  const char* s = tigetstr(const_cast<char*>(name));
  // tigetstr gives null for a string the entry lacks and -1 for a name that is no string
  // capability; both become empty.
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  return s;
}

// tigetflag gives 0 for an absent flag and -1 for a name that is no flag, so only a positive value
// counts.
bool flagCapability(const char* name) { return tigetflag(const_cast<char*>(name)) > 0; }

}  // namespace

bool endsStandoutAlone(std::string_view rmso) {
  if (rmso.empty()) return false;
  // Only the start is compared: "\033[m" with more after it still counts as a full reset, while
  // "\033[27m" does not.
  for (std::string_view reset : {"\033[m", "\033[0m"})
    if (rmso.substr(0, reset.size()) == reset) return false;
  return true;
}

Capabilities readTerminfo() {
  Capabilities caps;
  caps.cursorAddress = stringCapability("cup");
  caps.columnAddress = stringCapability("hpa");
  caps.rowAddress = stringCapability("vpa");
  caps.cursorRight = withoutPadding(stringCapability("cuf1"));
  caps.parmRight = stringCapability("cuf");
  caps.cursorLeft = withoutPadding(stringCapability("cub1"));
  caps.parmLeft = stringCapability("cub");
  caps.cursorDown = withoutPadding(stringCapability("cud1"));
  caps.parmDown = stringCapability("cud");
  caps.cursorUp = withoutPadding(stringCapability("cuu1"));
  caps.parmUp = stringCapability("cuu");
  caps.carriageReturn = withoutPadding(stringCapability("cr"));
  caps.cursorHome = withoutPadding(stringCapability("home"));
  caps.eraseChars = stringCapability("ech");
  caps.clearToLineEnd = withoutPadding(stringCapability("el"));
  caps.hideCursor = withoutPadding(stringCapability("civis"));
  caps.showCursor = withoutPadding(stringCapability("cnorm"));
  caps.resetAttributes = withoutPadding(stringCapability("sgr0"));
  caps.clearScreen = withoutPadding(stringCapability("clear"));
  caps.resetCursorStyle = withoutPadding(stringCapability("Se"));
  caps.setsCursorColour = !stringCapability("Cs").empty();
  // An entry without rmso makes this false, although the field starts as true.
  caps.endsAttributesAlone = endsStandoutAlone(withoutPadding(stringCapability("rmso")));
  caps.autoMargins = flagCapability("am");
  caps.lateWrap = flagCapability("xenl");
  caps.backColourErase = flagCapability("bce");
  return caps;
}

std::string formatCapability(const std::string& capability, int first, int second) {
  if (capability.empty()) return {};
  // Rows and columns are passed from 0 where the capability has %i, which adds one:
  // "\033[%i%p1%d;%p2%dH" with 4 and 0 gives "\033[5;1H".
  const char* s = tiparm(capability.c_str(), first, second);
  return s ? withoutPadding(s) : std::string();
}

std::string withoutPadding(std::string_view capability) {
  std::string out;
  out.reserve(capability.size());
  for (std::size_t i = 0; i < capability.size(); ++i) {
    if (capability.compare(i, 2, "$<") == 0) {
      const std::size_t end = capability.find('>', i + 2);
      // Only digits, '.', '*' and '/' make a delay; an unclosed "$<" or one around other text is
      // copied as it is.
      if (end != std::string_view::npos &&
          capability.substr(i + 2, end - i - 2).find_first_not_of("0123456789.*/") == std::string_view::npos) {
        // At the '>' now, the loop's own increment steps past it.
        i = end;
        continue;
      }
    }
    out += capability[i];
  }
  return out;
}

}  // namespace gq::platform
