// Start-up: from starting the program to the whole intro on the terminal,
// beside starting `cat` and showing it the same frame as ANSI (the floor);
// the same where the terminal never answers; `--version` beside /bin/true.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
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
  // The goal: no more than `cat` of the frame and one millisecond.
  state.counters["bound_us"] = median(cats) * 1e6 + 1000;
  state.counters["within_bound"] = median(starts) * 1e6 <= median(cats) * 1e6 + 1000 ? 1 : 0;
}

BENCHMARK(BM_StartUpToTheIntro)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseManualTime();

// Reads the terminal's output until `text` has come in it (5 s at most).
void readUntil(int master, std::string_view text) {
  std::string seen;
  char buffer[65536];
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (seen.find(text) == std::string::npos) {
    if (Clock::now() > deadline) std::abort();
    pollfd p{master, POLLIN, 0};
    poll(&p, 1, 100);
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n > 0) seen.append(buffer, static_cast<std::size_t>(n));
  }
}

// A terminal that never answers the question: the intro is drawn while the
// viewer waits for the answer, and where nothing says the answer will not
// come the first key is taken only after the deadline (100 ms); on the
// Linux console, or with GLIMMERQUILL_QUERY=no, the question is not asked.
// Timed: to the whole intro (median_us) and to the menu after a key sent as
// soon as the intro shows (key_median_us). Argument: 0 xterm-256color,
// 1 xterm-256color with GLIMMERQUILL_QUERY=no, 2 linux.
void BM_StartUpWithoutAnAnswer(benchmark::State& state) {
  struct Way {
    const char* term;
    const char* variable;
    const char* value;
  };
  const Way ways[] = {{"xterm-256color", nullptr, nullptr},
                      {"xterm-256color", "GLIMMERQUILL_QUERY", "no"},
                      {"linux", nullptr, nullptr}};
  const Way& way = ways[state.range(0)];
  state.SetLabel(std::string(way.term) + (way.variable ? std::string(" ") + way.variable + "=" + way.value : ""));
  gq::test::TempDir dir;
  const gq::test::ScreenData intro = gq::bench::drawnScene(1);
  dir.write("INTRO.GQL", gq::test::screenImage(intro.bytes));
  gq::test::ScreenData shown = intro;
  shown.text(19, 27, "Press Any Key to Continue", 0x06);
  std::size_t bytes = 0;
  {
    gq::test::PtyOptions options;
    options.term = way.term;
    if (way.variable) options.environment = {{way.variable, way.value}};
    gq::test::PtySession s(dir.path(), options);
    if (!s.waitForText(19, 27, "Press Any Key to Continue")) std::abort();
    s.settle();
    bytes = s.output().size();
  }
  const std::string frame = gq::bench::ansiOf(shown);
  std::vector<double> starts, keys, cats;
  bool allShown = true;
  for (auto _ : state) {
    int master = -1;
    Clock::time_point start = Clock::now();
    const pid_t viewer = gq::bench::startViewer(dir.path(), &master, way.term, way.variable, way.value);
    gq::bench::PtyScreen screen;
    screen.readFrom(master, bytes);
    const double seconds = secondsSince(start);
    state.SetIterationTime(seconds);
    starts.push_back(seconds);
    allShown = allShown && screen.shows(gq::bench::shownCells(shown.bytes), false);
    if (write(master, "x", 1) != 1) std::abort();
    readUntil(master, "Enter Story to Run?");
    keys.push_back(secondsSince(start));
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
  state.counters["median_us"] = median(starts) * 1e6;
  state.counters["key_median_us"] = median(keys) * 1e6;
  state.counters["cat_median_us"] = median(cats) * 1e6;
  state.counters["bound_us"] = median(cats) * 1e6 + 1000;
  state.counters["within_bound"] = median(starts) * 1e6 <= median(cats) * 1e6 + 1000 ? 1 : 0;
}

BENCHMARK(BM_StartUpWithoutAnAnswer)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(1.0)
    ->UseManualTime();

// Runs a program to its end, its output thrown away; the seconds it took.
double runToEnd(const char* program, const char* argument) {
  const Clock::time_point start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    execl(program, program, argument, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  const double seconds = secondsSince(start);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
  return seconds;
}

// `glimmerquill --version` beside /bin/true, each started and waited for the
// same way; the goal is no more than twice /bin/true.
void BM_Version(benchmark::State& state) {
  std::vector<double> versions, trues;
  for (auto _ : state) {
    const double seconds = runToEnd(GQ_BINARY, "--version");
    state.SetIterationTime(seconds);
    versions.push_back(seconds);
    trues.push_back(runToEnd("/bin/true", nullptr));
  }
  state.counters["median_us"] = median(versions) * 1e6;
  state.counters["true_median_us"] = median(trues) * 1e6;
  state.counters["time/true"] = median(versions) / median(trues);
  state.counters["bound_us"] = 2 * median(trues) * 1e6;
  state.counters["within_bound"] = median(versions) <= 2 * median(trues) ? 1 : 0;
}

BENCHMARK(BM_Version)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseManualTime();

}  // namespace
