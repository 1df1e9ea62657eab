/*
 * Runs the binary under test as a child process and collects its exit status and error output. The
 * constructor returns right after the fork, so a failed start shows only later, as exit status 127
 * from waitExit(). The stored status also tells the destructor whether a child is left to kill and
 * reap.
 */
#include "platform/window/WindowProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace gq::test {

WindowProgram::WindowProgram(const std::filesystem::path& directory, const std::string& display,
                             const std::vector<std::string>& arguments)
    : errFile_(directory / ".stderr") {
  const std::string out = (directory / ".stdout").string(), err = errFile_.string();
  child_ = fork();
  if (child_ == 0) {
    setsid();
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (chdir(directory.c_str()) != 0) _exit(127);
    const int in = open("/dev/null", O_RDONLY);
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(in, 0);
    dup2(o, 1);
    dup2(e, 2);
    if (display.empty()) unsetenv("DISPLAY");
    else setenv("DISPLAY", display.c_str(), 1);
    // With these inherited, SDL could pick another video driver than the X display under test.
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<char*> argv{const_cast<char*>(GQ_BINARY)};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(GQ_BINARY, argv.data());
    _exit(127);
  }
}

WindowProgram::~WindowProgram() {
  // Once waitExit() has reaped the child, its pid may belong to another process.
  if (child_ > 0 && !status_) {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
}

std::optional<int> WindowProgram::waitExit(std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!status_) {
    int status = 0;
    if (waitpid(child_, &status, WNOHANG) == child_) {
      // A death by signal is told as the shell does: SIGKILL (9) gives 137.
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    // Tested after waitpid, so even a zero deadline looks once.
    if (std::chrono::steady_clock::now() >= end) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return status_;
}

std::string WindowProgram::errors() const {
  std::ifstream in(errFile_);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WindowProgram::signal(int number) const { kill(child_, number); }

}  // namespace gq::test
