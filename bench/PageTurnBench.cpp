// A page turn of the real program in a pseudo-terminal, beside `cat` of the
// same page rendered as ANSI (the floor), and the processor time spent
// waiting at a page.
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
// waiting for the page itself; the timed turns then wait for that many bytes,
// as the floor waits for the bytes `cat` was given. Both read the terminal
// the same way (PtyScreen), and the floor is measured again in the same run
// for the ratio: after every block of turns, as many shows of the same pages.
// The ratio is of the medians, which a busy machine disturbs least.
constexpr int kBlock = 50;

struct Times {
  std::vector<double> whole, firstByte;
  void add(Clock::time_point start, Clock::time_point firstByteAt) {
    whole.push_back(secondsSince(start));
    firstByte.push_back(std::chrono::duration<double>(firstByteAt - start).count());
  }
};

void catShows(CatInPty& cat, const std::string (&frames)[2], int shows, Times& times) {
  for (int show = 1; show <= shows; ++show) {
    const Clock::time_point start = Clock::now();
    cat.show(frames[show % 2]);
    times.add(start, cat.screen.firstByteAt);
  }
}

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
  CatInPty cat;
  Times turns, cats;
  int turn = 0;
  for (auto _ : state) {
    ++turn;
    const Clock::time_point start = Clock::now();
    s.send(turn % 2 ? "1" : "%");
    screen.readFrom(s.masterFd(), bytesOfTurn[turn % 2]);
    state.SetIterationTime(secondsSince(start));
    turns.add(start, screen.firstByteAt);
    if (turn % kBlock == 0) catShows(cat, frames, kBlock, cats);
  }
  catShows(cat, frames, turn % kBlock, cats);
  if (!screen.shows(gq::bench::shownCells(story.pages[turn % 2].bytes))) state.SkipWithError("the page was not shown");
  const double rle = static_cast<double>(frames[1].size());
  state.counters["bytes"] = static_cast<double>(bytesOfTurn[1]);
  state.counters["rle_bytes"] = rle;
  state.counters["bytes/rle"] = static_cast<double>(bytesOfTurn[1]) / rle;
  state.counters["median_us"] = median(turns.whole) * 1e6;
  state.counters["cat_median_us"] = median(cats.whole) * 1e6;
  state.counters["time/cat"] = median(turns.whole) / median(cats.whole);
  state.counters["mean/cat_mean"] = mean(turns.whole) / mean(cats.whole);
  state.counters["first_byte_us"] = median(turns.firstByte) * 1e6;
  state.counters["cat_first_byte_us"] = median(cats.firstByte) * 1e6;
  s.send("q");
}


// Processor time of the program while it waits at a page for five seconds.
void BM_WaitingAtAPage(benchmark::State& state) {
  Story story(state.range(0) ? 0x80 : 0);
  gq::test::PtySession s(story.dir.path());
  if (!gq::test::captionShown(s)) std::abort();
  s.send("xbench\r");
  s.waitFor([&] { return s.text(20, 1, 1) != "" && s.output().size() > 20000; });
  double used = 0;
  for (auto _ : state) {
    const double start = gq::bench::processorSeconds(s.pid());
    s.waitFor([] { return false; }, std::chrono::seconds(5));
    used = gq::bench::processorSeconds(s.pid()) - start;
  }
  state.counters["cpu_ms_in_5s"] = used * 1000.0;
  s.send("q");
}

BENCHMARK(BM_CatOfThePageAsAnsi)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_PageTurnOfTheViewer)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->UseManualTime();
BENCHMARK(BM_WaitingAtAPage)->Arg(0)->Arg(1)->ArgName("blink")->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
