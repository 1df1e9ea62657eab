#pragma once
#include <string>
#include <vector>

namespace gq::app {

struct CommandLine {
  enum class Action { Run, Help, Version, Usage };
  Action action = Action::Run;
  std::string folder = ".";  // the story folder: drive C:
};

CommandLine parseCommandLine(const std::vector<std::string>& arguments);

extern const char* const kUsage;
extern const char* const kHelp;

}  // namespace gq::app
