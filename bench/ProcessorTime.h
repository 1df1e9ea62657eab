#pragma once
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace gq::bench {

// The processor time a process has used, in seconds: the scheduler's
// nanosecond counts of its threads (/proc/<pid>/task/*/schedstat), or, where
// the kernel keeps none, user and system time in clock ticks from /proc/<pid>/stat.
inline double processorSeconds(pid_t pid) {
  const std::string proc = "/proc/" + std::to_string(pid);
  unsigned long long total = 0;
  bool counted = false;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(proc + "/task", error)) {
    std::ifstream schedstat(task.path() / "schedstat");
    unsigned long long ns = 0;
    if (!(schedstat >> ns)) continue;
    total += ns;
    counted = true;
  }
  if (counted) return static_cast<double>(total) * 1e-9;
  std::ifstream in(proc + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i == 14 || i == 15) ticks += std::stod(field);
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace gq::bench
