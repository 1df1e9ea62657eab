// A hang-up at each screen: from SIGHUP (the terminal still open, never read
// again) or the master side closed, to the program's end, beside the bound
// of 1 s; the terminal stuck full of unread output the hardest of them.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/syscall.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/PtySession.h"
#include "e2e/Screens.h"
#include "support/ScreenData.h"
#include "support/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kBoundSeconds = 1.0;

// Both enums travel through the benchmark's integer arguments and are cast back, so their numbers
// are what the run names show: place 0 to 2, closed 0 or 1.
enum Place { Intro, Page, OutputBlocked };
enum Kind { Signal, MasterClosed };

// The first field of /proc/<pid>/syscall is the number of the call a process is blocked in. A
// running process has a word there instead: the extraction fails and leaves 0, or -1 if the file
// did not open, and neither equals SYS_write.
bool inWrite(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  in >> number;
  return number == SYS_write;
}

bool reach(gq::test::PtySession& s, Place place) {
  if (!gq::test::captionShown(s)) return false;
  if (place == Intro) return true;
  s.send("x");
  if (!s.waitForText(6, 30, "Enter Story to Run? ")) return false;
  s.send("hup\r");
  if (!s.waitForText(1, 1, "PAGE")) return false;
  if (place == Page) return true;
  // Nothing is read from the terminal here, so what the program draws after each resize piles up
  // until its write blocks. The size alternates between 26 by 81 and 25 by 80 because an unchanged
  // size raises no SIGWINCH. 200 tries of 20 ms give up after about 4 s.
  for (int i = 0; i < 200; ++i) {
    if (inWrite(s.pid())) return true;
    s.resize(i % 2 ? 25 : 26, i % 2 ? 80 : 81);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

void BM_HangUpToTheEnd(benchmark::State& state) {
  const Place place = static_cast<Place>(state.range(0));
  const Kind kind = static_cast<Kind>(state.range(1));
  gq::test::TempDir dir;
  dir.write("INTRO.GQL", gq::test::screenImage(gq::test::ScreenData('%', 0x5F).bytes));
  dir.write("HUP.\xFF", "P\r\n.GQL\r\n");
  dir.write("P.GQL", gq::test::screenImage(gq::test::everyCellInColour().bytes));
  std::vector<double> times;
  bool allEnded = true;
  for (auto _ : state) {
    // Each run ends its program, so the next needs a new session; starting it and reaching the
    // screen stay outside the manual time.
    gq::test::PtySession s(dir.path());
    if (!reach(s, place)) {
      state.SkipWithError("the screen was never reached");
      return;
    }
    const auto start = Clock::now();
    if (kind == Signal) s.signal(SIGHUP);
    else s.hangUp();
    // The wait stands left of && so that it still runs after an earlier failure; the other way
    // round it would be skipped and a time near 0 recorded. Its 10 s limit lies well past the
    // bound, so a slow end is still measured.
    allEnded = s.waitExitUnread(std::chrono::seconds(10)) == 0 && allEnded;
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    times.push_back(seconds);
  }
  std::sort(times.begin(), times.end());
  state.counters["max_ms"] = times.back() * 1000;
  state.counters["bound_ms"] = kBoundSeconds * 1000;
  // The slowest run decides, not the mean: nine ends at 50 ms and one at 1.2 s give max_ms 1200
  // and an error.
  if (!allEnded || times.back() > kBoundSeconds) state.SkipWithError("an end was not by the hang-up, or past the bound");
}
BENCHMARK(BM_HangUpToTheEnd)
    ->ArgsProduct({{Intro, Page, OutputBlocked}, {Signal, MasterClosed}})
    ->ArgNames({"place", "closed"})
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
