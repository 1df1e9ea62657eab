// The processor time of one blink phase: the window under Xvfb beside the
// terminal backend (the viewer in a drained pseudo-terminal) at the same
// page, one with about a thousand blinking cells and one with a few. The
// bound: the window takes at most twice the terminal's time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <thread>

#include "Pictures.h"
#include "ProcessorTime.h"
#include "e2e/PtySession.h"
#include "e2e/Screens.h"
#include "platform/Cells.h"
#include "platform/Palette.h"
#include "platform/raster/FontFiles.h"
#include "platform/raster/Raster.h"
#include "platform/window/VirtualDisplay.h"
#include "platform/window/WindowProgram.h"
#include "support/TempDir.h"

namespace {

using gq::test::ScreenData;
using Clock = std::chrono::steady_clock;

// Both backends are watched for the same length of time; the counts are divided by the phases that
// really passed, so a wait that runs over does not skew them.
constexpr auto kMeasured = std::chrono::seconds(5);
// Only reported as a counter next to the measured ratio; going over it does not make the benchmark
// fail.
constexpr double kBound = 2.0;

// The times every thread of a process went to sleep, as the scheduler counts them.
double sleeps(pid_t pid) {
  double count = 0;
  std::error_code failed;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", failed)) {
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) count += std::stod(line.substr(line.find(':') + 1));
  }
  return count;
}

// Per phase over kMeasured, from a look at the clock now.
struct PerPhase {
  double microseconds = 0, sleeps = 0;
};

PerPhase measurePhases(pid_t pid, const std::function<void()>& waitMeanwhile) {
  const double runBefore = gq::bench::processorSeconds(pid), sleepsBefore = sleeps(pid);
  const Clock::time_point start = Clock::now();
  waitMeanwhile();
  // A real number, not a whole count: a wait of ten and a half half-periods gives 10.5 phases, and
  // both counts are divided by that.
  const double phases = std::chrono::duration<double>(Clock::now() - start) /
                        std::chrono::duration<double>(gq::platform::kBlinkHalfPeriod);
  const double run = gq::bench::processorSeconds(pid) - runBefore, slept = sleeps(pid) - sleepsBefore;
  return {run * 1e6 / phases, slept / phases};
}

// The night scene with only its lamp and a few stars blinking.
ScreenData fewBlinking() {
  ScreenData s = gq::bench::drawnScene(1);
  for (const auto& [row, column] : {std::pair{3, 63}, {3, 64}, {1, 5}, {7, 40}, {22, 4}, {24, 70}})
    s.put(row, column, s.charAt(row, column), static_cast<std::uint8_t>(s.attrAt(row, column) | 0x80));
  return s;
}

ScreenData pageOf(const benchmark::State& state) {
  return state.range(0) ? gq::bench::blinkingScene() : fewBlinking();
}

int blinkingCells(const ScreenData& s) {
  int n = 0;
  // The bytes go in pairs, character then attribute, so the attributes are at the odd indexes: 'A'
  // 0x87 'B' 0x07 counts as one blinking cell.
  for (std::size_t i = 1; i < s.bytes.size(); i += 2) n += (s.bytes[i] & 0x80) != 0;
  return n;
}

// The folder both backends are started on. It is removed from use only with this object, so a
// Story has to outlive the sessions and programs that read its path.
struct Story {
  explicit Story(const ScreenData& page) : page(page) {
    // The intro is filled with one character in an attribute without the blink bit, so it cannot
    // be taken for the page being waited for.
    dir.write("INTRO.GQL", gq::test::screenImage(ScreenData('%', 0x5F).bytes));
    // The two lines, `B` and `.GQL`, together spell the name of the page file written next.
    dir.write("BENCH.\xFF", "B\r\n.GQL\r\n");
    dir.write("B.GQL", gq::test::screenImage(page.bytes));
  }
  gq::test::TempDir dir;
  ScreenData page;
};

// The terminal: its output read all the while.
PerPhase terminalPhase(const Story& story) {
  gq::test::PtySession s(story.dir.path());
  if (!gq::test::captionShown(s)) return {};
  // The x is the key that leaves the intro; the story's name and Enter then answer the menu.
  s.send("xbench\r");
  if (!s.waitFor([&] { return gq::test::pageShown(s, story.page); })) return {};
  // A condition that is never true makes this wait last its full time, so the work of drawing the
  // page is over before the counting starts. The measured wait below uses the same means.
  s.waitFor([] { return false; }, std::chrono::milliseconds(300));
  const PerPhase used = measurePhases(s.pid(), [&] { s.waitFor([] { return false; }, kMeasured); });
  s.send("q");
  return used;
}

// The window: the page stands once a capture shows it, in either phase.
PerPhase windowPhase(const Story& story, std::string& error) {
  gq::test::VirtualDisplay x;
  if (!x.running()) {
    error = "no X display: " + x.whyNot();
    return {};
  }
  const gq::platform::Raster raster(gq::platform::defaultFont(9));
  const gq::platform::VisibleCells cells(story.page.bytes.data(), gq::platform::kVisibleBytes);
  // Both blink phases are drawn beforehand, because a capture may fall in either one.
  const gq::platform::Picture on = raster.screen(cells, true), off = raster.screen(cells, false);
  gq::test::WindowProgram program(story.dir.path(), x.name(), {"--window"});
  const auto window = x.windowOf(program.pid());
  if (!window) {
    error = "the window did not open";
    return {};
  }
  x.focus(*window);
  x.xdotool({"key", "space"});
  x.xdotool({"type", "bench"});
  x.xdotool({"key", "Return"});
  // The sizes are compared first, so the loops stay inside both pictures; after that a single
  // pixel of another colour is enough to say no.
  auto shows = [](const gq::test::Screenshot& shot, const gq::platform::Picture& p) {
    if (shot.width != p.width || shot.height != p.height) return false;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        if (shot.at(x, y) != gq::platform::kCgaRgb[p.at(x, y)]) return false;
    return true;
  };
  bool shown = false;
  // Up to 500 captures with 10 ms between them, so the page gets at least five seconds to appear.
  for (int i = 0; i < 500 && !shown; ++i) {
    const gq::test::Screenshot shot = x.capture(*window);
    shown = shows(shot, on) || shows(shot, off);
    if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!shown) {
    error = "the window did not show the page";
    return {};
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // Only the viewer's own process is counted, not the X server's, and no capture is made meanwhile
  // that could give the window extra work.
  const PerPhase used = measurePhases(program.pid(), [] { std::this_thread::sleep_for(kMeasured); });
  x.askToClose(*window);
  // Waiting for the exit here lets the program finish while its display is still there.
  program.waitExit();
  return used;
}

// The results are in the counters; the iteration's own time is mostly waiting. Argument 0 takes
// the page with few blinking cells, 1 the one with many.
void BM_WindowBlinkPhaseBesideTheTerminal(benchmark::State& state) {
  const Story story(pageOf(state));
  PerPhase window, terminal;
  std::string error;
  for (auto _ : state) {
    terminal = terminalPhase(story);
    window = windowPhase(story, error);
  }
  if (!error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  // Zero is what a failed terminal run returns, and stopping here also keeps it from being the
  // divisor of the ratio below.
  if (terminal.microseconds <= 0) {
    state.SkipWithError("the terminal did not show the page");
    return;
  }
  state.counters["blinking_cells"] = blinkingCells(story.page);
  state.counters["window_us"] = window.microseconds;
  state.counters["terminal_us"] = terminal.microseconds;
  state.counters["window/terminal"] = window.microseconds / terminal.microseconds;
  state.counters["bound"] = kBound;
  state.counters["window_sleeps"] = window.sleeps;
  state.counters["terminal_sleeps"] = terminal.sleeps;
}

BENCHMARK(BM_WindowBlinkPhaseBesideTheTerminal)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("many")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
