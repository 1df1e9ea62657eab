/*
 * Gathers two environment variables and, when terminfo knows $TERM, its colour count and RGB flag,
 * then leaves the choice of mode to platform::colourModeOf.
 */
#include "gql/TerminalColours.h"

#include <cstdlib>
// After the others: it defines macros with common names.
#include <curses.h>
#include <term.h>

namespace gq::gql {

platform::ColourMode terminalColours() {
  const char* chosen = std::getenv("GLIMMERQUILL_COLORS");
  const char* colourTerm = std::getenv("COLORTERM");
  platform::TerminalColours terminal;
  terminal.chosen = chosen ? chosen : "";
  terminal.colourTerm = colourTerm ? colourTerm : "";
  const char* term = std::getenv("TERM");
  int error = 0;
  // With an error pointer given, setupterm returns on failure instead of ending the program.
  if (term && *term && setupterm(term, -1, &error) == OK) {
    terminal.colours = tigetnum(const_cast<char*>("colors"));
    terminal.rgb = tigetflag(const_cast<char*>("RGB")) > 0;
    del_curterm(cur_term);
  }
  return platform::colourModeOf(terminal);
}

}  // namespace gq::gql
