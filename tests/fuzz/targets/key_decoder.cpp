// The key decoder on a pseudo-terminal: any mix of typed characters, UTF-8,
// Alt keys and escape sequences, written to the terminal the CursesTerminal
// reads. Only PC keys come out, and the typed characters are exactly those
// typed: no byte of an escape sequence arrives as one (a key report in CSI u
// or modifyOtherKeys form may name one).
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <iterator>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzInput.h"
#include "platform/Glyphs.h"
#include "platform/Utf8.h"
#include "platform/terminal/CursesTerminal.h"

namespace gq::fuzz {
namespace {

using platform::KeyEvent;

constexpr std::size_t kMaxStream = 1024;
constexpr auto kDeadline = std::chrono::seconds(5);
constexpr const char* kTerms[] = {"xterm-256color", "screen", "linux"};

// The scan codes of the extended keys the PC keyboard reports.
bool pcScanCode(std::uint8_t s) {
  return (s >= 59 && s <= 68) || (s >= 84 && s <= 113) || (s >= 133 && s <= 140) || (s >= 16 && s <= 25) ||
         (s >= 30 && s <= 38) || (s >= 44 && s <= 50) || (s >= 120 && s <= 131) || s == 71 || s == 72 ||
         s == 73 || s == 75 || s == 77 || s == 79 || s == 80 || s == 81 || s == 82 || s == 83 ||
         (s >= 114 && s <= 119) || s == 132 || s == 15 || s == 3;
}

// What is written to the terminal, and what must arrive of it.
struct Script {
  std::string bytes;
  std::string typed;       // the one-byte keys, in order
  std::vector<bool> any;   // per byte of typed: a key report that may name a character, or none
  std::size_t tokens = 0;  // each gives at most one key

  void type(char c, bool anyCharacter = false) {
    typed += c;
    any.push_back(anyCharacter);
  }
};

// Whether the characters that arrived are those typed, each key report
// standing for one character or none.
bool arrivedAsTyped(const std::string& got, const Script& s) {
  std::vector<bool> at(got.size() + 1, false);  // the lengths of got matched so far
  at[0] = true;
  for (std::size_t i = 0; i < s.typed.size(); ++i) {
    std::vector<bool> next(got.size() + 1, false);
    for (std::size_t j = 0; j <= got.size(); ++j) {
      if (!at[j]) continue;
      if (s.any[i]) next[j] = true;
      if (j < got.size() && (s.any[i] || got[j] == s.typed[i])) next[j + 1] = true;
    }
    at = std::move(next);
  }
  return at[got.size()];
}

std::string printable(FuzzInput& in, std::size_t most) {
  std::string s;
  for (std::size_t n = in.byte() % (most + 1); n > 0; --n) s += static_cast<char>(0x20 + in.byte() % 95);
  return s;
}

Script scriptOf(FuzzInput& in) {
  Script s;
  while (!in.empty() && s.bytes.size() < kMaxStream) {
    ++s.tokens;
    switch (in.byte() % 9) {
      case 0:
      case 1: {  // a character key; DEL is Backspace, NUL is Ctrl-2
        const auto b = static_cast<char>(in.byte() & 0x7F);
        if (b == 27) break;
        s.bytes += b;
        if (b == 127) s.type('\b');
        else if (b != 0) s.type(b);
        break;
      }
      case 2: {  // CSI: parameters, intermediates, a final byte
        std::string params, intermediates;
        for (int n = in.byte() % 48; n > 0; --n) params += static_cast<char>(0x30 + in.byte() % 16);
        for (int n = in.byte() % 3; n > 0; --n) intermediates += static_cast<char>(0x20 + in.byte() % 16);
        char final = static_cast<char>(0x40 + in.byte() % 63);
        if (final == '[') final = '~';  // CSI [ starts the Linux console's function keys
        s.bytes += "\033[" + params + intermediates + final;
        // CSI code u (the kitty protocol, or a terminal that always reports
        // keys so) and CSI 27;m;code ~ (modifyOtherKeys) name the key typed.
        if (final == 'u' || final == '~') s.type('?', true);
        if (params.empty() && intermediates.empty() && final == 'M')  // a mouse report has three bytes more
          for (int i = 0; i < 3; ++i) s.bytes += static_cast<char>(0x20 + in.byte() % 95);
        break;
      }
      case 3: {  // SS3 and one character; SS3 M is the keypad's Enter, which types 13
        const auto c = static_cast<char>(0x40 + in.byte() % 63);
        if (c == 'M') break;
        s.bytes += "\033O";
        s.bytes += c;
        break;
      }
      case 4: {  // OSC, ended by BEL or ST
        s.bytes += "\033]";
        s.bytes += printable(in, 64);
        s.bytes += in.byte() & 1 ? "\a" : "\033\\";
        break;
      }
      case 5: {  // DCS, APC, PM or SOS, ended by ST
        const char* intro[] = {"\033P", "\033_", "\033^", "\033X"};
        s.bytes += intro[in.byte() % 4];
        s.bytes += printable(in, 64);
        s.bytes += "\033\\";
        break;
      }
      case 6:  // a mouse report: CSI M and three bytes
        s.bytes += "\033[M";
        for (int i = 0; i < 3; ++i) s.bytes += static_cast<char>(0x20 + in.byte() % 95);
        break;
      case 7: {  // Alt and a character
        const char c = static_cast<char>(0x20 + in.byte() % 95);
        if (std::string_view("[O]P_^X").find(c) != std::string_view::npos) break;  // these begin sequences
        s.bytes += '\033';
        s.bytes += c;
        break;
      }
      case 8: {  // a character typed as its UTF-8 glyph
        const std::uint8_t code = in.byte();
        const char32_t glyph = platform::glyphOf(code);
        platform::appendUtf8(s.bytes, glyph);
        s.type(static_cast<char>(glyph < 0x80 ? glyph : code));
        break;
      }
    }
  }
  return s;
}

// A pseudo-terminal of 80x25; its slave side is the CursesTerminal's terminal.
class Pty {
 public:
  Pty() {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    GQ_FUZZ_CHECK(::openpty(&master_, &slave_, nullptr, nullptr, &size) == 0, "a pseudo-terminal opens");
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    out_ = ::fdopen(::dup(slave_), "w");
    in_ = ::fdopen(::dup(slave_), "r");
  }
  ~Pty() {
    drain();
    std::fclose(out_);
    std::fclose(in_);
    ::close(slave_);
    ::close(master_);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  std::FILE* out() const { return out_; }
  std::FILE* in() const { return in_; }
  // Throws away what the program wrote to its terminal; whether it held
  // the device-attributes request that ends the start-up question.
  bool drain() const {
    char buffer[4096];
    std::string seen;
    for (ssize_t n; (n = ::read(master_, buffer, sizeof buffer)) > 0;) seen.append(buffer, static_cast<std::size_t>(n));
    return seen.find("\033[c") != std::string::npos;
  }
  // Writes what it can; the count written.
  std::size_t type(std::string_view bytes) const {
    const ssize_t n = ::write(master_, bytes.data(), bytes.size());
    return n > 0 ? static_cast<std::size_t>(n) : 0;
  }
  // The terminal's answer to the start-up question: the device attributes
  // of a terminal with no key reporting of its own, so the terminal goes on
  // at once instead of waiting out the deadline.
  void answerTheQuestion() const { type("\033[?62;22c"); }
  // Whether input is still waiting in the terminal, unread.
  bool inputWaiting() const {
    int waiting = 0;
    return ::ioctl(slave_, FIONREAD, &waiting) == 0 && waiting > 0;
  }

 private:
  int master_ = -1, slave_ = -1;
  std::FILE* out_ = nullptr;
  std::FILE* in_ = nullptr;
};

// Bytes as C escapes, for the failure message.
std::string escaped(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", b);
    out += b >= 0x20 && b < 0x7F && c != '\\' ? std::string(1, c) : std::string(hex);
  }
  return out;
}

// The terminal arms its own crash reset; the handlers in place before it
// (libFuzzer's, the sanitizers') are put back, so a failing input is still
// reported and kept.
class SignalHandlers {
 public:
  SignalHandlers() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], nullptr, &saved_[i]);
  }
  void putBack() const {
    for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &saved_[i], nullptr);
  }

 private:
  static constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
  struct sigaction saved_[std::size(kSignals)] {};
};

void setUpOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  ::unsetenv("LINES");
  ::unsetenv("COLUMNS");
  std::setlocale(LC_ALL, "C.UTF-8");
}

}  // namespace
}  // namespace gq::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace gq;
  using platform::KeyEvent;
  fuzz::setUpOnce();
  fuzz::FuzzInput in(data, size);
  const std::uint8_t how = in.byte();
  ::setenv("TERM", fuzz::kTerms[how % 3], 1);
  fuzz::Script script = fuzz::scriptOf(in);
  if (how & 0x80) {  // Esc alone, at the end
    script.bytes += '\033';
    script.type('\033');
    ++script.tokens;
  }

  fuzz::Pty pty;
  std::vector<KeyEvent> keys;
  {
    const fuzz::SignalHandlers handlers;
    platform::CursesTerminal terminal(pty.out(), pty.in());
    handlers.putBack();
    // The answer comes once the question is asked, as from a real terminal;
    // where none is asked (the Linux console) none comes.
    if (pty.drain()) pty.answerTheQuestion();
    const auto deadline = std::chrono::steady_clock::now() + fuzz::kDeadline;
    std::size_t written = 0;
    for (;;) {
      GQ_FUZZ_CHECK(std::chrono::steady_clock::now() < deadline, "the keys are decoded without hanging");
      written += pty.type(std::string_view(script.bytes).substr(written));
      pty.drain();
      if (std::optional<KeyEvent> key = terminal.pollKey()) {
        keys.push_back(*key);
        continue;
      }
      if (written == script.bytes.size() && !pty.inputWaiting()) break;
    }
  }

  std::string typed;
  for (const KeyEvent& k : keys) {
    const bool character = k.kind == KeyEvent::Kind::Key && k.length == 1;
    const bool extended = k.kind == KeyEvent::Kind::Key && k.length == 2 && k.bytes[0] == 0 && fuzz::pcScanCode(k.bytes[1]);
    GQ_FUZZ_CHECK(character || extended || k.isBreak(), "only PC keys come out: one byte, or 0 and a scan code");
    if (character) typed += static_cast<char>(k.bytes[0]);
  }
  const bool asTyped = fuzz::arrivedAsTyped(typed, script);
  if (keys.size() > script.tokens || !asTyped)
    std::fprintf(stderr, "written  %s\ntyped    %s\nexpected %s\n%zu keys from %zu keys typed\n",
                 fuzz::escaped(script.bytes).c_str(), fuzz::escaped(typed).c_str(), fuzz::escaped(script.typed).c_str(),
                 keys.size(), script.tokens);
  GQ_FUZZ_CHECK(keys.size() <= script.tokens, "every key typed gives at most one key");
  GQ_FUZZ_CHECK(asTyped, "the characters typed arrive, and no byte of an escape sequence arrives as one");
  return 0;
}
