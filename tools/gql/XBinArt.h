#pragma once
#include <stdexcept>
#include <string_view>

#include "gql/Canvas.h"
#include "gql/Notes.h"

namespace gq::gql {

// Art that cannot be read at all.
struct ArtError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// An XBin file: its header, palette and font (neither kept), then the cells,
// plain or compressed. Raises ArtError when it is no XBin.
void drawXBin(std::string_view file, Canvas& canvas, Notes& notes);

}  // namespace gq::gql
