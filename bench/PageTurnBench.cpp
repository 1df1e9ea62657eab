// A page turn of the real program in a pseudo-terminal, beside `cat` of the
// same page rendered as ANSI (the floor), and the processor time spent
// waiting at a page.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "e2e/PtySession.h"
#include "e2e/Screens.h"
#include "platform/Glyphs.h"
#include "support/ScreenData.h"
#include "support/TempDir.h"

namespace {

using gq::test::ScreenData;
using Clock = std::chrono::steady_clock;

// Busy art: every cell its own glyph and colours, no blinking.
ScreenData busyPage(unsigned seed, std::uint8_t blink = 0) {
  ScreenData page;
  unsigned x = seed * 2654435761u + 1;
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) {
      x = x * 1103515245u + 12345u;
      page.put(row, column, static_cast<std::uint8_t>(33 + (x >> 16) % 200),
               static_cast<std::uint8_t>((((x >> 8) % 128) & 0x7F) | blink));
    }
  return page;
}

void appendUtf8(std::string& out, char32_t g) {
  if (g < 0x80) out += static_cast<char>(g);
  else if (g < 0x800) out += {static_cast<char>(0xC0 | g >> 6), static_cast<char>(0x80 | (g & 0x3F))};
  else
    out += {static_cast<char>(0xE0 | g >> 12), static_cast<char>(0x80 | ((g >> 6) & 0x3F)),
            static_cast<char>(0x80 | (g & 0x3F))};
}

// The page run-length encoded as ANSI: a cursor move a row, an SGR only for the
// colour component that changes, the glyphs in UTF-8.
std::string ansiOf(const ScreenData& page) {
  std::string out;
  int fg = -1, bg = -1;
  for (int row = 1; row <= 25; ++row) {
    out += "\033[" + std::to_string(row) + "H";
    for (int column = 1; column <= 80; ++column) {
      const std::uint8_t attr = page.attrAt(row, column);
      const int f = gq::test::kXtermOfCga[attr & 15], b = gq::test::kXtermOfCga[(attr >> 4) & 7];
      if (f != fg && b != bg) out += "\033[38;5;" + std::to_string(f) + ";48;5;" + std::to_string(b) + "m";
      else if (f != fg) out += "\033[38;5;" + std::to_string(f) + "m";
      else if (b != bg) out += "\033[48;5;" + std::to_string(b) + "m";
      fg = f;
      bg = b;
      appendUtf8(out, gq::platform::glyphOf(page.charAt(row, column)));
    }
  }
  return out;
}

// `cat` in a pseudo-terminal, fed through a pipe; its output read into an emulator.
class CatInPty {
 public:
  CatInPty() {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    int input[2];
    if (pipe(input) != 0) std::abort();
    child_ = forkpty(&master_, nullptr, nullptr, &size);
    if (child_ == 0) {
      dup2(input[0], 0);
      close(input[1]);
      termios modes{};
      tcgetattr(1, &modes);
      cfmakeraw(&modes);
      tcsetattr(1, TCSANOW, &modes);
      execlp("cat", "cat", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(input[0]);
    feed_ = input[1];
    vt_ = vterm_new(25, 80);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
  }
  ~CatInPty() {
    close(feed_);
    kill(child_, SIGTERM);
    waitpid(child_, nullptr, 0);
    close(master_);
    vterm_free(vt_);
  }
  // Sends the frame, and reads until `bytes` have come back.
  void show(const std::string& frame) {
    if (write(feed_, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size())) std::abort();
    std::size_t got = 0;
    char buffer[65536];
    while (got < frame.size()) {
      pollfd p{master_, POLLIN, 0};
      poll(&p, 1, 1000);
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) std::abort();
      vterm_input_write(vt_, buffer, static_cast<std::size_t>(n));
      got += static_cast<std::size_t>(n);
    }
  }

 private:
  pid_t child_ = -1;
  int master_ = -1, feed_ = -1;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
};

void BM_CatOfThePageAsAnsi(benchmark::State& state) {
  const std::string frames[2] = {ansiOf(busyPage(1)), ansiOf(busyPage(2))};
  CatInPty cat;
  int turn = 0;
  for (auto _ : state) cat.show(frames[++turn % 2]);
  state.counters["bytes"] = static_cast<double>(frames[1].size());
}

struct Story {
  Story(std::uint8_t blink = 0) {
    dir.write("INTRO.GQL", gq::test::screenImage(ScreenData('%', 0x5F).bytes));
    dir.write("BENCH.\xFF", "A\r\n.GQL\r\n");
    pages[0] = busyPage(1, blink);
    pages[1] = busyPage(2, blink);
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
// as the floor waits for the bytes `cat` was given.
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
  int turn = 0;
  for (auto _ : state) {
    ++turn;
    const std::size_t until = s.output().size() + bytesOfTurn[turn % 2];
    s.send(turn % 2 ? "1" : "%");
    if (!s.waitFor([&] { return s.output().size() >= until; })) std::abort();
  }
  if (!gq::test::pageShown(s, story.pages[turn % 2])) state.SkipWithError("the page was not shown");
  const double rle = static_cast<double>(ansiOf(story.pages[1]).size());
  state.counters["bytes"] = static_cast<double>(bytesOfTurn[1]);
  state.counters["rle_bytes"] = rle;
  state.counters["bytes/rle"] = static_cast<double>(bytesOfTurn[1]) / rle;
  s.send("q");
}

double processorSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i == 14 || i == 15) ticks += std::stod(field);
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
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
    const double start = processorSeconds(s.pid());
    s.waitFor([] { return false; }, std::chrono::seconds(5));
    used = processorSeconds(s.pid()) - start;
  }
  state.counters["cpu_ms_in_5s"] = used * 1000.0;
  s.send("q");
}

BENCHMARK(BM_CatOfThePageAsAnsi)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_PageTurnOfTheViewer)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_WaitingAtAPage)->Arg(0)->Arg(1)->ArgName("blink")->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
