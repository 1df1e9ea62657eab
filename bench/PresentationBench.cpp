// Bytes and time the terminal backend spends presenting the screen, against a
// naive repaint that sends every cell with its own colour sequence.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/Glyphs.h"
#include "platform/terminal/CursesTerminal.h"
#include "platform/terminal/ColourIndex.h"

namespace {

using gq::platform::kVisibleBytes;
using Cells = std::array<std::uint8_t, kVisibleBytes>;

// A picture of varied glyphs and colours, different for each seed.
Cells picture(unsigned seed) {
  Cells cells{};
  unsigned x = seed * 2654435761u + 1;
  for (std::size_t i = 0; i < cells.size(); i += 2) {
    x = x * 1103515245u + 12345u;
    const std::size_t cell = i / 2;
    cells[i] = static_cast<std::uint8_t>(32 + (x >> 16) % 200);
    // Runs of a few cells share their colours, as drawn pictures do.
    cells[i + 1] = static_cast<std::uint8_t>(((cell / 7 + seed) * 37) & 0x7F);
  }
  return cells;
}

std::string naiveRepaint(const Cells& cells) {
  std::string out;
  for (int row = 0; row < 25; ++row) {
    out += "\033[" + std::to_string(row + 1) + ";1H";
    for (int column = 0; column < 80; ++column) {
      const std::size_t at = gq::platform::cellOffset(row + 1, column + 1);
      const int attr = cells[at + 1];
      out += "\033[38;5;" + std::to_string(gq::platform::xterm256Index(attr & 15)) + ";48;5;" +
             std::to_string(gq::platform::xterm256Index((attr >> 4) & 7)) + "m";
      const char32_t g = gq::platform::glyphOf(cells[at]);
      if (g < 0x80) out += static_cast<char>(g);
      else if (g < 0x800) out += {static_cast<char>(0xC0 | g >> 6), static_cast<char>(0x80 | (g & 0x3F))};
      else
        out += {static_cast<char>(0xE0 | g >> 12), static_cast<char>(0x80 | ((g >> 6) & 0x3F)),
                static_cast<char>(0x80 | (g & 0x3F))};
    }
  }
  return out;
}

// The backend on a pseudo-terminal whose output is counted.
struct Rig {
  Rig() {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) std::abort();
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    setenv("TERM", "xterm-256color", 1);
    out = fdopen(slave, "w");
    in = fdopen(dup(slave), "r");
    terminal = std::make_unique<gq::platform::CursesTerminal>(out, in);
    drain();
  }
  ~Rig() {
    terminal->restore();
    drain();
    std::fclose(out);
    std::fclose(in);
    close(master);
  }
  std::size_t drain() {
    std::size_t total = 0;
    char buffer[65536];
    for (;;) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 0) <= 0) return total;
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) return total;
      total += static_cast<std::size_t>(n);
    }
  }
  std::size_t present(const Cells& cells) {
    terminal->present(cells, gq::platform::CursorState{});
    return drain();
  }

  int master = -1;
  std::FILE* out = nullptr;
  std::FILE* in = nullptr;
  std::unique_ptr<gq::platform::CursesTerminal> terminal;
};

void report(benchmark::State& state, std::size_t bytes, std::size_t naive) {
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["naive_bytes"] = static_cast<double>(naive);
  state.counters["ratio"] = naive ? static_cast<double>(bytes) / static_cast<double>(naive) : 0;
}

// Presents a, then measures presenting b over it.
void measureChange(benchmark::State& state, const Cells& a, const Cells& b) {
  Rig rig;
  std::size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    rig.present(a);
    state.ResumeTiming();
    bytes = rig.present(b);
  }
  report(state, bytes, naiveRepaint(b).size());
}

void BM_PresentImageChange(benchmark::State& state) { measureChange(state, picture(1), picture(2)); }

void BM_PresentOneLineChange(benchmark::State& state) {
  const Cells a = picture(1);
  Cells b = a;
  for (int column = 0; column < 80; ++column) b[gq::platform::cellOffset(13, column + 1)] = 'x';
  measureChange(state, a, b);
}

void BM_PresentUnchanged(benchmark::State& state) {
  Rig rig;
  const Cells a = picture(1);
  rig.present(a);
  std::size_t bytes = 0;
  for (auto _ : state) bytes = rig.present(a);
  report(state, bytes, naiveRepaint(a).size());
}

BENCHMARK(BM_PresentImageChange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentOneLineChange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentUnchanged)->Unit(benchmark::kMicrosecond);

}  // namespace
