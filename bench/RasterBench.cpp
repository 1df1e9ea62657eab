// The raster: the VGA font drawn through FreeType, one full screen and one
// blink phase change; the window: the
// processor time it spends waiting at a page, with and without blinking cells.
#include <benchmark/benchmark.h>

#include "ProcessorTime.h"
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "platform/raster/FontFiles.h"
#include "platform/raster/Raster.h"
#include "platform/window/VirtualDisplay.h"
#include "platform/window/WindowProgram.h"
#include "support/ScreenData.h"
#include "support/TempDir.h"

namespace {

using gq::platform::Raster;

// A busy screen: every code in every colour; with `blinking`, one cell in ten blinks.
gq::test::ScreenData busyScreen(bool blinking) {
  gq::test::ScreenData screen;
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) {
      // Counts the cells row by row from 0 to 1999; cast to a byte below, it runs through the 256
      // codes almost eight times.
      const int i = (row - 1) * 80 + column - 1;
      // 7 and 128 share no factor, so the product passes through all 128 attributes before it
      // repeats: cell 19 gives 133 & 0x7F = 5. The mask leaves the blink bit clear for the next
      // line to set.
      std::uint8_t attr = static_cast<std::uint8_t>((i * 7) & 0x7F);
      // Columns 1, 11, 21 and so on to 71 of each row: 8 x 25 = 200 cells, the number the blink
      // benchmarks report.
      if (blinking && i % 10 == 0) attr |= 0x80;
      screen.put(row, column, static_cast<std::uint8_t>(i), attr);
    }
  return screen;
}

gq::platform::VisibleCells cellsOf(const gq::test::ScreenData& s) {
  return gq::platform::VisibleCells(s.bytes.data(), gq::platform::kVisibleBytes);
}

void BM_VgaFontDrawn(benchmark::State& state) {
  for (auto _ : state) {
    // Loaded anew in each iteration, so reading the file and drawing the glyphs are both timed.
    const gq::platform::Font font = gq::platform::loadFont(gq::platform::kVga9FontPath, gq::platform::kVgaFontHeight);
    benchmark::DoNotOptimize(font.glyph(0x41).data());
  }
}

void BM_RasterFullScreen(benchmark::State& state) {
  const int cellWidth = static_cast<int>(state.range(0));
  const Raster raster(gq::platform::defaultFont(cellWidth), cellWidth);
  const gq::test::ScreenData screen = busyScreen(false);
  // Made once outside the loop, so that only the drawing is timed and not the allocation.
  gq::platform::Picture picture(raster.width(), raster.height());
  for (auto _ : state) {
    raster.drawScreen(cellsOf(screen), true, picture);
    benchmark::DoNotOptimize(picture.pixels.data());
  }
}

void BM_RasterBlinkPhaseChange(benchmark::State& state) {
  const Raster raster(gq::platform::defaultFont(9));
  const gq::test::ScreenData screen = busyScreen(true);
  // The whole screen is drawn with the blink on before timing starts; the first timed pass then
  // turns it off, and each pass after it is a real change of phase.
  gq::platform::Picture picture = raster.screen(cellsOf(screen), true);
  bool on = true;
  for (auto _ : state) {
    on = !on;
    raster.drawBlinking(cellsOf(screen), on, picture);
    benchmark::DoNotOptimize(picture.pixels.data());
  }
  state.counters["blinking_cells"] = 200;
}

// The same change of phase as the window draws it: straight into 32-bit pixels.
void BM_RasterBlinkPhaseChangeRgb(benchmark::State& state) {
  const Raster raster(gq::platform::defaultFont(9));
  const gq::test::ScreenData screen = busyScreen(true);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(raster.width()) * raster.height());
  // Each colour index stands for itself as a pixel value, which is enough for timing.
  const std::uint32_t colours[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  bool on = true;
  for (auto _ : state) {
    on = !on;
    // Looking through all 2000 cells for the blink bit is part of the time measured, though only
    // 200 are drawn.
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column)
        if (screen.attrAt(row, column) & 0x80)
          raster.drawScreenCellRgb(cellsOf(screen), row, column, on, {}, colours, pixels.data(), raster.width());
    benchmark::DoNotOptimize(pixels.data());
  }
  state.counters["blinking_cells"] = 200;
}

// The window at a page for five seconds, under Xvfb.
void BM_WindowWaitingAtAPage(benchmark::State& state) {
  gq::test::VirtualDisplay x;
  if (!x.running()) {
    state.SkipWithError(("no X display: " + x.whyNot()).c_str());
    return;
  }
  gq::test::TempDir dir;
  dir.write("INTRO.GQL", gq::test::screenImage(gq::test::ScreenData('#', 0x1E).bytes));
  dir.write("BENCH.\xFF", "B\r\n.GQL\r\n");
  // With the argument 0 the page holds no blinking cell, with 1 it holds 200; nothing else differs
  // between the two runs.
  dir.write("B.GQL", gq::test::screenImage(busyScreen(state.range(0) != 0).bytes));
  gq::test::WindowProgram program(dir.path(), x.name(), {"--window"});
  const auto window = x.windowOf(program.pid());
  if (!window) {
    state.SkipWithError("the window did not open");
    return;
  }
  // The keys go to the window that has the focus, so this comes before them.
  x.focus(*window);
  x.xdotool({"key", "space"});
  x.xdotool({"type", "bench"});
  x.xdotool({"key", "Return"});
  // The page stands once the centre of the window has the page's colours.
  for (int i = 0; i < 500; ++i) {
    const gq::test::Screenshot shot = x.capture(*window);
    // Two points, near the top right corner and at the left edge halfway down, must both have lost
    // the intro's yellow and blue. The width is tested first, so an empty capture is not looked
    // into.
    if (shot.width > 0 && shot.at(shot.width - 5, 5) != 0xFFFF55 && shot.at(5, shot.height / 2) != 0x0000AA) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Lets the work of opening the page die down before the first reading.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  double used = 0;
  for (auto _ : state) {
    // The count runs from the start of the process, so the difference of two readings leaves out
    // startup and the keys above.
    const double start = gq::bench::processorSeconds(program.pid());
    std::this_thread::sleep_for(std::chrono::seconds(5));
    used = gq::bench::processorSeconds(program.pid()) - start;
  }
  state.counters["cpu_ms_in_5s"] = used * 1000.0;
  x.askToClose(*window);
  program.waitExit();
}

BENCHMARK(BM_VgaFontDrawn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RasterFullScreen)->Arg(9)->Arg(8)->ArgName("cell_width")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RasterBlinkPhaseChange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RasterBlinkPhaseChangeRgb)->Unit(benchmark::kMicrosecond);
// One iteration is fixed because the loop mostly sleeps: the library would otherwise repeat the
// five seconds until enough processor time had gathered.
BENCHMARK(BM_WindowWaitingAtAPage)->Arg(0)->Arg(1)->ArgName("blink")->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
