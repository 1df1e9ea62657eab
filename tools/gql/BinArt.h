#pragma once
#include <string_view>

#include "gql/Canvas.h"
#include "gql/Notes.h"

namespace gq::gql {

struct BinSettings {
  int width = 80;           // cells a row: 160 bytes by default
  bool iceColours = false;  // the attribute's top bit is a bright background
};

// Raw character and attribute pairs, row after row.
void drawBin(std::string_view data, const BinSettings& settings, Canvas& canvas, Notes& notes);

}  // namespace gq::gql
