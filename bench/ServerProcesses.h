// The processes an sshd listener has started (its monitors, sessions and the
// viewers they run), read from /proc: their processor time and memory.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ProcessorTime.h"

namespace gq::bench {

struct ServerProcess {
  int pid = 0;
  bool viewer = false;    // its command line names the stories folder
  double cpuSeconds = 0;  // run time, as the scheduler counts it
  long rssKb = 0;
};

inline std::string readWhole(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every descendant of `listener`; a viewer is one whose command line holds `viewerMark`.
inline std::vector<ServerProcess> serverProcesses(int listener, const std::string& viewerMark) {
  std::map<int, int> parentOf;
  std::map<int, std::string> statOf;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = readWhole(entry.path() / "stat");
    const std::size_t end = stat.rfind(')');
    if (end == std::string::npos) continue;
    std::istringstream fields(stat.substr(end + 2));
    char state = 0;
    int parent = 0;
    fields >> state >> parent;
    parentOf[std::stoi(name)] = parent;
    statOf[std::stoi(name)] = stat.substr(end + 2);
  }
  std::set<int> inTree{listener};
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [pid, parent] : parentOf)
      if (inTree.count(parent) && inTree.insert(pid).second) grew = true;
  }
  std::vector<ServerProcess> out;
  for (int pid : inTree) {
    if (pid == listener || !statOf.count(pid)) continue;
    ServerProcess p;
    p.pid = pid;
    p.cpuSeconds = processorSeconds(pid);
    const std::filesystem::path dir = "/proc/" + std::to_string(pid);
    p.viewer = readWhole(dir / "cmdline").find(viewerMark) != std::string::npos;
    std::istringstream status(readWhole(dir / "status"));
    for (std::string line; std::getline(status, line);)
      if (line.rfind("VmRSS:", 0) == 0) p.rssKb = std::stol(line.substr(6));
    out.push_back(p);
  }
  return out;
}

}  // namespace gq::bench
