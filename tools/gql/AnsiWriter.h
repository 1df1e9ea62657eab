#pragma once
#include <string>
#include <string_view>

#include "gql/Canvas.h"

namespace gq::gql {

// A page as ANSI art for text-art editors: CP437 bytes and SGR colours, the
// 80 cells of each row with no line end (the 80-column wrap moves on), then
// the byte 1Ah and a SAUCE record (80x25, blink, IBM VGA). drawAnsi gives
// the same cells back.
std::string pageAsAnsi(const PageCells& cells, std::string_view title, std::string_view date);

}  // namespace gq::gql
