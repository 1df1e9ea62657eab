#include "e2e/PtySession.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace gq::test {

PtySession::PtySession(const std::filesystem::path& directory, int rows, int columns, const std::string& term,
                       const std::filesystem::path& stdinFile, const std::filesystem::path& stdoutFile,
                       const std::vector<std::string>& arguments)
    : rows_(rows), columns_(columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  child_ = forkpty(&master_, nullptr, nullptr, &size);
  if (child_ < 0) throw std::runtime_error("forkpty failed");
  if (child_ == 0) {
    if (chdir(directory.c_str()) != 0) _exit(127);
    if (!stdinFile.empty()) {
      const int in = open(stdinFile.c_str(), O_RDONLY);
      if (in < 0 || dup2(in, 0) < 0) _exit(127);
      close(in);
    }
    if (!stdoutFile.empty()) {
      const int out = open(stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (out < 0 || dup2(out, 1) < 0) _exit(127);
      close(out);
    }
    setenv("TERM", term.c_str(), 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("LINES");
    unsetenv("COLUMNS");
    std::vector<char*> argv{const_cast<char*>(GQ_BINARY)};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(GQ_BINARY, argv.data());
    _exit(127);
  }
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  vt_ = vterm_new(rows, columns);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  static VTermScreenCallbacks callbacks{};
  callbacks.settermprop = &PtySession::onTermProp;
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

PtySession::~PtySession() {
  if (!status_ && child_ > 0) {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  if (vt_) vterm_free(vt_);
}

int PtySession::onTermProp(VTermProp prop, VTermValue* value, void* self) {
  auto* session = static_cast<PtySession*>(self);
  if (prop == VTERM_PROP_CURSORVISIBLE) session->cursorVisible_ = value->boolean;
  if (prop == VTERM_PROP_ALTSCREEN) session->altScreen_ = value->boolean;
  if (prop == VTERM_PROP_CURSORSHAPE) session->cursorShape_ = value->number;
  return 1;
}

void PtySession::send(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
    if (n > 0) done += static_cast<std::size_t>(n);
    else pump(std::chrono::milliseconds(10));
  }
}

void PtySession::signal(int number) const { kill(child_, number); }

void PtySession::resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  vterm_set_size(vt_, rows, columns);
  ioctl(master_, TIOCSWINSZ, &size);
}

bool PtySession::pump(std::chrono::milliseconds wait) {
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, static_cast<int>(wait.count())) <= 0) return false;
  char buffer[8192];
  ssize_t n = read(master_, buffer, sizeof buffer);
  if (n <= 0) return false;
  output_.append(buffer, static_cast<std::size_t>(n));
  feed(buffer, static_cast<std::size_t>(n));
  return true;
}

void PtySession::feed(const char* bytes, std::size_t length) {
  // Leaving the alternate screen: what it showed is kept first.
  static const std::string_view kLeaveAltScreen = "\033[?1049l";
  std::string_view rest(bytes, length);
  for (std::size_t leave; (leave = rest.find(kLeaveAltScreen)) != std::string_view::npos;) {
    vterm_input_write(vt_, rest.data(), leave);
    if (altScreen_) {
      altScreenAtExit_.clear();
      for (int row = 1; row <= rows_; ++row) altScreenAtExit_.push_back(text(row, 1, columns_));
    }
    vterm_input_write(vt_, rest.data() + leave, kLeaveAltScreen.size());
    rest.remove_prefix(leave + kLeaveAltScreen.size());
  }
  vterm_input_write(vt_, rest.data(), rest.size());
}

bool PtySession::waitFor(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    pump(std::chrono::milliseconds(20));
  }
  return true;
}

bool PtySession::waitForText(int row, int column, const std::string& expected, std::chrono::milliseconds deadline) {
  return waitFor([&] { return text(row, column, static_cast<int>(expected.size())) == expected; }, deadline);
}

void PtySession::settle(std::chrono::milliseconds quiet) {
  while (pump(quiet)) {
  }
}

std::optional<int> PtySession::waitExit(std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!status_) {
    pump(std::chrono::milliseconds(10));
    int status = 0;
    if (waitpid(child_, &status, WNOHANG) == child_) {
      while (pump(std::chrono::milliseconds(20))) {
      }
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    } else if (std::chrono::steady_clock::now() >= end) {
      return std::nullopt;
    }
  }
  return status_;
}

Cell PtySession::cell(int row, int column) const {
  VTermScreenCell raw{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &raw);
  Cell c;
  c.glyph = raw.chars[0] ? raw.chars[0] : U' ';
  c.fg = raw.fg;
  c.bg = raw.bg;
  c.bold = raw.attrs.bold;
  c.blink = raw.attrs.blink;
  return c;
}

std::string PtySession::text(int row, int column, int length) const {
  std::string out;
  for (int i = 0; i < length; ++i) {
    char32_t g = cell(row, column + i).glyph;
    out += g < 128 ? static_cast<char>(g) : '?';
  }
  return out;
}

int PtySession::cursorRow() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

int PtySession::cursorColumn() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

int paletteIndex(const VTermColor& colour) {
  return VTERM_COLOR_IS_INDEXED(&colour) ? colour.indexed.idx : -1;
}

}  // namespace gq::test
