/*
 * Turns the program's arguments into one CommandLine value and holds the texts for usage and help.
 * Parsing goes through the arguments once from left to right, then checks the combinations that
 * depend on more than one option. Whatever does not fit sets the Usage action instead of throwing,
 * so a caller must look at the action before it relies on the other fields, which may be partly
 * filled by then. The demo stories' folder is found from the place of the running program, not
 * from the current folder.
 */
#include "app/CommandLine.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace gq::app {

const char* const kUsage =
    "usage: glimmerquill [--window [--font FILE [--font-size N]]] [--idle-timeout SECONDS]\n"
    "                    [--demo | FOLDER | --confine FOLDER] | --help | --version";

// The ranges given here, 1 to 86400 seconds and 8 to 32 pixels, are written again as numbers in
// parseCommandLine; the two must change together.
const char* const kHelp =
    "usage: glimmerquill [--window [--font FILE [--font-size N]]] [--idle-timeout SECONDS]\n"
    "                    [--demo | FOLDER | --confine FOLDER]\n"
    "\n"
    "Shows the branching picture stories of FOLDER (the current folder when none\n"
    "is given): the intro picture INTRO.GQL, then a menu of the stories, then the\n"
    "pages of the story whose name you type.\n"
    "\n"
    "On a page, the digits 1 to 9 take that branch, any other key the first one,\n"
    "% goes back a page and Q returns to the menu. Q at the menu's prompt ends.\n"
    "\n"
    "  --demo         show the bundled demo stories\n"
    "  --confine FOLDER\n"
    "                 show FOLDER's stories and open nothing outside it: no\n"
    "                 other drive, no .. above it, no link that leads out; such\n"
    "                 a name is a missing file. Environment variables that name\n"
    "                 files (TERMINFO, HOME, LOCPATH, a LANG with a /) are dropped\n"
    "  --idle-timeout SECONDS\n"
    "                 end the program when no key comes for SECONDS (1 to\n"
    "                 86400), in the terminal or the window\n"
    "  --window       show the pages in a window of their own, in the PC's font:\n"
    "                 the IBM VGA ROM font of Debian's fonts-pc\n"
    "                 (/usr/share/fonts/pc/Px_IBM_VGA9.ttf)\n"
    "  --font FILE    the window's font: PSF of 256 glyphs, or TrueType/OpenType\n"
    "                 with --font-size; the cells are as high as its glyphs\n"
    "  --font-size N  a TrueType/OpenType font's height in pixels, 8 to 32, as in\n"
    "                 --font /usr/share/fonts/pc/Px_IBM_MDA.ttf --font-size 14\n"
    "  --help         show this text\n"
    "  --version      show the version\n";

// Prefers the installed folder, then a `demo` folder beside the program. When neither exists the
// installed path is returned all the same, so the result may name a folder that is not there.
std::string demoFolder() {
  std::error_code error;
  const std::filesystem::path here = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
  // The normalising works on the text alone, without the disk: /a/bin joined with ../share becomes
  // /a/share.
  const std::filesystem::path installed = (here / GQ_DEMO_FROM_PROGRAM).lexically_normal();
  // The error from reading the link must be tested first, since is_directory overwrites it. With
  // the program's place unknown, there is nothing to look beside and the path is returned
  // unchecked.
  if (error || std::filesystem::is_directory(installed, error)) return installed.string();
  const std::filesystem::path built = here / "demo";
  return std::filesystem::is_directory(built, error) ? built.string() : installed.string();
}

namespace {

// A whole number of decimal digits from `low` to `high`; none for anything else.
std::optional<int> boundedNumber(const std::string& text, int low, int high) {
  // The length limit keeps std::stoi from overflowing: with a high of 86400 at most five digits
  // pass, so 99999 is the largest value converted. Signs and spaces are refused; leading zeros
  // count as digits, so for a high of 32 "08" gives 8 but "008" is refused.
  if (text.empty() || text.size() > std::to_string(high).size() ||
      text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const int value = std::stoi(text);
  return value >= low && value <= high ? std::optional(value) : std::nullopt;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  // Help and version are taken only as the sole argument; beside others they reach the loop and,
  // as unknown options, end in Usage.
  if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
    line.action = CommandLine::Action::Help;
    return line;
  }
  if (arguments.size() == 1 && arguments[0] == "--version") {
    line.action = CommandLine::Action::Version;
    return line;
  }
  bool haveFolder = false, haveFont = false, haveSize = false, optionsDone = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    // After the first `--` a leading dash no longer marks an option, so `-- -x` names the folder
    // -x, and a second `--` is itself a folder name.
    if (!optionsDone && a == "--") {
      optionsDone = true;
    } else if (!optionsDone && a == "--window") {
      line.window = true;
    } else if (!optionsDone && a == "--demo" && !haveFolder) {
      line.demo = true;
      line.folder = demoFolder();
      haveFolder = true;
    } else if (!optionsDone && a == "--confine" && !haveFolder && i + 1 < arguments.size() &&
               !arguments[i + 1].empty()) {
      // The value is taken whatever it looks like, so `--confine --window` confines to a folder
      // called --window. The increment keeps the loop from reading it again.
      line.folder = arguments[++i];
      line.confine = true;
      haveFolder = true;
    } else if (!optionsDone && a == "--idle-timeout" && i + 1 < arguments.size()) {
      const std::optional<int> seconds = boundedNumber(arguments[++i], 1, 86400);
      if (!seconds) {
        line.action = CommandLine::Action::Usage;
        return line;
      }
      line.idleTimeout = *seconds;
    } else if (!optionsDone && a == "--font" && i + 1 < arguments.size() && !arguments[i + 1].empty()) {
      line.font = arguments[++i];
      haveFont = true;
    } else if (!optionsDone && a == "--font-size" && i + 1 < arguments.size()) {
      const std::optional<int> size = boundedNumber(arguments[++i], 8, 32);
      if (!size) {
        line.action = CommandLine::Action::Usage;
        return line;
      }
      line.fontSize = *size;
      haveSize = true;
    } else if (a.empty() || haveFolder || (!optionsDone && a[0] == '-')) {
      line.action = CommandLine::Action::Usage;
      return line;
    } else {
      line.folder = a;
      haveFolder = true;
    }
  }
  // Checked after the loop so that the order of options does not matter: `--font-size 14 --font F
  // --window` is accepted, while a size without a font, a font without the window, or a `--` with
  // no folder is not.
  if ((haveFont && !line.window) || (haveSize && !haveFont) || (optionsDone && !haveFolder))
    line.action = CommandLine::Action::Usage;
  return line;
}

}  // namespace gq::app
