// One reader of the story server: `ssh -tt` in a pseudo-terminal of its own,
// its screen in libvterm, going through a script of keys at a reader's pace:
// the intro's key, the story's name, then page turns, each checked by the
// page's name on the screen.
#pragma once
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <chrono>
#include <random>
#include <string>
#include <vector>

namespace gq::bench {

class SshReader {
 public:
  using Clock = std::chrono::steady_clock;
  struct Step {
    std::string keys;
    int row, column;
    std::string shown;  // what the screen shows there once the keys have been taken
    bool timed;         // a page turn, whose time from key to page is kept
  };

  SshReader(const std::vector<std::string>& command, std::vector<Step> script, unsigned seed)
      : script_(std::move(script)), pace_(seed), vt_(vterm_new(25, 80)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    client_ = forkpty(&master_, nullptr, nullptr, &size);
    if (client_ == 0) {
      setenv("TERM", "xterm-256color", 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      std::vector<char*> argv;
      for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    if (client_ > 0) fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  ~SshReader() {
    if (client_ > 0 && !reaped_) {
      ::kill(client_, SIGKILL);
      waitpid(client_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    vterm_free(vt_);
  }
  SshReader(const SshReader&) = delete;
  SshReader& operator=(const SshReader&) = delete;

  int master() const { return master_; }
  bool failed() const { return client_ <= 0 || (ended_ && at_ < script_.size()); }
  // Every step of the script shown.
  bool done() const { return at_ >= script_.size(); }
  // The steps done so far; held: the next one waits until let go.
  std::size_t at() const { return at_; }
  void holdAt(std::size_t step) { holdAt_ = step; }
  const std::vector<double>& turnSeconds() const { return turns_; }

  // What the master has; then the next keys when their time has come.
  void pump(Clock::time_point now) {
    char buffer[16384];
    for (;;) {
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) {
        if (n == 0 || (errno != EAGAIN && errno != EINTR)) ended_ = true;
        break;
      }
      vterm_input_write(vt_, buffer, static_cast<std::size_t>(n));
    }
    if (done() || ended_) return;
    const Step& step = script_[at_];
    if (sent_) {
      if (text(step.row, step.column, static_cast<int>(step.shown.size())) != step.shown) return;
      if (step.timed) turns_.push_back(std::chrono::duration<double>(now - sentAt_).count());
      ++at_;
      sent_ = false;
      // A reader looks at the page a while before the next key.
      nextKeyAt_ = now + std::chrono::milliseconds(std::uniform_int_distribution<int>(150, 450)(pace_));
      return;
    }
    if (now < nextKeyAt_ || at_ >= holdAt_) return;
    if (write(master_, step.keys.data(), step.keys.size()) != static_cast<ssize_t>(step.keys.size())) ended_ = true;
    sentAt_ = now;
    sent_ = true;
  }
  // Sends keys outside the script (the quitting ones).
  void send(const std::string& keys) {
    if (write(master_, keys.data(), keys.size()) < 0) ended_ = true;
  }
  void kill() const { ::kill(client_, SIGKILL); }
  // The client's end, when it has come.
  bool reaped() {
    if (!reaped_ && waitpid(client_, &status_, WNOHANG) == client_) reaped_ = true;
    return reaped_;
  }
  bool endedWell() const { return reaped_ && WIFEXITED(status_) && WEXITSTATUS(status_) == 0; }

 private:
  std::string text(int row, int column, int length) const {
    std::string out;
    for (int i = 0; i < length; ++i) {
      VTermScreenCell c{};
      vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1 + i}, &c);
      const char32_t g = c.chars[0] ? c.chars[0] : U' ';
      out += g < 128 ? static_cast<char>(g) : '?';
    }
    return out;
  }

  std::vector<Step> script_;
  std::size_t at_ = 0, holdAt_ = static_cast<std::size_t>(-1);
  bool sent_ = false, ended_ = false, reaped_ = false;
  int status_ = 0;
  Clock::time_point sentAt_, nextKeyAt_;
  std::vector<double> turns_;
  std::mt19937 pace_;
  VTerm* vt_;
  VTermScreen* screen_;
  pid_t client_ = -1;
  int master_ = -1;
};

}  // namespace gq::bench
