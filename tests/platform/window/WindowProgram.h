#pragma once
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace gq::test {

// The real binary with no terminal at all: its own session, standard input
// from /dev/null, standard output and error to files, DISPLAY as given.
class WindowProgram {
 public:
  WindowProgram(const std::filesystem::path& directory, const std::string& display,
                const std::vector<std::string>& arguments);
  ~WindowProgram();
  WindowProgram(const WindowProgram&) = delete;
  WindowProgram& operator=(const WindowProgram&) = delete;

  pid_t pid() const { return child_; }
  // Waits for the program to end: its exit status, or none on time-out.
  std::optional<int> waitExit(std::chrono::milliseconds deadline = std::chrono::seconds(10));
  std::string errors() const;
  void signal(int number) const;

 private:
  pid_t child_ = -1;
  std::optional<int> status_;
  std::filesystem::path errFile_;
};

}  // namespace gq::test
