// The bytes and time the terminal backend spends presenting, each figure
// beside its bound: a change of the whole picture (busy art, a drawn scene),
// one line, nothing, and a blink phase of about a thousand cells. The
// backend runs in this process on a pseudo-terminal in a UTF-8 locale, and
// a thread reads the terminal all the while, as a terminal would.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "Pictures.h"
#include "PtyScreen.h"
#include "RunLengthBound.h"
#include "platform/terminal/CursesTerminal.h"

namespace {

using gq::bench::ScreenData;
using gq::bench::Shown;
using gq::bench::shownCells;
using Clock = std::chrono::steady_clock;

// The backend on a pseudo-terminal whose output is read, counted and shown on
// an emulated screen by a thread of its own.
class Rig {
 public:
  // colours: a GLIMMERQUILL_COLORS choice, or none for what TERM says.
  explicit Rig(const char* colours = nullptr) {
    std::setlocale(LC_ALL, "C.UTF-8");
    setenv("TERM", "xterm-256color", 1);
    unsetenv("COLORTERM");
    if (colours) setenv("GLIMMERQUILL_COLORS", colours, 1);
    else unsetenv("GLIMMERQUILL_COLORS");
    winsize size = gq::bench::screenSize();
    int slave = -1;
    if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0) std::abort();
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    out_ = fdopen(slave, "w");
    in_ = fdopen(dup(slave), "r");
    reader_ = std::thread([this] { read(); });
    terminal = std::make_unique<gq::platform::CursesTerminal>(out_, in_);
    settle();
  }
  ~Rig() {
    terminal->restore();
    settle();
    stop_ = true;
    reader_.join();
    std::fclose(out_);
    std::fclose(in_);
    close(master_);
  }
  // The bytes read so far, once none has come for a while.
  std::size_t settle() {
    std::size_t seen = received_;
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (received_ == seen) return seen;
      seen = received_;
    }
  }
  void present(const ScreenData& screen, const gq::platform::CursorState& cursor = {}) {
    terminal->present(gq::platform::VisibleCells(screen.bytes.data(), gq::platform::kVisibleBytes), cursor);
  }
  // What presenting the screen sends.
  std::size_t bytesOf(const ScreenData& screen, const gq::platform::CursorState& cursor = {}) {
    const std::size_t before = settle();
    present(screen, cursor);
    return settle() - before;
  }
  // What one blink phase sends: the backend blinks while it waits for a key,
  // and the key comes once the phase is over.
  std::size_t bytesOfABlinkPhase() {
    const std::size_t before = settle();
    std::thread key([&] {
      const auto deadline = Clock::now() + std::chrono::seconds(2);
      while (received_ == before && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      settle();
      if (::write(master_, "x", 1) != 1) std::abort();
    });
    terminal->waitForKey(std::nullopt);
    key.join();
    terminal->pollKey();
    return settle() - before;
  }
  bool shows(const Shown& cells) {
    settle();
    std::lock_guard<std::mutex> lock(screenLock_);
    return screen_.shows(cells);
  }
  std::unique_ptr<gq::platform::CursesTerminal> terminal;

 private:
  void read() {
    char buffer[65536];
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 10) <= 0) continue;
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) continue;
      std::lock_guard<std::mutex> lock(screenLock_);
      screen_.feed(std::string(buffer, static_cast<std::size_t>(n)));
      received_ += static_cast<std::size_t>(n);
    }
  }
  int master_ = -1;
  std::FILE* out_ = nullptr;
  std::FILE* in_ = nullptr;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::atomic<std::size_t> received_{0};
  std::mutex screenLock_;
  gq::bench::PtyScreen screen_;
};

void report(benchmark::State& state, std::size_t bytes, std::size_t bound, bool shown) {
  if (!shown) state.SkipWithError("the terminal does not show the picture");
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["bound"] = static_cast<double>(bound);
  state.counters["bytes/bound"] = bound ? static_cast<double>(bytes) / static_cast<double>(bound) : 0;
}

// Presents a, then measures presenting b over it; the bytes are counted on
// turns of their own, untimed.
void measureChange(benchmark::State& state, const ScreenData& a, const ScreenData& b) {
  Rig rig;
  rig.present(a);
  const std::size_t bytes = rig.bytesOf(b);
  const Shown shownA = shownCells(a.bytes), shownB = shownCells(b.bytes);
  const std::size_t bound = gq::bench::runLengthAnsi(&shownA, shownB).size();
  const bool shown = rig.shows(shownB);
  for (auto _ : state) {
    state.PauseTiming();
    rig.present(a);
    state.ResumeTiming();
    rig.present(b);
  }
  report(state, bytes, bound, shown);
}

void BM_PresentBusyArt(benchmark::State& state) {
  measureChange(state, gq::bench::busyPage(1), gq::bench::busyPage(2));
}

void BM_PresentDrawnScene(benchmark::State& state) {
  measureChange(state, gq::bench::drawnScene(1), gq::bench::drawnScene(2));
}

void BM_PresentOneLineChange(benchmark::State& state) {
  const ScreenData a = gq::bench::drawnScene(1);
  ScreenData b = a;
  b.text(23, 4, "> 1  Climb the stairs, slowly, to the lamp room", 0x07);
  measureChange(state, a, b);
}

// One cell at the prompt, the cursor shown after the answer: a letter typed
// (the bound: the letter, the cursor is then where it is wanted) and a
// letter taken back by Backspace (the bound: a step left, the blank, a step
// left again, each step one byte: "\b \b").
void BM_PresentOneCellChange(benchmark::State& state) {
  const bool typed = state.range(0) == 0;
  state.SetLabel(typed ? "a letter typed" : "Backspace");
  ScreenData a = gq::bench::drawnScene(1);
  a.text(6, 1, std::string(80, ' '), 0x07);
  a.text(6, 30, typed ? "Enter Story to Run? LANTER" : "Enter Story to Run? LANTERN", 0x07);
  ScreenData b = a;
  b.text(6, 56, typed ? "N" : " ", 0x07);
  const gq::platform::CursorState before{true, 6, typed ? 56 : 57, gq::platform::CursorShape::Normal};
  const gq::platform::CursorState after{true, 6, typed ? 57 : 56, gq::platform::CursorShape::Normal};
  Rig rig;
  // Once over first: the pen is then the prompt's, as it is while it is edited.
  rig.present(a, before);
  rig.present(b, after);
  rig.present(a, before);
  const std::size_t bytes = rig.bytesOf(b, after);
  const std::size_t bound = typed ? 1 : 3;
  const bool shown = rig.shows(shownCells(b.bytes));
  for (auto _ : state) {
    state.PauseTiming();
    rig.present(a, before);
    state.ResumeTiming();
    rig.present(b, after);
  }
  report(state, bytes, bound, shown);
}

void BM_PresentUnchanged(benchmark::State& state) {
  const ScreenData a = gq::bench::drawnScene(1);
  measureChange(state, a, a);
}

// One blink phase, off then on, beside the run-length bound of the blinking
// cells alone.
void BM_BlinkPhase(benchmark::State& state) {
  int blinking = 0;
  const ScreenData scene = gq::bench::blinkingScene(&blinking);
  Rig rig;
  rig.present(scene);
  rig.settle();
  const Shown on = shownCells(scene.bytes, true), off = shownCells(scene.bytes, false);
  const std::size_t bound = gq::bench::runLengthAnsi(&on, off).size() + gq::bench::runLengthAnsi(&off, on).size();
  std::size_t bytes = 0;
  bool shown = true;
  for (auto _ : state) {
    bytes = rig.bytesOfABlinkPhase();
    shown = shown && rig.shows(off);
    bytes += rig.bytesOfABlinkPhase();
    shown = shown && rig.shows(on);
  }
  report(state, bytes / 2, bound / 2, shown);
  state.counters["blinking_cells"] = blinking;
}

// The same change in direct colour, beside its bytes with 256 colours.
void BM_PresentBusyArtDirectColour(benchmark::State& state) {
  const ScreenData a = gq::bench::busyPage(1), b = gq::bench::busyPage(2);
  std::size_t indexed = 0;
  {
    Rig rig;
    rig.present(a);
    indexed = rig.bytesOf(b);
  }
  Rig rig("direct");
  rig.present(a);
  const std::size_t bytes = rig.bytesOf(b);
  for (auto _ : state) {
    state.PauseTiming();
    rig.present(a);
    state.ResumeTiming();
    rig.present(b);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["bytes_256"] = static_cast<double>(indexed);
  state.counters["bytes/bytes_256"] = static_cast<double>(bytes) / static_cast<double>(indexed);
}

BENCHMARK(BM_PresentBusyArt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentBusyArtDirectColour)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentDrawnScene)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentOneLineChange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentOneCellChange)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentUnchanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlinkPhase)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
