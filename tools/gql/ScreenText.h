#pragma once
#include <string>

#include "gql/ViewerScreens.h"

namespace gq::gql {

// A screen's text for a reader who cannot see the picture: its cells as
// Unicode, one line per row, blanks around each line cut and blank rows at
// the end left out. Shades, blocks and box lines are the drawing, not its
// text, and read as blanks; so do glyphs drawn in their background's colour.
std::string screenText(const ScreenCells& cells);

// The text of one row, cut as above.
std::string rowText(const ScreenCells& cells, int row);

}  // namespace gq::gql
