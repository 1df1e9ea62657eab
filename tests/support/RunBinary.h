#pragma once
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace gq::test {

struct Result {
  int status = -1;
  std::string out, err;
};

// Runs a binary in a folder with no terminal; its exit status and streams.
// Standard input is empty; environment entries are NAME=VALUE.
inline Result runBinary(const char* binary, const std::vector<std::string>& arguments,
                        const std::filesystem::path& directory = ".", const std::vector<std::string>& environment = {}) {
  int outPipe[2], errPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    close(outPipe[0]);
    close(errPipe[0]);
    const int null = ::open("/dev/null", 0);
    dup2(null, 0);
    if (chdir(directory.c_str()) != 0) _exit(127);
    setenv("LC_ALL", "C.UTF-8", 1);
    for (const std::string& e : environment) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv{const_cast<char*>(binary)};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(binary, argv.data());
    _exit(127);
  }
  close(outPipe[1]);
  close(errPipe[1]);
  Result r;
  // Standard error is small; standard output may be a whole page.
  auto drain = [](int fd, std::string& into) {
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) into.append(buffer, static_cast<std::size_t>(n));
    close(fd);
  };
  drain(outPipe[0], r.out);
  drain(errPipe[0], r.err);
  int status = 0;
  waitpid(child, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

}  // namespace gq::test
