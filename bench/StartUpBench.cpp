// From starting the program to the whole intro on the terminal, beside
// starting `cat` and showing it the same frame as ANSI (the floor).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "Pictures.h"
#include "PtyScreen.h"
#include "RunLengthBound.h"
#include "e2e/PtySession.h"
#include "e2e/Screens.h"
#include "support/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
  return values[values.size() / 2];
}

// The bytes up to the whole intro are learnt first, untimed, by waiting for
// the screen itself; each timed start then reads that many, and `cat` of the
// same screen is started and timed the same way right after it. The terminal
// answers the program's question about it at once, as terminals do.
void BM_StartUpToTheIntro(benchmark::State& state) {
  gq::test::TempDir dir;
  const gq::test::ScreenData intro = gq::bench::drawnScene(1);
  dir.write("INTRO.GQL", gq::test::screenImage(intro.bytes));
  gq::test::ScreenData shown = intro;
  shown.text(19, 27, "Press Any Key to Continue", 0x06);
  std::size_t bytes = 0;
  {
    gq::test::PtyOptions options;
    options.answers = gq::test::Answers::Attributes;
    gq::test::PtySession s(dir.path(), options);
    if (!s.waitFor([&] { return gq::test::pageShown(s, shown); })) std::abort();
    s.settle();
    bytes = s.output().size();
  }
  const std::string frame = gq::bench::ansiOf(shown);
  std::vector<double> starts, cats;
  bool allShown = true;
  for (auto _ : state) {
    int master = -1;
    Clock::time_point start = Clock::now();
    const pid_t viewer = gq::bench::startViewer(dir.path(), &master);
    gq::bench::PtyScreen screen;
    screen.readFrom(master, bytes, true);
    const double seconds = secondsSince(start);
    state.SetIterationTime(seconds);
    starts.push_back(seconds);
    allShown = allShown && screen.shows(gq::bench::shownCells(shown.bytes));
    gq::bench::endChild(viewer);
    close(master);

    start = Clock::now();
    {
      gq::bench::CatInPty cat;
      cat.show(frame);
      cats.push_back(secondsSince(start));
    }
  }
  if (!allShown) state.SkipWithError("the intro was not shown");
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["cat_bytes"] = static_cast<double>(frame.size());
  state.counters["median_us"] = median(starts) * 1e6;
  state.counters["cat_median_us"] = median(cats) * 1e6;
  state.counters["time/cat"] = median(starts) / median(cats);
}

BENCHMARK(BM_StartUpToTheIntro)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseManualTime();

}  // namespace
