#include "app/CommandLine.h"

namespace gq::app {

const char* const kUsage = "usage: glimmerquill [FOLDER] | --help | --version";

const char* const kHelp =
    "usage: glimmerquill [FOLDER]\n"
    "\n"
    "Shows the branching picture stories of FOLDER (the current folder when none\n"
    "is given): the intro picture INTRO.GQL, then a menu of the stories, then the\n"
    "pages of the story whose name you type.\n"
    "\n"
    "On a page, the digits 1 to 9 take that branch, any other key the first one,\n"
    "% goes back a page and Q returns to the menu. Q at the menu's prompt ends.\n"
    "\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  if (arguments.empty()) return line;
  if (arguments.size() == 1) {
    const std::string& a = arguments[0];
    if (a == "--help" || a == "-h") line.action = CommandLine::Action::Help;
    else if (a == "--version") line.action = CommandLine::Action::Version;
    else if (a.empty() || a[0] == '-') line.action = CommandLine::Action::Usage;
    else line.folder = a;
    return line;
  }
  if (arguments.size() == 2 && arguments[0] == "--" && !arguments[1].empty()) {
    line.folder = arguments[1];
    return line;
  }
  line.action = CommandLine::Action::Usage;
  return line;
}

}  // namespace gq::app
