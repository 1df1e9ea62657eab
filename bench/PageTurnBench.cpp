// A page turn of the real program in a pseudo-terminal, beside a program that
// writes the same page rendered as ANSI in one write (the floor), and the
// processor time spent waiting at a page, beside a program that writes only
// the blink phases' bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Pictures.h"
#include "PtyScreen.h"
#include "RunLengthBound.h"
#include "ProcessorTime.h"
#include "platform/Cells.h"
#include "e2e/PtySession.h"
#include "e2e/Screens.h"
#include "support/TempDir.h"

namespace {

using gq::bench::CatInPty;
using gq::bench::PtyScreen;
using gq::test::ScreenData;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void BM_CatOfThePageAsAnsi(benchmark::State& state) {
  const std::string frames[2] = {gq::bench::ansiOf(gq::bench::busyPage(1)), gq::bench::ansiOf(gq::bench::busyPage(2))};
  CatInPty cat;
  int turn = 0;
  for (auto _ : state) cat.show(frames[++turn % 2]);
  state.counters["bytes"] = static_cast<double>(frames[1].size());
}

struct Story {
  explicit Story(std::uint8_t blink = 0) {
    dir.write("INTRO.GQL", gq::test::screenImage(ScreenData('%', 0x5F).bytes));
    dir.write("BENCH.\xFF", "A\r\n.GQL\r\n");
    pages[0] = gq::bench::busyPage(1, blink);
    pages[1] = gq::bench::busyPage(2, blink);
    dir.write("A.GQL", gq::test::screenImage(pages[0].bytes));
    dir.write("A1.GQL", gq::test::screenImage(pages[1].bytes));
  }
  // Starts the program and opens the first page.
  void open(gq::test::PtySession& s) {
    if (!gq::test::captionShown(s)) std::abort();
    s.send("xbench\r");
    if (!s.waitFor([&] { return gq::test::pageShown(s, pages[0]); })) std::abort();
  }
  gq::test::TempDir dir;
  ScreenData pages[2];
};

// From the key written to the page's last byte read: "1" to the second page,
// "%" back to the first. The bytes of each turn are learnt first, untimed, by
// waiting for the page itself; the timed turns then wait for that many bytes.
// The floor is a program that reads the key and writes the page as ANSI in
// one write, in a pseudo-terminal read the same way (PtyScreen); it is
// measured in the same run, a block of its turns after every block of the
// viewer's. Beside the time, the processor time of each (the scheduler's
// nanoseconds) per turn. The ratios are of the medians over the blocks,
// which a busy machine disturbs least.
constexpr int kBlock = 50;

struct Times {
  std::vector<double> whole, firstByte;
  void add(Clock::time_point start, Clock::time_point firstByteAt) {
    whole.push_back(secondsSince(start));
    firstByte.push_back(std::chrono::duration<double>(firstByteAt - start).count());
  }
};

double mean(const std::vector<double>& values) {
  double sum = 0;
  for (double v : values) sum += v;
  return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
  return values[values.size() / 2];
}

// A block of the floor's turns: their times, and its processor time per turn.
void floorTurns(gq::bench::FloorWriterInPty& floor, int turns, Times& times, std::vector<double>& cpu) {
  const double before = gq::bench::processorSeconds(floor.pid());
  for (int turn = 1; turn <= turns; ++turn) {
    const Clock::time_point start = Clock::now();
    floor.turn(turn % 2 ? '1' : '%');
    times.add(start, floor.screen.firstByteAt);
  }
  cpu.push_back((gq::bench::processorSeconds(floor.pid()) - before) / turns);
}

void BM_PageTurnOfTheViewer(benchmark::State& state) {
  Story story;
  gq::test::PtySession s(story.dir.path());
  story.open(s);
  std::size_t bytesOfTurn[2] = {0, 0};
  for (int turn = 1; turn <= 2; ++turn) {
    const std::size_t before = s.output().size();
    s.send(turn % 2 ? "1" : "%");
    if (!s.waitFor([&] { return gq::test::pageShown(s, story.pages[turn % 2]); })) std::abort();
    s.waitFor([] { return false; }, std::chrono::milliseconds(200));  // nothing more comes
    bytesOfTurn[turn % 2] = s.output().size() - before;
  }
  PtyScreen screen;
  screen.feed(s.output());
  const std::string frames[2] = {gq::bench::ansiOf(story.pages[0]), gq::bench::ansiOf(story.pages[1])};
  gq::bench::FloorWriterInPty floor(frames[0], frames[1]);
  Times turns, floors;
  std::vector<double> cpu, floorCpu;
  int turn = 0;
  double blockStart = gq::bench::processorSeconds(s.pid());
  for (auto _ : state) {
    ++turn;
    const Clock::time_point start = Clock::now();
    s.send(turn % 2 ? "1" : "%");
    screen.readFrom(s.masterFd(), bytesOfTurn[turn % 2]);
    state.SetIterationTime(secondsSince(start));
    turns.add(start, screen.firstByteAt);
    if (turn % kBlock == 0) {
      cpu.push_back((gq::bench::processorSeconds(s.pid()) - blockStart) / kBlock);
      floorTurns(floor, kBlock, floors, floorCpu);
      blockStart = gq::bench::processorSeconds(s.pid());
    }
  }
  if (turn % kBlock) floorTurns(floor, turn % kBlock, floors, floorCpu);
  if (!screen.shows(gq::bench::shownCells(story.pages[turn % 2].bytes))) state.SkipWithError("the page was not shown");
  if (!floor.screen.shows(gq::bench::shownCells(story.pages[turn % 2].bytes)))
    state.SkipWithError("the floor did not show the page");
  const double rle = static_cast<double>(frames[1].size());
  state.counters["bytes"] = static_cast<double>(bytesOfTurn[1]);
  state.counters["rle_bytes"] = rle;
  state.counters["bytes/rle"] = static_cast<double>(bytesOfTurn[1]) / rle;
  state.counters["median_us"] = median(turns.whole) * 1e6;
  state.counters["floor_median_us"] = median(floors.whole) * 1e6;
  state.counters["time/floor"] = median(turns.whole) / median(floors.whole);
  state.counters["mean/floor_mean"] = mean(turns.whole) / mean(floors.whole);
  state.counters["first_byte_us"] = median(turns.firstByte) * 1e6;
  state.counters["floor_first_byte_us"] = median(floors.firstByte) * 1e6;
  state.counters["cpu_us_per_turn"] = median(cpu) * 1e6;
  state.counters["floor_cpu_us_per_turn"] = median(floorCpu) * 1e6;
  state.counters["cpu/floor"] = median(floorCpu) > 0 ? median(cpu) / median(floorCpu) : 0;
  s.send("q");
}

// Processor time of the program while it waits at a page: five seconds
// without blinking; with blinking, per phase beside a program that writes
// only each phase's bytes (the run-length encoding of the blinking cells, off
// then on) every half period. Rounds of eight phases, each counted from the
// end of one phase on the terminal to the end of the eighth after it, the
// viewer's and the floor's by turns; the medians of the rounds.
void BM_WaitingAtAPage(benchmark::State& state) {
  const bool blinking = state.range(0) != 0;
  Story story(blinking ? 0x80 : 0);
  gq::test::PtySession s(story.dir.path());
  if (!gq::test::captionShown(s)) std::abort();
  s.send("xbench\r");
  s.waitFor([&] { return s.text(20, 1, 1) != "" && s.output().size() > 20000; });
  if (!blinking) {
    for (auto _ : state) {
      const double start = gq::bench::processorSeconds(s.pid());
      s.waitFor([] { return false; }, std::chrono::seconds(5));
      state.counters["cpu_us_in_5s"] = (gq::bench::processorSeconds(s.pid()) - start) * 1e6;
    }
    s.send("q");
    return;
  }
  const gq::bench::Shown on = gq::bench::shownCells(story.pages[0].bytes, true),
                         off = gq::bench::shownCells(story.pages[0].bytes, false);
  const std::string toOff = gq::bench::runLengthAnsi(&on, off), toOn = gq::bench::runLengthAnsi(&off, on);
  gq::bench::BlinkWriterInPty floor(toOff, toOn, gq::platform::kBlinkHalfPeriod);
  constexpr int kPhases = 8;
  constexpr auto kQuiet = std::chrono::milliseconds(40);
  auto awaitViewerPhase = [&] {
    const std::size_t before = s.output().size();
    if (!s.waitFor([&] { return s.output().size() > before; }, std::chrono::seconds(2))) std::abort();
    s.settle(kQuiet);
  };
  std::vector<double> used, floorUsed;
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (int round = 0; round < 5; ++round) {
      awaitViewerPhase();
      double start = gq::bench::processorSeconds(s.pid());
      const std::size_t before = s.output().size();
      for (int phase = 0; phase < kPhases; ++phase) awaitViewerPhase();
      used.push_back((gq::bench::processorSeconds(s.pid()) - start) / kPhases);
      bytes += s.output().size() - before;
      floor.awaitPhase(kQuiet);
      start = gq::bench::processorSeconds(floor.pid());
      for (int phase = 0; phase < kPhases; ++phase) floor.awaitPhase(kQuiet);
      floorUsed.push_back((gq::bench::processorSeconds(floor.pid()) - start) / kPhases);
    }
  }
  state.counters["cpu_us_per_phase"] = median(used) * 1e6;
  state.counters["floor_cpu_us_per_phase"] = median(floorUsed) * 1e6;
  state.counters["cpu/floor"] = median(floorUsed) > 0 ? median(used) / median(floorUsed) : 0;
  state.counters["bytes_per_phase"] = static_cast<double>(bytes) / (kPhases * static_cast<double>(used.size()));
  state.counters["floor_bytes_per_phase"] = static_cast<double>(toOff.size() + toOn.size()) / 2;
  s.send("q");
}

BENCHMARK(BM_CatOfThePageAsAnsi)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_PageTurnOfTheViewer)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->UseManualTime();
BENCHMARK(BM_WaitingAtAPage)->Arg(0)->Arg(1)->ArgName("blink")->Iterations(1)->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
