// A pseudo-terminal's output read into libvterm, as a terminal reads it, and
// programs run in one: `cat` of a frame (the floor), or the viewer.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

#include "RunLengthBound.h"

namespace gq::bench {

class PtyScreen {
 public:
  PtyScreen() : vt_(vterm_new(25, 80)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
  }
  ~PtyScreen() { vterm_free(vt_); }
  PtyScreen(const PtyScreen&) = delete;
  PtyScreen& operator=(const PtyScreen&) = delete;

  void feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
  // Reads from the terminal's master side until `bytes` have come. With
  // answering, a request for the device attributes is answered at once, as
  // terminals do.
  void readFrom(int master, std::size_t bytes, bool answering = false) {
    static constexpr std::string_view kAttributesRequest = "\033[c", kAttributes = "\033[?62;22c";
    char buffer[65536];
    std::string tail;  // the end of what came, where a request may have begun
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (std::size_t got = 0; got < bytes;) {
      pollfd p{master, POLLIN, 0};
      poll(&p, 1, 1000);
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n > 0) {
        if (got == 0) firstByteAt = std::chrono::steady_clock::now();
        vterm_input_write(vt_, buffer, static_cast<std::size_t>(n));
        got += static_cast<std::size_t>(n);
        if (answering) {
          tail.append(buffer, static_cast<std::size_t>(n));
          if (tail.find(kAttributesRequest) != std::string::npos &&
              write(master, kAttributes.data(), kAttributes.size()) != static_cast<ssize_t>(kAttributes.size()))
            std::abort();
          tail.erase(0, tail.size() > 2 ? tail.size() - 2 : 0);
        }
      } else if (std::chrono::steady_clock::now() > deadline) {
        std::abort();
      }
    }
  }
  // When the last readFrom() got its first bytes.
  std::chrono::steady_clock::time_point firstByteAt;
  // Whether the screen shows these cells (with their colours, or the glyphs alone).
  bool shows(const Shown& cells, bool colours = true) const {
    for (int row = 0; row < 25; ++row)
      for (int column = 0; column < 80; ++column) {
        VTermScreenCell c{};
        vterm_screen_get_cell(screen_, VTermPos{row, column}, &c);
        const ShownCell& want = cells[static_cast<std::size_t>(row * 80 + column)];
        const char32_t glyph = c.chars[0] ? c.chars[0] : U' ';
        if (glyph != want.glyph) return false;
        if (colours && (!VTERM_COLOR_IS_INDEXED(&c.fg) || c.fg.indexed.idx != want.fg ||
                        !VTERM_COLOR_IS_INDEXED(&c.bg) || c.bg.indexed.idx != want.bg))
          return false;
      }
    return true;
  }

 private:
  VTerm* vt_;
  VTermScreen* screen_;
};

inline winsize screenSize() {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  return size;
}

inline void endChild(pid_t child) {
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

// `cat` in a pseudo-terminal (raw, as a program that draws sets it), fed
// through a pipe; what it writes read into a PtyScreen.
class CatInPty {
 public:
  CatInPty() {
    winsize size = screenSize();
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
  }
  ~CatInPty() {
    close(feed_);
    endChild(child_);
    close(master_);
  }
  // Sends the frame, and reads until all of it has come back.
  void show(const std::string& frame) {
    if (write(feed_, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size())) std::abort();
    screen.readFrom(master_, frame.size());
  }
  PtyScreen screen;

 private:
  pid_t child_ = -1;
  int master_ = -1, feed_ = -1;
};

// The floor of a page turn: a program in a pseudo-terminal (raw, as a
// program that draws sets it) that reads a key and writes the page it leads
// to in one write: `pages[1]` for "1", `pages[0]` for any other key.
class FloorWriterInPty {
 public:
  FloorWriterInPty(const std::string& first, const std::string& second) {
    winsize size = screenSize();
    child_ = forkpty(&master_, nullptr, nullptr, &size);
    if (child_ == 0) {
      termios modes{};
      tcgetattr(0, &modes);
      cfmakeraw(&modes);
      tcsetattr(0, TCSANOW, &modes);
      for (char key = 0; ::read(0, &key, 1) == 1;) {
        const std::string& page = key == '1' ? second : first;
        if (::write(1, page.data(), page.size()) != static_cast<ssize_t>(page.size())) _exit(1);
      }
      _exit(0);
    }
    bytes_[0] = first.size();
    bytes_[1] = second.size();
  }
  ~FloorWriterInPty() {
    endChild(child_);
    close(master_);
  }
  FloorWriterInPty(const FloorWriterInPty&) = delete;
  FloorWriterInPty& operator=(const FloorWriterInPty&) = delete;
  // Sends the key, and reads until the whole page has come.
  void turn(char key) {
    if (::write(master_, &key, 1) != 1) std::abort();
    screen.readFrom(master_, bytes_[key == '1' ? 1 : 0]);
  }
  pid_t pid() const { return child_; }
  PtyScreen screen;

 private:
  pid_t child_ = -1;
  int master_ = -1;
  std::size_t bytes_[2] = {0, 0};
};

// The floor of a blink: a program in a pseudo-terminal that writes each
// phase's bytes in one write, the off phase and the on phase by turns, every
// `period`; the terminal is read all the while and thrown away.
class BlinkWriterInPty {
 public:
  BlinkWriterInPty(const std::string& off, const std::string& on, std::chrono::milliseconds period) {
    winsize size = screenSize();
    child_ = forkpty(&master_, nullptr, nullptr, &size);
    if (child_ == 0) {
      termios modes{};
      tcgetattr(1, &modes);
      cfmakeraw(&modes);
      tcsetattr(1, TCSANOW, &modes);
      const timespec wait{0, static_cast<long>(std::chrono::nanoseconds(period).count())};
      for (int phase = 0;; ++phase) {
        nanosleep(&wait, nullptr);
        const std::string& bytes = phase % 2 ? on : off;
        if (::write(1, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) _exit(1);
      }
    }
  }
  ~BlinkWriterInPty() {
    endChild(child_);
    close(master_);
  }
  BlinkWriterInPty(const BlinkWriterInPty&) = delete;
  BlinkWriterInPty& operator=(const BlinkWriterInPty&) = delete;
  // Reads and drops what comes until the next phase has come whole (nothing
  // more for `quiet`).
  void awaitPhase(std::chrono::milliseconds quiet) {
    char buffer[65536];
    bool begun = false;
    for (;;) {
      pollfd p{master_, POLLIN, 0};
      const int ready = poll(&p, 1, begun ? static_cast<int>(quiet.count()) : 2000);
      if (ready <= 0 && begun) return;
      if (ready <= 0) std::abort();
      begun = ::read(master_, buffer, sizeof buffer) > 0 || begun;
    }
  }
  pid_t pid() const { return child_; }

 private:
  pid_t child_ = -1;
  int master_ = -1;
};

// The viewer started in a folder in a pseudo-terminal, as the end-to-end tests
// start it; `variable=value` set in its environment when given.
inline pid_t startViewer(const std::filesystem::path& folder, int* master, const char* term = "xterm-256color",
                         const char* variable = nullptr, const char* value = nullptr) {
  winsize size = screenSize();
  const pid_t child = forkpty(master, nullptr, nullptr, &size);
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) _exit(127);
    setenv("TERM", term, 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("LINES");
    unsetenv("COLUMNS");
    unsetenv("GLIMMERQUILL_QUERY");
    if (variable) setenv(variable, value, 1);
    execl(GQ_BINARY, GQ_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  return child;
}

}  // namespace gq::bench
