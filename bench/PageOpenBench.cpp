// A page turn's file work (the page's name looked up, the file opened and
// loaded) in a folder of 100,000 entries beside one of 10, both with a time
// stamp to come (clock skew, an unpacked archive): the folder's index is
// kept while the host tells of no change, and a name in a usual form needs
// no index at all. Bound: the large folder's median turn at most 1.2 times
// the small one's, measured turn for turn in the same run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/HeadlessTerminal.h"
#include "platform/posix/PosixFiles.h"
#include "runtime/RunTime.h"
#include "support/ScreenData.h"
#include "support/TempDir.h"

namespace {

constexpr double kBound = 1.2;
using Clock = std::chrono::steady_clock;

// The host name of a page: its key and the extension in one letter case.
using HostName = std::string (*)(const std::string& key);
std::string upperCase(const std::string& key) { return key + ".GQL"; }
std::string lowerCase(const std::string& key) { return "a" + key.substr(1) + ".gql"; }
std::string mixedCase(const std::string& key) { return key + ".gql"; }

// The story's pages A and A1 among other files; the folder's time a day
// from now.
struct Folder {
  Folder(int entries, HostName hostName) {
    for (int i = 0; i < entries - 2; ++i) std::ofstream(dir.path() / ("F" + std::to_string(i) + ".TXT")) << "x";
    for (const std::string key : {"A", "A1"})
      dir.write(hostName(key), gq::test::screenImage(gq::test::ScreenData(key.back(), 0x07).bytes));
    const timespec later{time(nullptr) + 86400, 0};
    const timespec times[2] = {later, later};
    utimensat(AT_FDCWD, dir.path().c_str(), times, 0);
  }
  gq::test::TempDir dir;
};

// The viewer's services over a folder, a page shown already.
struct Reader {
  Reader(int entries, HostName hostName)
      : folder(entries, hostName), host(folder.dir.path().string()), runTime(terminal, streams, host) {
    turn();
  }
  double turn() {
    const Clock::time_point start = Clock::now();
    runTime.images.loadScreenImage(pages[++turns % 2], 0);
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  }
  Folder folder;
  gq::platform::HeadlessTerminal terminal;
  gq::platform::MemoryStreams streams;
  gq::platform::PosixFiles host;
  gq::RunTime runTime;
  const gq::ByteString pages[2] = {gq::ByteString("A.GQL"), gq::ByteString("A1.GQL")};
  int turns = 0;
};

double median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
  return values[values.size() / 2];
}

void pageTurns(benchmark::State& state, HostName hostName) {
  Reader small(10, hostName);
  Reader large(100000, hostName);
  std::vector<double> smallTurns, largeTurns;
  for (auto _ : state) {
    smallTurns.push_back(small.turn());
    const double us = large.turn();
    largeTurns.push_back(us);
    state.SetIterationTime(us / 1e6);
  }
  const double smallUs = median(smallTurns), largeUs = median(largeTurns);
  state.counters["us_10"] = smallUs;
  state.counters["us_100000"] = largeUs;
  state.counters["100000/10"] = largeUs / smallUs;
  state.counters["bound"] = kBound;
  state.counters["within_bound"] = largeUs <= kBound * smallUs ? 1 : 0;
}

// Upper case: the name as typed is there. Lower case: its other usual form.
// Mixed case: no usual form, the folder's index finds it.
void BM_PageTurnInAFutureFolderOf100000_UpperCase(benchmark::State& state) { pageTurns(state, upperCase); }
void BM_PageTurnInAFutureFolderOf100000_LowerCase(benchmark::State& state) { pageTurns(state, lowerCase); }
void BM_PageTurnInAFutureFolderOf100000_MixedCase(benchmark::State& state) { pageTurns(state, mixedCase); }

BENCHMARK(BM_PageTurnInAFutureFolderOf100000_UpperCase)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageTurnInAFutureFolderOf100000_LowerCase)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageTurnInAFutureFolderOf100000_MixedCase)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
