#include "gql/TerminalColours.h"

#include <cstdlib>
#include <cstring>
// After the others: it defines macros with common names.
#include <curses.h>
#include <term.h>

namespace gq::gql {

ColourDepth terminalColours() {
  const char* colorterm = std::getenv("COLORTERM");
  const bool direct = colorterm && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0);
  const char* term = std::getenv("TERM");
  if (!term || !*term) return direct ? ColourDepth::Direct : ColourDepth::None;
  int error = 0;
  if (setupterm(term, -1, &error) != OK) return direct ? ColourDepth::Direct : ColourDepth::None;
  const int colours = tigetnum(const_cast<char*>("colors"));
  const bool rgb = tigetflag(const_cast<char*>("RGB")) > 0;
  del_curterm(cur_term);
  if (direct || rgb) return ColourDepth::Direct;
  if (colours >= 256) return ColourDepth::Xterm256;
  if (colours >= 16) return ColourDepth::Sixteen;
  if (colours >= 8) return ColourDepth::Eight;
  return ColourDepth::None;
}

}  // namespace gq::gql
