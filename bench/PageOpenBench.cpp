// Opening a page whose name differs in case from its host file, in a folder
// of 10 and of 100,000 entries: the folder is read once and indexed, so the
// large folder should cost about what the small one does.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/headless/HeadlessTerminal.h"
#include "platform/posix/PosixFiles.h"
#include "runtime/RunTime.h"
#include "support/ScreenData.h"
#include "support/TempDir.h"

namespace {

struct Folder {
  explicit Folder(int entries) {
    for (int i = 0; i < entries - 1; ++i) std::ofstream(dir.path() / ("F" + std::to_string(i) + ".TXT")) << "x";
    dir.write("page.gql", gq::test::screenImage(gq::test::ScreenData('.', 0x07).bytes));
    // A folder changed only now is read again on every lookup: age it.
    const timespec times[2] = {{time(nullptr) - 60, 0}, {time(nullptr) - 60, 0}};
    utimensat(AT_FDCWD, dir.path().c_str(), times, 0);
  }
  gq::test::TempDir dir;
};

double openPage(benchmark::State& state, int entries) {
  Folder folder(entries);
  gq::platform::HeadlessTerminal terminal;
  gq::platform::MemoryStreams streams;
  gq::platform::PosixFiles host(folder.dir.path().string());
  gq::RunTime runTime(terminal, streams, host);
  runTime.images.loadScreenImage("PAGE.GQL", 0);  // the first open reads the folder
  const auto start = std::chrono::steady_clock::now();
  std::size_t opens = 0;
  for (auto _ : state) {
    runTime.images.loadScreenImage("PAGE.GQL", 0);
    ++opens;
  }
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
         static_cast<double>(opens);
}

double smallFolderMicroseconds = 0;

void BM_PageOpenInAFolderOf10(benchmark::State& state) { smallFolderMicroseconds = openPage(state, 10); }

void BM_PageOpenInAFolderOf100000(benchmark::State& state) {
  const double large = openPage(state, 100000);
  state.counters["us_per_open"] = large;
  if (smallFolderMicroseconds > 0) state.counters["large/small"] = large / smallFolderMicroseconds;
}

BENCHMARK(BM_PageOpenInAFolderOf10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageOpenInAFolderOf100000)->Unit(benchmark::kMicrosecond);

}  // namespace
