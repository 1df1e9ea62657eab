#pragma once

namespace gq::gql {

enum class ColourDepth { None, Eight, Sixteen, Xterm256, Direct };

// What the terminal of $TERM can show, from terminfo (colors, RGB) and COLORTERM.
ColourDepth terminalColours();

}  // namespace gq::gql
