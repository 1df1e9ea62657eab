#pragma once
#include "platform/Colours.h"

namespace gq::gql {

// The colour mode of the terminal of $TERM, chosen as the viewer chooses it.
platform::ColourMode terminalColours();

}  // namespace gq::gql
