/*
 * Runs the server script and client commands through the shell, with each argument quoted. The
 * constructor starts the server and keeps either its port or the reason for failure; the
 * destructor stops it. Both name the same folder, where the process id and client configuration
 * are also looked up.
 */
#include "e2e/PrivateSshd.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "support/TempDir.h"

namespace gq::test {
namespace {

// A quote inside the word closes the quoting, adds an escaped quote and reopens it: it's becomes
// 'it'\''s'.
std::string quoted(const std::string& word) {
  std::string out = "'";
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string commandLine(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : " ") + quoted(w);
  return out;
}

// Status stays -1 if no pipe opens; death by signal 9 gives 128 + 9 = 137.
PrivateSshd::Ran runShell(const std::string& line) {
  PrivateSshd::Ran ran;
  std::FILE* pipe = ::popen(line.c_str(), "r");
  if (!pipe) return ran;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) ran.output.append(buffer, n);
  const int status = ::pclose(pipe);
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return ran;
}

}  // namespace

PrivateSshd::PrivateSshd(const std::filesystem::path& viewer, const std::filesystem::path& stories,
                         int idleSeconds) {
  const Ran started = runShell(commandLine({GQ_PRIVATE_SSHD, "start", (folder_.path() / "sshd").string(),
                                            viewer.string(), stories.string(), std::to_string(idleSeconds)}) +
                               " 2>&1");
  if (started.status == 0) {
    try {
      // Text that is no number throws and leaves the port at 0, which counts as failure below.
      port_ = std::stoi(started.output);
    } catch (const std::exception&) {
    }
  }
  if (port_ <= 0) whyNot_ = started.output.empty() ? "sshd cannot start" : started.output;
  while (!whyNot_.empty() && whyNot_.back() == '\n') whyNot_.pop_back();
}

PrivateSshd::~PrivateSshd() {
  // The folder is a member, so it still exists while the script runs.
  runShell(commandLine({GQ_PRIVATE_SSHD, "stop", (folder_.path() / "sshd").string()}));
}

// Gives 0 when the file is absent or holds no number.
int PrivateSshd::listener() const {
  std::ifstream in(folder_.path() / "sshd" / "sshd.pid");
  int pid = 0;
  in >> pid;
  return pid;
}

std::vector<std::string> PrivateSshd::ssh(const std::vector<std::string>& options) const {
  std::vector<std::string> out{"/usr/bin/ssh", "-F", config().string()};
  out.insert(out.end(), options.begin(), options.end());
  return out;
}

PrivateSshd::Ran PrivateSshd::run(const std::vector<std::string>& command, int seconds) const {
  // After the time limit comes a termination signal, and 2 seconds later a kill.
  return runShell("timeout -k 2 " + std::to_string(seconds) + " " + commandLine(command) + " </dev/null 2>&1");
}

std::vector<int> processesNaming(const std::string& text) {
  std::vector<int> out;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    // Arguments are separated by zero bytes here, so the text must lie within one argument.
    if (fileBytes(entry.path() / "cmdline").find(text) != std::string::npos) out.push_back(std::stoi(name));
  }
  return out;
}

}  // namespace gq::test
