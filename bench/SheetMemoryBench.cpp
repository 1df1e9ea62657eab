// gql export --sheet: the peak resident memory of the child (getrusage
// through wait4) for stories of 10, 100 and 1,000 pages. The sheet is
// written a row of pages at a time, so it should stay flat in the pages.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "GeneratedStory.h"
#include "support/ScreenData.h"
#include "support/TempDir.h"

namespace {


struct Run {
  int status = -1;
  long peakKiB = 0;
};

Run runGql(const std::vector<std::string>& arguments, const std::string& directory) {
  const pid_t child = fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    if (chdir(directory.c_str()) != 0) _exit(127);
    std::vector<char*> argv{const_cast<char*>(GQ_GQL)};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(GQ_GQL, argv.data());
    _exit(127);
  }
  Run run;
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) == child) {
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.peakKiB = usage.ru_maxrss;
  }
  return run;
}

// Arguments: pages, scale, GIF (1) or PNG (0).
void BM_SheetPeakMemory(benchmark::State& state) {
  gq::test::TempDir dir;
  gq::bench::writeGeneratedStory(dir, static_cast<int>(state.range(0)));
  const std::string out = state.range(2) ? "sheet.gif" : "sheet.png";
  long peak = 0;
  for (auto _ : state) {
    const Run run = runGql({"export", "GROWN", "--sheet", out, "--scale", std::to_string(state.range(1))},
                           dir.path().string());
    if (run.status != 0) state.SkipWithError(("gql ended with status " + std::to_string(run.status)).c_str());
    peak = std::max(peak, run.peakKiB);
  }
  state.counters["pages"] = static_cast<double>(state.range(0));
  state.counters["peak_rss_MiB"] = static_cast<double>(peak) / 1024.0;
}

BENCHMARK(BM_SheetPeakMemory)
    ->ArgNames({"pages", "scale", "gif"})
    ->Args({10, 1, 0})
    ->Args({100, 1, 0})
    ->Args({1000, 1, 0})
    ->Args({10, 4, 0})
    ->Args({100, 4, 0})
    ->Args({10, 1, 1})
    ->Args({100, 1, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
