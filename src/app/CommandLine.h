#pragma once
#include <string>
#include <vector>

namespace gq::app {

struct CommandLine {
  enum class Action { Run, Help, Version, Usage };
  Action action = Action::Run;
  std::string folder = ".";  // the story folder: drive C:
  bool window = false;       // an own window instead of the terminal
  std::string font;          // the window's font; empty: the VGA font
  int fontSize = 0;          // a TrueType or OpenType font's height in pixels; 0: none
  bool demo = false;         // the folder is the bundled demo stories
  bool confine = false;      // every name stays inside the folder
  int idleTimeout = 0;       // seconds without a key that end the run; 0: none
};

// The bundled demo stories: where they are installed beside the program
// (../share/glimmerquill/demo from its folder), else `demo` beside it (the
// build tree).
std::string demoFolder();

CommandLine parseCommandLine(const std::vector<std::string>& arguments);

extern const char* const kUsage;
extern const char* const kHelp;

}  // namespace gq::app
