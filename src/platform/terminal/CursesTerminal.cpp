#define NCURSES_WIDECHAR 1
#include "platform/terminal/CursesTerminal.h"

#include <curses.h>
#include <term.h>

#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/EndRequest.h"
#include "platform/Glyphs.h"
#include "platform/ScanCodes.h"
#include "platform/terminal/KeyMap.h"
#include "platform/terminal/ColourIndex.h"
#include "platform/terminal/CrashReset.h"
#include "platform/terminal/KittyKeys.h"
#include "platform/terminal/TerminalQuery.h"

namespace gq::platform {
namespace {

constexpr auto kBlinkHalfPeriod = std::chrono::milliseconds(267);
constexpr int kFirstOwnKeyCode = 0x5000;
constexpr int kSequenceByteTimeoutMs = 10;
constexpr std::size_t kLongestSequenceRead = 64;

struct Sequence {
  std::string bytes;
  std::optional<KeyEvent> key;
};

// The xterm key sequences, which a TERM may lack (screen has no modified keys).
std::vector<Sequence> xtermSequences() {
  std::vector<Sequence> out;
  const std::pair<char, BlockKey> letters[] = {{'A', BlockKey::Up},    {'B', BlockKey::Down},
                                               {'C', BlockKey::Right}, {'D', BlockKey::Left},
                                               {'H', BlockKey::Home},  {'F', BlockKey::End}};
  const std::pair<int, BlockKey> tildes[] = {{2, BlockKey::Ins}, {3, BlockKey::Del},
                                             {5, BlockKey::PgUp}, {6, BlockKey::PgDn}};
  const std::pair<char, int> pqrs[] = {{'P', 1}, {'Q', 2}, {'R', 3}, {'S', 4}};
  const std::pair<int, int> fTildes[] = {{15, 5}, {17, 6}, {18, 7}, {19, 8},
                                         {20, 9}, {21, 10}, {23, 11}, {24, 12}};
  for (int m = 2; m <= 8; ++m) {
    const std::string mod = ";" + std::to_string(m);
    for (auto [c, key] : letters) out.push_back({"\033[1" + mod + c, blockKey(key, m)});
    for (auto [n, key] : tildes) out.push_back({"\033[" + std::to_string(n) + mod + "~", blockKey(key, m)});
    for (auto [c, f] : pqrs) out.push_back({"\033[1" + mod + c, functionKey(f, m)});
    for (auto [n, f] : fTildes) out.push_back({"\033[" + std::to_string(n) + mod + "~", functionKey(f, m)});
  }
  for (auto [c, key] : letters) {
    out.push_back({std::string("\033[") + c, blockKey(key, kNoModifier)});
    out.push_back({std::string("\033O") + c, blockKey(key, kNoModifier)});
  }
  for (auto [n, key] : tildes) out.push_back({"\033[" + std::to_string(n) + "~", blockKey(key, kNoModifier)});
  for (auto [c, f] : pqrs) out.push_back({std::string("\033O") + c, functionKey(f, kNoModifier)});
  for (auto [n, f] : fTildes) out.push_back({"\033[" + std::to_string(n) + "~", functionKey(f, kNoModifier)});
  for (int f = 1; f <= 4; ++f) out.push_back({"\033[" + std::to_string(10 + f) + "~", functionKey(f, kNoModifier)});
  for (int f = 1; f <= 5; ++f) out.push_back({std::string("\033[[") + char('A' + f - 1), functionKey(f, kNoModifier)});
  out.push_back({"\033[1~", blockKey(BlockKey::Home, kNoModifier)});
  out.push_back({"\033[4~", blockKey(BlockKey::End, kNoModifier)});
  out.push_back({"\033[7~", blockKey(BlockKey::Home, kNoModifier)});
  out.push_back({"\033[8~", blockKey(BlockKey::End, kNoModifier)});
  out.push_back({"\033[Z", KeyEvent::extended(scan::ShiftTab)});
  return out;
}

// Holds back a resize and the signals that end the program for as long as it
// lives, so that none comes unseen between a look at the state and a poll
// that lets them in.
struct HeldSignals {
  HeldSignals() {
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGWINCH);
    for (int signal : endSignals()) sigaddset(&held, signal);
    sigprocmask(SIG_BLOCK, &held, &duringPoll);
  }
  ~HeldSignals() { sigprocmask(SIG_SETMASK, &duringPoll, nullptr); }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

  sigset_t duringPoll;  // the mask as it was
};

bool validCapability(const char* s) { return s != nullptr && s != reinterpret_cast<const char*>(-1); }

}  // namespace

CursesTerminal::CursesTerminal(std::FILE* output, std::FILE* input) : output_(output), inputFd_(fileno(input)) {
  termios savedModes{};
  const bool haveModes = ::tcgetattr(fileno(input), &savedModes) == 0;
  screen_ = newterm(nullptr, output, input);
  if (!screen_) throw std::runtime_error("cannot use this terminal");
  set_term(screen_);
  // A terminal without cursor addressing would garble every picture.
  if (!validCapability(tigetstr(const_cast<char*>("cup")))) {
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
    throw std::runtime_error("no cursor addressing");
  }
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  const char* term = std::getenv("TERM");
  linuxConsole_ = term && std::strncmp(term, "linux", 5) == 0;
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  set_escdelay(25);
  intrflush(stdscr, FALSE);
  typeahead(-1);  // never hold back output because input is waiting
  leaveok(stdscr, FALSE);
  setUpColours();
  setUpKeys();
  if (haveModes) armCrashReset(fileno(output), fileno(input), savedModes, linuxConsole_);
  curs_set(0);
  nextBlink_ = std::chrono::steady_clock::now() + kBlinkHalfPeriod;
  layout();
  erase();
  askTerminal(term && std::strncmp(term, "xterm", 5) == 0);
}

CursesTerminal::~CursesTerminal() { restore(); }

void CursesTerminal::askTerminal(bool askVersion) {
  TerminalQuery query(askVersion);
  std::fputs(query.request().c_str(), output_);
  std::fflush(output_);
  query_ = &query;
  const auto deadline = std::chrono::steady_clock::now() + TerminalQuery::kDeadline;
  while (!query.answered()) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !readInput(static_cast<int>(left.count()))) break;
  }
  query_ = nullptr;
  keyboard_.switchOn(output_, query.keyboardModes());
}

void CursesTerminal::setUpColours() {
  if (!has_colors() || start_color() == ERR) return;
  if (COLORS >= 256 && COLOR_PAIRS >= 128) colours_ = ColourMode::Xterm256;
  else if (COLORS >= 16 && COLOR_PAIRS >= 128) colours_ = ColourMode::Sixteen;
  else if (COLORS >= 8 && COLOR_PAIRS >= 64) colours_ = ColourMode::Eight;
  else return;
  auto colour = [this](int cga) -> short {
    switch (colours_) {
      case ColourMode::Xterm256: return static_cast<short>(xterm256Index(cga));
      case ColourMode::Sixteen: return static_cast<short>(ansiIndex(cga));
      default: return static_cast<short>(ansiIndex(cga) & 7);
    }
  };
  // Pair 0 is light grey on black, the colours of most cells.
  assume_default_colors(colour(7), colour(0));
  for (int bg = 0; bg < 8; ++bg)
    for (int fg = 0; fg < 16; ++fg)
      if (short pair = pairFor(fg, bg); pair != 0) init_pair(pair, colour(fg), colour(bg));
}

short CursesTerminal::pairFor(int fg, int bg) const {
  int index = 0;
  switch (colours_) {
    case ColourMode::Mono: return 0;
    case ColourMode::Eight: index = (ansiIndex(bg) & 7) * 8 + (ansiIndex(fg) & 7); break;
    default: index = bg * 16 + fg; break;
  }
  const int greyOnBlack = colours_ == ColourMode::Eight ? ansiIndex(7) : 7;
  if (index == greyOnBlack) return 0;
  if (index == 0) return static_cast<short>(greyOnBlack);
  return static_cast<short>(index);
}

void CursesTerminal::setUpKeys() {
  const std::pair<const char*, BlockKey> named[] = {
      {"kLFT5", BlockKey::Left}, {"kRIT5", BlockKey::Right}, {"kEND5", BlockKey::End},
      {"kNXT5", BlockKey::PgDn}, {"kHOM5", BlockKey::Home},  {"kPRV5", BlockKey::PgUp}};
  for (auto [name, key] : named) {
    const char* s = tigetstr(const_cast<char*>(name));
    if (!validCapability(s)) continue;
    if (int code = key_defined(s); code > 0) keyCodes_[code] = blockKey(key, kCtrl);
  }
  int next = kFirstOwnKeyCode;
  for (const Sequence& seq : xtermSequences()) {
    if (key_defined(seq.bytes.c_str()) != 0) continue;  // the terminal's own meaning holds
    define_key(seq.bytes.c_str(), next);
    keyCodes_[next++] = seq.key;
  }
  if (linuxConsole_ && key_defined("\033[P") == 0) define_key("\033[P", KEY_BREAK);
  // The mouse is never switched on, but a report may still come.
  if (const char* mouse = tigetstr(const_cast<char*>("kmous")); validCapability(mouse) && mouse[0] == '\033')
    mouseReport_ = EscapeSequence::begunBy(mouse + 1);
}

void CursesTerminal::layout() {
  int height = 0, width = 0;
  getmaxyx(stdscr, height, width);
  fits_ = height >= kRows && width >= kColumns;
  originRow_ = fits_ ? (height - kRows) / 2 : 0;
  originColumn_ = fits_ ? (width - kColumns) / 2 : 0;
  for (Drawn& d : drawn_) d = Drawn{};
}

bool CursesTerminal::hasBlinkingCells() const {
  for (std::size_t i = 1; i < cells_.size(); i += 2)
    if (cells_[i] & 0x80) return true;
  return false;
}

void CursesTerminal::drawCell(int index, bool force) {
  const std::uint8_t ch = cells_[index * 2];
  const std::uint8_t attr = cells_[index * 2 + 1];
  const int fg = attr & 15, bg = (attr >> 4) & 7;
  Drawn d;
  d.glyph = (attr & 0x80) && !blinkOn_ ? U' ' : utf8_ ? glyphOf(ch) : static_cast<char32_t>(asciiGlyphOf(ch));
  d.pair = pairFor(fg, bg);
  if (colours_ == ColourMode::Mono) d.attrs = (bg != 0 ? A_REVERSE : 0) | (fg >= 8 ? A_BOLD : 0);
  else if (colours_ == ColourMode::Eight && fg >= 8) d.attrs = A_BOLD;
  if (!force && drawn_[index] == d) return;
  drawn_[index] = d;
  wchar_t text[2] = {static_cast<wchar_t>(d.glyph), L'\0'};
  cchar_t cell;
  setcchar(&cell, text, d.attrs, d.pair, nullptr);
  mvadd_wch(originRow_ + index / kColumns, originColumn_ + index % kColumns, &cell);
}

void CursesTerminal::drawAll() {
  if (!fits_) {
    int height = 0, width = 0;
    getmaxyx(stdscr, height, width);
    std::string notice = "Glimmerquill needs a terminal of 80x25; this one is " + std::to_string(width) +
                         "x" + std::to_string(height) + ".";
    erase();
    mvaddnstr(0, 0, notice.c_str(), width);
    return;
  }
  for (int i = 0; i < kColumns * kRows; ++i) drawCell(i, false);
}

void CursesTerminal::placeCursor() {
  if (fits_ && cursor_.visible) {
    move(originRow_ + cursor_.row - 1, originColumn_ + cursor_.column - 1);
    curs_set(1);
  } else {
    curs_set(0);
  }
}

void CursesTerminal::sendCursorShape() {
  if (!fits_ || !cursor_.visible || sentShape_ == cursor_.shape) return;
  const bool insert = cursor_.shape == CursorShape::Insert;
  const char* seq = linuxConsole_ ? (insert ? "\033[?4c" : "\033[?2c") : (insert ? "\033[1 q" : "\033[3 q");
  std::fputs(seq, output_);
  std::fflush(output_);
  sentShape_ = cursor_.shape;
}

void CursesTerminal::present(VisibleCells cells, const CursorState& cursor) {
  std::copy(cells.begin(), cells.end(), cells_.begin());
  cursor_ = cursor;
  drawAll();
  placeCursor();
  refresh();
  sendCursorShape();
}

void CursesTerminal::beep() { ::beep(); }

void CursesTerminal::decodeEscape() {
  wint_t next = 0;
  wtimeout(stdscr, 0);
  int r = wget_wch(stdscr, &next);
  if (r == ERR) {
    keys_.push_back(KeyEvent::character(27));
    return;
  }
  if (r == KEY_CODE_YES) {
    // ESC and a key ncurses knows is no PC key; a resize or a mouse report
    // can only follow an Esc.
    if (next == KEY_RESIZE || next == KEY_MOUSE) {
      keys_.push_back(KeyEvent::character(27));
      decodeKeyCode(static_cast<int>(next));
    }
    return;
  }
  if (next == 27) {
    keys_.push_back(KeyEvent::character(27));
    unget_wch(next);
    return;
  }
  if (std::optional<EscapeSequence> sequence = EscapeSequence::startedBy(next)) return readSequence(*sequence, next);
  if (std::optional<KeyEvent> alt = altKey(next)) keys_.push_back(*alt);
}

void CursesTerminal::readSequence(EscapeSequence sequence, std::optional<char32_t> introducer) {
  wtimeout(stdscr, kSequenceByteTimeoutMs);
  std::string body;
  for (bool first = true;; first = false) {
    wint_t ch = 0;
    const int r = wget_wch(stdscr, &ch);
    if (r == ERR) {
      if (first && introducer)
        if (std::optional<KeyEvent> alt = altKey(*introducer)) keys_.push_back(*alt);
      return;
    }
    if (r == KEY_CODE_YES) return decodeKeyCode(static_cast<int>(ch));
    const EscapeSequence::Step step = sequence.feed(ch);
    if (step == EscapeSequence::Step::NotPart) return decodeChar(ch);
    if (body.size() <= kLongestSequenceRead) body += static_cast<char>(ch < 128 ? ch : 0);
    if (step == EscapeSequence::Step::More) continue;
    // One longer than any key or reply is dropped.
    if (introducer && body.size() <= kLongestSequenceRead) takeSequence(*introducer, body);
    return;
  }
}

void CursesTerminal::takeSequence(char32_t introducer, std::string_view body) {
  if (query_ && query_->take(introducer, body)) return;
  if (introducer != '[') return;
  if (std::optional<KeyEvent> key = keyOfControlSequence(body)) keys_.push_back(*key);
}

void CursesTerminal::decodeChar(wint_t ch) {
  if (ch == 27) return decodeEscape();
  if (ch == 127) return keys_.push_back(KeyEvent::character(8));
  if (ch == 0) return keys_.push_back(KeyEvent::extended(scan::CtrlTwo));
  if (ch < 128) return keys_.push_back(KeyEvent::character(static_cast<std::uint8_t>(ch)));
  if (std::optional<std::uint8_t> code = codeOfGlyph(ch)) keys_.push_back(KeyEvent::character(*code));
}

void CursesTerminal::decodeKeyCode(int code) {
  std::optional<KeyEvent> key;
  switch (code) {
    case KEY_RESIZE:
      layout();
      clear();
      drawAll();
      placeCursor();
      refresh();
      sentShape_.reset();
      sendCursorShape();
      return;
    case KEY_HOME: case KEY_A1: key = blockKey(BlockKey::Home, kNoModifier); break;
    case KEY_UP: key = blockKey(BlockKey::Up, kNoModifier); break;
    case KEY_PPAGE: case KEY_A3: key = blockKey(BlockKey::PgUp, kNoModifier); break;
    case KEY_LEFT: key = blockKey(BlockKey::Left, kNoModifier); break;
    case KEY_RIGHT: key = blockKey(BlockKey::Right, kNoModifier); break;
    case KEY_END: case KEY_C1: key = blockKey(BlockKey::End, kNoModifier); break;
    case KEY_DOWN: key = blockKey(BlockKey::Down, kNoModifier); break;
    case KEY_NPAGE: case KEY_C3: key = blockKey(BlockKey::PgDn, kNoModifier); break;
    case KEY_IC: key = blockKey(BlockKey::Ins, kNoModifier); break;
    case KEY_DC: key = blockKey(BlockKey::Del, kNoModifier); break;
    // Shift with a grey key, which terminfo names apart.
    case KEY_SHOME: key = blockKey(BlockKey::Home, kShift); break;
    case KEY_SR: key = blockKey(BlockKey::Up, kShift); break;
    case KEY_SPREVIOUS: key = blockKey(BlockKey::PgUp, kShift); break;
    case KEY_SLEFT: key = blockKey(BlockKey::Left, kShift); break;
    case KEY_SRIGHT: key = blockKey(BlockKey::Right, kShift); break;
    case KEY_SEND: key = blockKey(BlockKey::End, kShift); break;
    case KEY_SF: key = blockKey(BlockKey::Down, kShift); break;
    case KEY_SNEXT: key = blockKey(BlockKey::PgDn, kShift); break;
    case KEY_SIC: key = blockKey(BlockKey::Ins, kShift); break;
    case KEY_SDC: key = blockKey(BlockKey::Del, kShift); break;
    case KEY_BTAB: key = KeyEvent::extended(scan::ShiftTab); break;
    case KEY_SUSPEND: key = KeyEvent::character(26); break;  // Ctrl-Z, where terminfo names it (linux)
    case KEY_BACKSPACE: key = KeyEvent::character(8); break;
    case KEY_ENTER: key = KeyEvent::character(13); break;
    case KEY_BREAK: key = KeyEvent::breakKey(); break;
    case KEY_MOUSE:
      if (mouseReport_) readSequence(*mouseReport_, std::nullopt);
      return;
    default:
      if (code >= KEY_F(1) && code <= KEY_F(63)) {
        key = numberedFunctionKey(code - KEY_F0);
      } else if (auto it = keyCodes_.find(code); it != keyCodes_.end()) {
        key = it->second;
      }
  }
  if (key) keys_.push_back(*key);
}

bool CursesTerminal::readInput(int timeoutMs) {
  wtimeout(stdscr, timeoutMs);
  wint_t ch = 0;
  const int r = wget_wch(stdscr, &ch);
  if (r == ERR) return false;
  if (r == KEY_CODE_YES) decodeKeyCode(static_cast<int>(ch));
  else decodeChar(ch);
  return true;
}

std::optional<KeyEvent> CursesTerminal::pollKey() {
  while (keys_.empty() && !endRequested() && readInput(0)) {
  }
  if (keys_.empty() && (endRequested() || ended_)) return KeyEvent::endOfInput();
  if (keys_.empty()) return std::nullopt;
  KeyEvent key = keys_.front();
  keys_.pop_front();
  return key;
}

std::optional<std::chrono::steady_clock::duration> CursesTerminal::untilBlink() {
  if (!fits_ || !hasBlinkingCells()) return std::nullopt;
  const auto now = std::chrono::steady_clock::now();
  if (now >= nextBlink_) {
    blinkOn_ = !blinkOn_;
    nextBlink_ = now + kBlinkHalfPeriod;
    for (int i = 0; i < kColumns * kRows; ++i)
      if (cells_[i * 2 + 1] & 0x80) drawCell(i, false);
    placeCursor();
    refresh();
  }
  return nextBlink_ - now;
}

void CursesTerminal::waitForKey(std::optional<int> orReadable) {
  bool hungUp = false;
  for (;;) {
    bool read = false;
    while (readInput(0)) read = true;  // all the terminal sent, ncurses's own buffer too
    if (hungUp && !read) ended_ = true;
    // From here to the poll a signal waits, and the poll lets it in; one
    // still held when the poll ends comes in at the end of the round.
    const HeldSignals held;
    if (!keys_.empty() || ended_ || endRequested()) return;
    pollfd watched[2] = {{inputFd_, POLLIN, 0}, {orReadable.value_or(-1), POLLIN, 0}};
    timespec timeout{};
    const std::optional<std::chrono::steady_clock::duration> blink = untilBlink();
    if (blink) {
      const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(*blink).count();
      timeout.tv_sec = static_cast<time_t>(ns / 1000000000);
      timeout.tv_nsec = static_cast<long>(ns % 1000000000);
    }
    const int ready = ppoll(watched, 2, blink ? &timeout : nullptr, &held.duringPoll);
    if (ready <= 0) continue;
    if (watched[1].revents != 0) return;
    hungUp = (watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
  }
}

void CursesTerminal::pause(std::chrono::milliseconds length) { napms(static_cast<int>(length.count())); }

void CursesTerminal::flushKeys() {
  flushinp();
  keys_.clear();
}

void CursesTerminal::restore() {
  if (restored_ || !screen_) return;
  restored_ = true;
  disarmCrashReset();
  curs_set(1);
  refresh();
  if (sentShape_) {
    std::fputs(linuxConsole_ ? "\033[?0c" : "\033[0 q", output_);
    std::fflush(output_);
  }
  keyboard_.switchOff();
  endwin();
  delscreen(screen_);
  screen_ = nullptr;
}

}  // namespace gq::platform
