#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "gql/TerminalColours.h"

namespace gq::gql {

// How the terminal shows text: UTF-8 or not, and how many colours.
struct OutputStyle {
  bool utf8 = true;
  platform::ColourMode colours = platform::ColourMode::Xterm256;
  bool outIsTerminal = false;  // standard output is a terminal
};

// Runs gql on its arguments (the program's name left out); gives the exit
// status: 0 done, 1 failed, 2 a usage error.
int runGql(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err, const OutputStyle& style);

}  // namespace gq::gql
