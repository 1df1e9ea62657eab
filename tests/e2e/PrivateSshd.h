#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace gq::test {

// The project's private sshd (tools/private-sshd.sh) on a free port of
// 127.0.0.1, every session forced into the viewer confined to a folder;
// stopped again when this goes.
class PrivateSshd {
 public:
  // The viewer's --idle-timeout is `idleSeconds`.
  PrivateSshd(const std::filesystem::path& viewer, const std::filesystem::path& stories, int idleSeconds = 600);
  ~PrivateSshd();
  PrivateSshd(const PrivateSshd&) = delete;
  PrivateSshd& operator=(const PrivateSshd&) = delete;

  // Empty when it runs; else why it could not start.
  const std::string& whyNot() const { return whyNot_; }
  int port() const { return port_; }
  // The listening sshd's process.
  int listener() const;
  // ssh with its client configuration, to the host "stories"; then the options.
  std::vector<std::string> ssh(const std::vector<std::string>& options = {}) const;
  // A client's command line run to its end (at most `seconds`), its
  // standard input empty; what it wrote, both streams, and its status.
  struct Ran {
    std::string output;
    int status = -1;
  };
  Ran run(const std::vector<std::string>& command, int seconds = 20) const;
  std::filesystem::path config() const { return folder_.path() / "sshd" / "ssh_config"; }

 private:
  TempDir folder_;
  std::string whyNot_;
  int port_ = 0;
};

// Processes whose command line names the text (the stories folder, which
// only the viewers the server started name).
std::vector<int> processesNaming(const std::string& text);

}  // namespace gq::test
