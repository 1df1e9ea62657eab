#pragma once
#include <string>
#include <string_view>

namespace gq::app {

// Text for a message on standard error: valid UTF-8 that is no control
// character and no mark reordering the text stays; anything else shows as "?".
std::string printable(std::string_view text);

}  // namespace gq::app
