/*
 * Runs a program in a forked child on a pseudo-terminal and mirrors its output into a libvterm
 * screen whose cells, cursor and modes can be read. There is no background reader: output moves
 * only when pump is called, through send, settle or the wait functions, so wait before looking at
 * the screen. Pump keeps the raw bytes, answers the program's queries from them, and passes whole
 * sequences on to feed. The exit status is stored once the child is reaped, and the destructor
 * relies on that to decide whether to kill it.
 */
#include "e2e/PtySession.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <stdexcept>
#include <thread>

namespace gq::test {

namespace {

// The length of a complete UTF-8 text at the start of bytes: an incomplete
// sequence at the end is left out.
std::size_t completeUtf8(const std::string& bytes) {
  // Looks back at most three bytes for the lead byte of the last character. For "a", 0xE2, 0x82 it
  // finds 0xE2 two bytes back; that announces three bytes, so 1 is returned and the pair waits.
  // Three continuation bytes with no lead in reach count as complete, so malformed text is not
  // held for good.
  const std::size_t size = bytes.size();
  for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
    const auto b = static_cast<unsigned char>(bytes[size - back]);
    if ((b & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    return length > back ? size - back : size;
  }
  return size;
}

// Where a control sequence that has not ended yet starts at the end of bytes;
// their size when none has.
std::size_t unfinishedSequence(const std::string& bytes) {
  const std::size_t escape = bytes.rfind('\033');
  // The 64-byte limit lets a sequence that never ends through, so it cannot hold back output for
  // ever.
  if (escape == std::string::npos || bytes.size() - escape > 64) return bytes.size();
  if (escape + 1 == bytes.size()) return escape;
  // Other kinds of escape sequence may go to libvterm in pieces, as its parser keeps its state
  // between writes; feed searches for CSI sequences alone.
  if (bytes[escape + 1] != '[') return bytes.size();
  // A byte from 0x40 to 0x7E ends a CSI sequence; with none after the bracket, the sequence is
  // still open.
  for (std::size_t i = escape + 2; i < bytes.size(); ++i)
    if (bytes[i] >= 0x40 && bytes[i] <= 0x7E) return bytes.size();
  return escape;
}

// The length of a change of the key reporting at the start of bytes: CSI >
// flags u, CSI < n u, CSI = flags ; mode u, or CSI > 4 ; n m; 0 for none.
std::size_t keyboardModeLength(std::string_view bytes) {
  // The shortest match has four bytes, such as CSI < u. For CSI > 4;2m the scan stops at the m,
  // index 6, and 7 is returned.
  if (bytes.size() < 4 || !bytes.starts_with("\033[")) return 0;
  const char leader = bytes[2];
  if (leader != '>' && leader != '<' && leader != '=') return 0;
  std::size_t i = 3;
  while (i < bytes.size() && ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == ';')) ++i;
  if (i == bytes.size()) return 0;
  if (bytes[i] == 'u' || (leader == '>' && bytes[i] == 'm')) return i + 1;
  return 0;
}

// Both views point at string literals, so a Reply stays valid after the table it came from is
// gone.
struct Reply {
  std::string_view query;
  std::string_view reply;
};

std::vector<Reply> repliesOf(Answers answers) {
  constexpr std::string_view kAttributes = "\033[c", kKittyFlags = "\033[?u", kVersion = "\033[>0q";
  switch (answers) {
    case Answers::None:
    case Answers::Emulator: return {};  // libvterm answers for itself
    case Answers::Attributes: return {{kAttributes, "\033[?62;22c"}};
    case Answers::Kitty: return {{kKittyFlags, "\033[?0u"}, {kAttributes, "\033[?62c"}};
    case Answers::Xterm:
      return {{kVersion, "\033P>|XTerm(390)\033\\"}, {kAttributes, "\033[?64;1;2;6;9;15;16;17;18;21;22;28c"}};
  }
  return {};
}

}  // namespace

// Fills a PtyOptions and delegates, so every option not named here keeps its default.
PtySession::PtySession(const std::filesystem::path& directory, int rows, int columns, const std::string& term,
                       const std::filesystem::path& stdinFile, const std::filesystem::path& stdoutFile,
                       const std::vector<std::string>& arguments)
    : PtySession(directory, [&] {
        PtyOptions options;
        options.rows = rows;
        options.columns = columns;
        options.term = term;
        options.stdinFile = stdinFile;
        options.stdoutFile = stdoutFile;
        options.arguments = arguments;
        return options;
      }()) {}

PtySession::PtySession(const std::filesystem::path& directory, const PtyOptions& options)
    : rows_(options.rows), columns_(options.columns), answers_(options.answers), answerDelay_(options.answerDelay) {
  // The pipe has to exist before the fork for both processes to hold its ends.
  int pipeEnds[2] = {-1, -1};
  if (options.stdinPipe && pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(columns_);
  // The child gets the terminal as its descriptors 0, 1 and 2, with the size already set, so its
  // first size query sees the right one.
  child_ = forkpty(&master_, nullptr, nullptr, &size);
  if (child_ < 0) throw std::runtime_error("forkpty failed");
  if (child_ == 0) {
    // Set-up failures in the child leave through _exit, which skips the exit handlers and stdio
    // buffers copied from the parent; the test sees status 127.
    if (chdir(directory.c_str()) != 0) _exit(127);
    // Opened after the chdir, so a relative path is taken from directory; the same holds for
    // stdoutFile.
    if (!options.stdinFile.empty()) {
      const int in = open(options.stdinFile.c_str(), O_RDONLY);
      if (in < 0 || dup2(in, 0) < 0) _exit(127);
      close(in);
    }
    if (options.stdinPipe) {
      if (dup2(pipeEnds[0], 0) < 0) _exit(127);
      close(pipeEnds[0]);
      // A write end left open in the child would keep it from ever seeing end of file on its own
      // input.
      close(pipeEnds[1]);
    }
    if (!options.stdoutFile.empty()) {
      const int out = open(options.stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (out < 0 || dup2(out, 1) < 0) _exit(127);
      close(out);
    }
    // An ignored signal and a blocked mask both survive execv, so the program starts with them.
    if (options.hangUp == HangUpSignal::Ignored) ::signal(SIGHUP, SIG_IGN);
    if (options.hangUp == HangUpSignal::Blocked) {
      sigset_t hangUp;
      sigemptyset(&hangUp);
      sigaddset(&hangUp, SIGHUP);
      sigprocmask(SIG_BLOCK, &hangUp, nullptr);
    }
    setenv("TERM", options.term.c_str(), 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("COLORTERM");  // the colour mode comes from TERM unless a test says otherwise
    unsetenv("COLORFGBG");
    unsetenv("GLIMMERQUILL_COLORS");
    unsetenv("SSH_ORIGINAL_COMMAND");  // a forced command confines; only a test that says so runs as one
    // Applied after the removals above, so a test can put COLORTERM back, but before the two
    // below, so LINES and COLUMNS stay unset whatever it asks for.
    for (const auto& [name, value] : options.environment) setenv(name.c_str(), value.c_str(), 1);
    unsetenv("LINES");
    unsetenv("COLUMNS");
    const char* binary = ptyBinary();
    std::vector<char*> argv;
    for (const std::string& a : options.launcher) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(const_cast<char*>(binary));
    // Set after the redirections, which need descriptors themselves. Soft and hard limits are
    // equal, and they carry over execv to a launcher or command too.
    for (const auto& [resource, limit] : {std::pair{RLIMIT_NOFILE, options.openFiles}, std::pair{RLIMIT_AS, options.addressSpace}})
      if (limit) {
        const rlimit l{*limit, *limit};
        if (setrlimit(resource, &l) != 0) _exit(127);
      }
    for (const std::string& a : options.arguments) argv.push_back(const_cast<char*>(a.c_str()));
    // A command replaces everything gathered so far: launcher, binary and arguments.
    if (!options.command.empty()) argv.clear();
    for (const std::string& a : options.command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // No PATH search is made, so the first element must be a path. The call returns only on
    // failure.
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (options.stdinPipe) {
    // With the parent's copy of the read end closed, a write fails once the child's side is gone,
    // instead of filling a pipe nobody reads.
    close(pipeEnds[0]);
    inputPipe_ = pipeEnds[1];
    ::signal(SIGPIPE, SIG_IGN);  // a write after the child's end fails instead
  }
  // Non-blocking, so that send can turn to reading when the terminal is full; otherwise parent and
  // child could each wait for the other to read.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  vt_ = vterm_new(rows_, columns_);
  vterm_set_utf8(vt_, options.decodesUtf8 ? 1 : 0);
  if (answers_ == Answers::Emulator) vterm_output_set_callback(vt_, &PtySession::onEmulatorOutput, this);
  screen_ = vterm_obtain_screen(vt_);
  // Static because libvterm keeps the pointer, not a copy. The sessions can share it, as each
  // passes itself as the user data.
  static VTermScreenCallbacks callbacks{};
  callbacks.settermprop = &PtySession::onTermProp;
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
  // Goes straight to the emulator and not into output_. The child may be running by now, but none
  // of its output has been read, so this state still comes first.
  vterm_input_write(vt_, options.emulatorState.data(), options.emulatorState.size());
}

PtySession::~PtySession() {
  // Once a status is stored the child has been reaped and its pid may belong to another process,
  // so it must not be killed then.
  if (!status_ && child_ > 0) {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  if (inputPipe_ >= 0) close(inputPipe_);
  // This frees the screen as well, which belongs to the VTerm.
  if (vt_) vterm_free(vt_);
}

// Called by libvterm from within vterm_input_write, so the flags are current as soon as a write
// returns; feed depends on that for altScreen_.
int PtySession::onTermProp(VTermProp prop, VTermValue* value, void* self) {
  auto* session = static_cast<PtySession*>(self);
  if (prop == VTERM_PROP_CURSORVISIBLE) session->cursorVisible_ = value->boolean;
  if (prop == VTERM_PROP_ALTSCREEN) session->altScreen_ = value->boolean;
  if (prop == VTERM_PROP_CURSORSHAPE) session->cursorShape_ = value->number;
  return 1;
}

void PtySession::onEmulatorOutput(const char* bytes, std::size_t length, void* self) {
  auto* session = static_cast<PtySession*>(self);
  // The delay counts from the first byte of a batch; later bytes do not extend it.
  if (session->emulatorReplies_.empty()) session->repliesSince_ = std::chrono::steady_clock::now();
  session->emulatorReplies_.append(bytes, length);
}

// Split in two writes a little apart, as a terminal's reply may come.
void PtySession::sendEmulatorReplies() {
  if (emulatorReplies_.empty() || master_ < 0) return;
  if (std::chrono::steady_clock::now() < repliesSince_ + answerDelay_) return;
  const std::string replies = std::move(emulatorReplies_);
  // A moved-from string has an unspecified value, and pump and settle take an empty one to mean
  // nothing is pending.
  emulatorReplies_.clear();
  // Seven bytes go out as three, then four after a pause, so the program may read a reply cut in
  // the middle.
  const std::size_t half = replies.size() / 2;
  [[maybe_unused]] ssize_t ignored = write(master_, replies.data(), half);
  usleep(2000);
  ignored = write(master_, replies.data() + half, replies.size() - half);
}

// When the terminal takes no more, pump reads some output so that a program blocked on writing can
// get back to its input.
void PtySession::send(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
    if (n > 0) done += static_cast<std::size_t>(n);
    else pump(std::chrono::milliseconds(10));
  }
}

// The pipe blocks, so a large text waits here for the child to read it, with no output pumped
// meanwhile. An error other than an interruption drops the rest silently.
void PtySession::writeInput(const std::string& bytes) {
  std::size_t done = 0;
  while (inputPipe_ >= 0 && done < bytes.size()) {
    ssize_t n = write(inputPipe_, bytes.data() + done, bytes.size() - done);
    if (n > 0) done += static_cast<std::size_t>(n);
    else if (n < 0 && errno != EINTR) break;
  }
}

void PtySession::closeInput() {
  if (inputPipe_ >= 0) close(inputPipe_);
  // The -1 makes a second call, a later writeInput and the destructor leave the closed descriptor
  // alone.
  inputPipe_ = -1;
}

void PtySession::hangUp() {
  if (master_ >= 0) close(master_);
  master_ = -1;
}

void PtySession::signal(int number) const { kill(child_, number); }

void PtySession::resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  // The emulator changes before the ioctl that signals the program, so the redraw lands in a grid
  // of the new size.
  vterm_set_size(vt_, rows, columns);
  ioctl(master_, TIOCSWINSZ, &size);
}

bool PtySession::pump(std::chrono::milliseconds wait) {
  sendEmulatorReplies();
  // Shortens the wait while replies are pending, so they leave soon after their delay is over.
  if (!emulatorReplies_.empty()) wait = std::min(wait, std::chrono::milliseconds(5));
  pollfd p{master_, POLLIN, 0};
  // Poll ignores a negative descriptor, so after hangUp this merely sleeps for the wait, and loops
  // around pump keep their pace.
  if (poll(&p, 1, static_cast<int>(wait.count())) <= 0 || master_ < 0) return false;
  char buffer[8192];
  ssize_t n = read(master_, buffer, sizeof buffer);
  // False means nothing was read, not that the child has ended; an error such as the one after the
  // terminal's last user closes it looks the same.
  if (n <= 0) return false;
  output_.append(buffer, static_cast<std::size_t>(n));
  answerQueries();
  // libvterm takes a character split across two writes for a bad one; the
  // key reporting is looked for in whole sequences.
  heldBack_.append(buffer, static_cast<std::size_t>(n));
  // The earlier of the two cuts wins. With "ab" and CSI ?1 held, the text is complete at 6 but the
  // sequence starts at 2, so two bytes are fed and four wait for the next read.
  const std::size_t complete = std::min(completeUtf8(heldBack_), unfinishedSequence(heldBack_));
  feed(heldBack_.data(), complete);
  heldBack_.erase(0, complete);
  sendEmulatorReplies();
  return true;
}

// The program's questions about the terminal, answered in the order asked.
void PtySession::answerQueries() {
  const std::vector<Reply> replies = repliesOf(answers_);
  for (;;) {
    const Reply* next = nullptr;
    std::size_t at = std::string::npos;
    for (const Reply& r : replies)
      if (std::size_t found = output_.find(r.query, answeredUpTo_); found < at) {
        at = found;
        next = &r;
      }
    // The position stays put when nothing matches, so a query split over two reads is found once
    // its rest arrives.
    if (!next) return;
    answeredUpTo_ = at + next->query.size();
    [[maybe_unused]] ssize_t ignored = write(master_, next->reply.data(), next->reply.size());
  }
}

void PtySession::feed(const char* bytes, std::size_t length) {
  // Leaving the alternate screen: what it showed is kept first. A change of
  // the key reporting: noted with the screen it came on.
  static const std::string_view kLeaveAltScreen = "\033[?1049l";
  std::string_view rest(bytes, length);
  std::size_t at = 0;
  while ((at = rest.find("\033[", at)) != std::string_view::npos) {
    const std::string_view here = rest.substr(at);
    const std::size_t mode = keyboardModeLength(here);
    const bool leaving = here.starts_with(kLeaveAltScreen);
    if (mode == 0 && !leaving) {
      // An ordinary sequence is stepped over and stays in rest, to be written along with the text
      // around it.
      at += 2;
      continue;
    }
    // What precedes the sequence goes in first, so that altScreen_ and the cells are up to date
    // when they are recorded. For x, CSI > 1u, y: x is fed, the five-byte change is noted and fed,
    // and y goes in after the loop.
    vterm_input_write(vt_, rest.data(), at);
    if (leaving && altScreen_) {
      // Each exit replaces the rows of the one before; leaving while on the main screen keeps
      // them.
      altScreenAtExit_.clear();
      for (int row = 1; row <= rows_; ++row) altScreenAtExit_.push_back(text(row, 1, columns_));
    }
    if (mode != 0) keyboardModes_.push_back({std::string(here.substr(0, mode)), altScreen_});
    const std::size_t length = mode != 0 ? mode : kLeaveAltScreen.size();
    vterm_input_write(vt_, here.data(), length);
    rest.remove_prefix(at + length);
    at = 0;
  }
  vterm_input_write(vt_, rest.data(), rest.size());
}

bool PtySession::waitFor(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  // The condition is tested before the clock, so one that already holds succeeds without reading,
  // even with a zero deadline.
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    pump(std::chrono::milliseconds(20));
  }
  return true;
}

bool PtySession::waitForText(int row, int column, const std::string& expected, std::chrono::milliseconds deadline) {
  // Text yields one ASCII character per cell, so expected must be ASCII for its size to count
  // columns and for a match to be possible.
  return waitFor([&] { return text(row, column, static_cast<int>(expected.size())) == expected; }, deadline);
}

void PtySession::settle(std::chrono::milliseconds quiet) {
  // Replies held back are no quiet, unless the terminal has hung up and they can never go.
  while (pump(quiet) || (!emulatorReplies_.empty() && master_ >= 0)) {
  }
}

std::optional<int> PtySession::waitExit(std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  // A child can be reaped only once, so the stored status serves later calls.
  while (!status_) {
    // Reading while waiting keeps the child from blocking on a full terminal before it can exit.
    pump(std::chrono::milliseconds(10));
    int status = 0;
    if (waitpid(child_, &status, WNOHANG) == child_) {
      // Output written just before the end may still be in the terminal; it is read so that the
      // screen and output_ include it.
      while (pump(std::chrono::milliseconds(20))) {
      }
      // Death by a signal is reported as shells do: SIGTERM, 15, gives 143.
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    } else if (std::chrono::steady_clock::now() >= end) {
      return std::nullopt;
    }
  }
  return status_;
}

std::optional<int> PtySession::waitExitUnread(std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!status_) {
    int status = 0;
    if (waitpid(child_, &status, WNOHANG) == child_) {
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    } else if (std::chrono::steady_clock::now() >= end) {
      return std::nullopt;
    } else {
      // Sleeps instead of pumping, so a child that fills the terminal stays blocked, and output_
      // and the screen do not advance.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  return status_;
}

TerminalCell PtySession::cell(int row, int column) const {
  VTermScreenCell raw{};
  // Libvterm counts from 0: cell(1, 1) reads its row 0, column 0.
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &raw);
  TerminalCell c;
  // An empty cell holds 0 and is given as a space. Only the first code point is kept, so combining
  // marks are lost.
  c.glyph = raw.chars[0] ? raw.chars[0] : U' ';
  c.fg = raw.fg;
  c.bg = raw.bg;
  c.bold = raw.attrs.bold;
  c.blink = raw.attrs.blink;
  c.reverse = raw.attrs.reverse;
  return c;
}

std::string PtySession::text(int row, int column, int length) const {
  std::string out;
  for (int i = 0; i < length; ++i) {
    // One character per cell, with ? for anything outside ASCII, keeps string offsets in step with
    // columns.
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
  // The colour is a union: idx means something only when the type says indexed, so that is tested
  // first.
  return VTERM_COLOR_IS_INDEXED(&colour) ? colour.indexed.idx : -1;
}

}  // namespace gq::test
