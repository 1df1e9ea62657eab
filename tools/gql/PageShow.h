#pragma once
#include <string>

#include "gql/Canvas.h"
#include "gql/TerminalColours.h"

namespace gq::gql {

// A page for a terminal, 25 lines of 80 cells: the viewer's glyphs (or its
// ASCII look-alikes) in the CGA colours as deep as the terminal goes, blink
// as SGR 5; the colours reset at each line's end.
std::string pageForTerminal(const PageCells& cells, platform::ColourMode mode, bool utf8);

}  // namespace gq::gql
