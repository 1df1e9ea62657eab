#define NCURSES_WIDECHAR 1
#include "platform/terminal/CursesTerminal.h"

#include <curses.h>
#include <term.h>

#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "platform/Cells.h"
#include "platform/Glyphs.h"
#include "platform/InjectedFaults.h"
#include "platform/ScanCodes.h"
#include "platform/Signals.h"
#include "platform/terminal/Capabilities.h"
#include "platform/terminal/KeyMap.h"
#include "platform/terminal/CsiKeys.h"
#include "platform/terminal/TerminalQuery.h"
#include "platform/terminal/Utf8Bytes.h"

namespace gq::platform {
namespace {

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
    const Modifiers held = xtermModifiers(m);
    for (auto [c, key] : letters) out.push_back({"\033[1" + mod + c, blockKey(key, held)});
    for (auto [n, key] : tildes) out.push_back({"\033[" + std::to_string(n) + mod + "~", blockKey(key, held)});
    for (auto [c, f] : pqrs) out.push_back({"\033[1" + mod + c, functionKey(f, held)});
    for (auto [n, f] : fTildes) out.push_back({"\033[" + std::to_string(n) + mod + "~", functionKey(f, held)});
  }
  for (auto [c, key] : letters) {
    out.push_back({std::string("\033[") + c, blockKey(key, Modifiers{})});
    out.push_back({std::string("\033O") + c, blockKey(key, Modifiers{})});
  }
  for (auto [n, key] : tildes) out.push_back({"\033[" + std::to_string(n) + "~", blockKey(key, Modifiers{})});
  for (auto [c, f] : pqrs) out.push_back({std::string("\033O") + c, functionKey(f, Modifiers{})});
  for (auto [n, f] : fTildes) out.push_back({"\033[" + std::to_string(n) + "~", functionKey(f, Modifiers{})});
  for (int f = 1; f <= 4; ++f) out.push_back({"\033[" + std::to_string(10 + f) + "~", functionKey(f, Modifiers{})});
  for (int f = 1; f <= 5; ++f) out.push_back({std::string("\033[[") + char('A' + f - 1), functionKey(f, Modifiers{})});
  out.push_back({"\033[1~", blockKey(BlockKey::Home, Modifiers{})});
  out.push_back({"\033[4~", blockKey(BlockKey::End, Modifiers{})});
  out.push_back({"\033[7~", blockKey(BlockKey::Home, Modifiers{})});
  out.push_back({"\033[8~", blockKey(BlockKey::End, Modifiers{})});
  out.push_back({"\033[Z", KeyEvent::extended(scan::ShiftTab)});
  return out;
}

// The keypad in application mode, plain and with xterm's modifiers. Their
// bytes decide what they are, whatever terminfo names them (ka1 is keypad 7
// on an xterm, keypad 1 on a vt100).
std::vector<Sequence> keypadSequences() {
  std::vector<Sequence> out;
  for (char c : kKeypadFinals) {
    for (int m = 1; m <= 8; ++m) {
      const std::string body = (m == 1 ? std::string() : std::to_string(m)) + c;
      out.push_back({"\033O" + body, keyOfSingleShift(body)});
    }
  }
  return out;
}

// What a crash writes: leave the alternate screen, plain colours, cursor
// shown, keypad back to normal; the cursor's shape and colour follow, as the
// display keeps them for platform/Signals.
constexpr std::string_view kCrashReset = "\033[?1049l\033[m\033[?25h\033[?1l\033>";
constexpr std::string_view kLinuxCrashReset = "\033[m\033[?25h\033[?1l\033>";

// The terminal driver passes what is written as it is (no CR added before a
// line feed, so a line feed moves one row down and no more), and need not
// look at every byte. ncurses keeps it as the program's mode. False where the
// driver's modes could not be changed.
bool sendOutputUnchanged(int fd) {
  termios modes{};
  if (tcgetattr(fd, &modes) != 0) return false;
  modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  if (tcsetattr(fd, TCSADRAIN, &modes) != 0) return false;
  def_prog_mode();
  return true;
}

bool validCapability(const char* s) { return s != nullptr && s != reinterpret_cast<const char*>(-1); }

}  // namespace

CursesTerminal::CursesTerminal(std::FILE* output, std::FILE* input) : output_(output), inputFd_(fileno(input)) {
  std::optional<termios> shellModes;
  if (termios modes{}; ::tcgetattr(fileno(input), &modes) == 0) shellModes = modes;
  // A step that fails undoes every step before it: the shell gets its terminal back.
  struct Undo {
    CursesTerminal& terminal;
    const std::optional<termios>& modes;
    bool done = false;
    ~Undo() {
      if (!done) terminal.undoSetUp(modes);
    }
  } undo{*this, shellModes};
  startUpStep("newterm");
  screen_ = newterm(nullptr, output, input);
  if (!screen_) {
    // No descriptor left to read the terminal's description: not its type's fault.
    const int probe = ::dup(fileno(input));
    if (probe < 0 && (errno == EMFILE || errno == ENFILE)) throw std::system_error(errno, std::generic_category());
    if (probe >= 0) ::close(probe);
    throw std::runtime_error("cannot use this terminal");
  }
  set_term(screen_);
  startUpStep("screen");
  // A terminal without cursor addressing would garble every picture.
  if (!validCapability(tigetstr(const_cast<char*>("cup")))) throw std::runtime_error("no cursor addressing");
  localeUtf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  byteLocale_ = MB_CUR_MAX == 1;
  if (localeUtf8_) typedUtf8_.emplace();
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
  const bool outputUnchanged = sendOutputUnchanged(fileno(output_));
  startUpStep("modes");
  setUpKeys();
  startUpStep("keys");
  if (shellModes)
    armCrashReset(fileno(output), fileno(input), *shellModes, linuxConsole_ ? kLinuxCrashReset : kCrashReset);
  // ncurses clears the screen once and draws nothing more: waiting for a key
  // then never redraws it.
  refresh();
  std::fflush(output_);
  startUpStep("cleared");
  caps_ = readTerminfo();
  // A line feed the driver may turn into CR LF is no move one row down.
  if (!outputUnchanged && caps_.cursorDown == "\n") caps_.cursorDown.clear();
  display_ = std::make_unique<TerminalDisplay>(fileno(output_), caps_, colourMode(), localeUtf8_, linuxConsole_);
  display_->setCursorLook(cursorLook(std::nullopt, std::nullopt));
  nextBlink_ = std::chrono::steady_clock::now() + kBlinkHalfPeriod;
  display_->cleared(LINES, COLS);
  startUpStep("display");
  takeOverSuspends(fileno(output_), display_->shellCursor());
  watchHangUp(fileno(output_));
  startUpStep("suspends");
  askTerminal(term && std::strncmp(term, "xterm", 5) == 0);
  startUpStep("asked");
  undo.done = true;
}

// What restore does, for a set-up cut short at any step; the shell's line
// modes last, whatever ncurses has left.
void CursesTerminal::undoSetUp(const std::optional<termios>& shellModes) noexcept {
  unwatchHangUp();
  leaveTerminal();
  std::fflush(output_);
  if (shellModes) ::tcsetattr(inputFd_, TCSADRAIN, &*shellModes);
}

// The screen left and every mode the set-up took given back, as far as it went.
void CursesTerminal::leaveTerminal() noexcept {
  disarmCrashReset();
  try {
    if (display_) display_->leave();
  } catch (const std::bad_alloc&) {  // the cursor is shown by endwin all the same
  }
  keyboard_.switchOff();
  giveBackSuspends();
  if (screen_) {
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
  }
}

// The last words on standard error come after restore: a hang-up keeps them
// from blocking until here.
CursesTerminal::~CursesTerminal() {
  restore();
  unwatchHangUp();
}

void CursesTerminal::askTerminal(bool askVersion) {
  TerminalFacts facts;
  const char* term = std::getenv("TERM");
  const char* setting = std::getenv("GLIMMERQUILL_QUERY");
  const char* identify = tigetstr(const_cast<char*>("u9"));
  facts.term = term ? term : "";
  facts.identify = validCapability(identify) ? identify : nullptr;
  facts.setting = setting ? setting : "";
  if (!worthAsking(facts)) return;
  // The UTF-8 probe's character goes where the picture is not drawn yet.
  const std::string probeRow = LINES >= TerminalQuery::kProbeRow && COLS >= 3
                                   ? formatCapability(caps_.cursorAddress, TerminalQuery::kProbeRow - 1, 0)
                                   : std::string();
  question_ = std::make_unique<TerminalQuery>(
      askVersion, probeRow, caps_.resetAttributes.empty() ? std::string_view("\033[m") : caps_.resetAttributes,
      !(term && std::strncmp(term, "screen", 6) == 0));
  std::fputs(question_->request().c_str(), output_);
  std::fflush(output_);
  query_ = question_.get();
  answerDeadline_ = std::chrono::steady_clock::now() + TerminalQuery::kDeadline;
}

void CursesTerminal::awaitAnswer(bool wait, bool leaving) {
  if (!question_) return;
  while (wait && !question_->answered() && !endRequested()) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(answerDeadline_ - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !readInput(static_cast<int>(left.count()))) break;
  }
  if (!wait && !question_->answered() && std::chrono::steady_clock::now() < answerDeadline_) return;
  query_ = nullptr;
  if (!leaving) {
    keyboard_.switchOn(output_, question_->keyboardModes());
    adoptAnswer(*question_);
  }
  question_.reset();
}

// Colours only ever gained from the answer, and none where the user chose.
void CursesTerminal::adoptAnswer(const TerminalQuery& answer) {
  ColourMode mode = display_->colourMode();
  if (const std::optional<ColourMode> shown = answer.colours(); shown && !colourChosen() && *shown > mode)
    mode = *shown;
  terminalUtf8_ = answer.decodesUtf8();
  display_->redrawAs(mode, terminalUtf8_.value_or(localeUtf8_));
  if (terminalUtf8_ == true && byteLocale_ && !localeUtf8_) typedUtf8_.emplace();  // only bytes are read then
  display_->setCursorLook(cursorLook(answer.cursorStyle(), answer.cursorColour()));
}

CursorLook CursesTerminal::cursorLook(std::optional<int> reportedStyle,
                                      const std::optional<std::string>& reportedColour) const {
  if (linuxConsole_) return CursorLook(true);
  const char* term = std::getenv("TERM");
  const char* colourFgBg = std::getenv("COLORFGBG");
  const bool colour = display_->colourMode() != ColourMode::Mono &&
                      takesCursorColour(term ? term : "", caps_.setsCursorColour);
  return CursorLook(reportedStyle, caps_.resetCursorStyle,
                    colour ? cursorColourBack(term ? term : "", reportedColour, colourFgBg ? colourFgBg : "")
                           : std::nullopt,
                    shapeBackUnknown(term ? term : ""));
}

bool CursesTerminal::colourChosen() const {
  const char* chosen = std::getenv("GLIMMERQUILL_COLORS");
  return chosen && *chosen && knownColourChoice(chosen);
}

// GLIMMERQUILL_COLORS=direct|truecolor|24bit|256|16|8 overrides what a terminal says of itself.
ColourMode CursesTerminal::colourMode() const {
  const char* chosen = std::getenv("GLIMMERQUILL_COLORS");
  const char* colourTerm = std::getenv("COLORTERM");
  TerminalColours terminal;
  terminal.chosen = chosen ? chosen : "";
  terminal.colourTerm = colourTerm ? colourTerm : "";
  terminal.colours = has_colors() ? tigetnum(const_cast<char*>("colors")) : 0;
  terminal.rgb = tigetflag(const_cast<char*>("RGB")) > 0;
  const char* setaf = tigetstr(const_cast<char*>("setaf"));
  const char* eight = validCapability(setaf) ? tiparm(setaf, 8) : nullptr;
  const char* term = std::getenv("TERM");
  terminal.brightCodes = takesBrightCodes(term ? term : "", eight ? eight : "");
  terminal.directFamily = showsDirectColour(term ? term : "");
  return colourModeOf(terminal);
}

void CursesTerminal::setUpKeys() {
  const std::pair<const char*, BlockKey> named[] = {
      {"kLFT5", BlockKey::Left}, {"kRIT5", BlockKey::Right}, {"kEND5", BlockKey::End},
      {"kNXT5", BlockKey::PgDn}, {"kHOM5", BlockKey::Home},  {"kPRV5", BlockKey::PgUp}};
  for (auto [name, key] : named) {
    const char* s = tigetstr(const_cast<char*>(name));
    if (!validCapability(s)) continue;
    if (int code = key_defined(s); code > 0) keyCodes_[code] = blockKey(key, kCtrlOnly);
  }
  int next = kFirstOwnKeyCode;
  for (const Sequence& seq : xtermSequences()) {
    if (key_defined(seq.bytes.c_str()) != 0) continue;  // the terminal's own meaning holds
    define_key(seq.bytes.c_str(), next);
    keyCodes_[next++] = seq.key;
  }
  for (const Sequence& seq : keypadSequences()) {
    if (const int code = key_defined(seq.bytes.c_str()); code > 0) {
      keyCodes_[code] = seq.key;  // KEY_A1, KEY_ENTER and the like
    } else if (code == 0) {
      define_key(seq.bytes.c_str(), next);
      keyCodes_[next++] = seq.key;
    }
  }
  if (linuxConsole_ && key_defined("\033[P") == 0) define_key("\033[P", KEY_BREAK);
  // The mouse is never switched on, but a report may still come.
  if (const char* mouse = tigetstr(const_cast<char*>("kmous")); validCapability(mouse) && mouse[0] == '\033')
    mouseReport_ = EscapeSequence::begunBy(mouse + 1);
}

void CursesTerminal::present(VisibleCells cells, const CursorState& cursor) { display_->present(cells, cursor); }

void CursesTerminal::beep() { ::beep(); }

void CursesTerminal::decodeEscape() {
  wint_t next = 0;
  wtimeout(stdscr, 0);
  int r = readChar(&next);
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
    const int r = readChar(&ch);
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
  std::optional<KeyEvent> key;
  if (introducer == '[') key = keyOfControlSequence(body);
  if (introducer == 'O') key = keyOfSingleShift(body);
  if (key) keys_.push_back(*key);
}

void CursesTerminal::decodeChar(wint_t ch) {
  if (typedUtf8_ && ch >= 0x80 && ch <= 0xFF) {
    // UTF-8 read a byte at a time: its bytes make the character.
    std::optional<char32_t> typed = typedUtf8_->add(static_cast<std::uint8_t>(ch));
    if (!typed) return;
    ch = static_cast<wint_t>(*typed);
  } else if (typedUtf8_) {
    typedUtf8_->clear();
  } else if (byteLocale_ && ch >= 0x80 && ch <= 0xFF) {
    // A byte of the locale's own character set, where it has one.
    if (const wint_t wide = btowc(static_cast<int>(ch)); wide != WEOF) ch = wide;
  }
  if (ch == 27) return decodeEscape();
  if (ch == 127) return keys_.push_back(KeyEvent::character(8));
  if (ch == 0) return keys_.push_back(KeyEvent::extended(scan::CtrlTwo));
  if (ch < 128) return keys_.push_back(KeyEvent::character(static_cast<std::uint8_t>(ch)));
  if (std::optional<std::uint8_t> code = codeOfGlyph(ch)) keys_.push_back(KeyEvent::character(*code));
}

void CursesTerminal::decodeKeyCode(int code) {
  std::optional<KeyEvent> key;
  // What the bytes of a terminfo key were found to be comes first.
  if (auto it = keyCodes_.find(code); it != keyCodes_.end()) {
    if (it->second) keys_.push_back(*it->second);
    return;
  }
  switch (code) {
    case KEY_RESIZE: {
      const LetInSignals letIn(heldInWait_);
      display_->release();
      clear();
      refresh();
      display_->cleared(LINES, COLS);
      return;
    }
    case KEY_HOME: case KEY_A1: key = blockKey(BlockKey::Home, Modifiers{}); break;
    case KEY_UP: key = blockKey(BlockKey::Up, Modifiers{}); break;
    case KEY_PPAGE: case KEY_A3: key = blockKey(BlockKey::PgUp, Modifiers{}); break;
    case KEY_LEFT: key = blockKey(BlockKey::Left, Modifiers{}); break;
    case KEY_RIGHT: key = blockKey(BlockKey::Right, Modifiers{}); break;
    case KEY_END: case KEY_C1: key = blockKey(BlockKey::End, Modifiers{}); break;
    case KEY_DOWN: key = blockKey(BlockKey::Down, Modifiers{}); break;
    case KEY_NPAGE: case KEY_C3: key = blockKey(BlockKey::PgDn, Modifiers{}); break;
    case KEY_IC: key = blockKey(BlockKey::Ins, Modifiers{}); break;
    case KEY_DC: key = blockKey(BlockKey::Del, Modifiers{}); break;
    // Shift with a grey key, which terminfo names apart.
    case KEY_SHOME: key = blockKey(BlockKey::Home, kShiftOnly); break;
    case KEY_SR: key = blockKey(BlockKey::Up, kShiftOnly); break;
    case KEY_SPREVIOUS: key = blockKey(BlockKey::PgUp, kShiftOnly); break;
    case KEY_SLEFT: key = blockKey(BlockKey::Left, kShiftOnly); break;
    case KEY_SRIGHT: key = blockKey(BlockKey::Right, kShiftOnly); break;
    case KEY_SEND: key = blockKey(BlockKey::End, kShiftOnly); break;
    case KEY_SF: key = blockKey(BlockKey::Down, kShiftOnly); break;
    case KEY_SNEXT: key = blockKey(BlockKey::PgDn, kShiftOnly); break;
    case KEY_SIC: key = blockKey(BlockKey::Ins, kShiftOnly); break;
    case KEY_SDC: key = blockKey(BlockKey::Del, kShiftOnly); break;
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

// In a single-byte or UTF-8 locale a byte is read as it is (UTF-8 gathered
// by decodeChar): ncurses's wide read fails on a byte the locale has no
// character for, and drops every byte that came with it.
int CursesTerminal::readChar(wint_t* ch) {
  if (!byteLocale_ && !localeUtf8_) return wget_wch(stdscr, ch);
  const int c = wgetch(stdscr);
  if (c == ERR) return ERR;
  *ch = static_cast<wint_t>(c);
  return c >= KEY_MIN ? KEY_CODE_YES : OK;
}

bool CursesTerminal::readInput(int timeoutMs) {
  wtimeout(stdscr, timeoutMs);
  wint_t ch = 0;
  const int r = readChar(&ch);
  drained_ = r == ERR;
  if (r == ERR) return false;
  if (r == KEY_CODE_YES) decodeKeyCode(static_cast<int>(ch));
  else decodeChar(ch);
  return true;
}

std::optional<KeyEvent> CursesTerminal::pollKey() {
  while (keys_.empty() && !endRequested() && readInput(0)) {
  }
  awaitAnswer(false);
  if (keys_.empty() && (endRequested() || ended_)) return KeyEvent::endOfInput();
  if (keys_.empty()) return std::nullopt;
  KeyEvent key = keys_.front();
  keys_.pop_front();
  lastInput_ = std::chrono::steady_clock::now();  // the idle time counts from the last key taken
  restartIdleTime();
  return key;
}

std::optional<std::chrono::steady_clock::duration> CursesTerminal::untilBlink() {
  // After a stop ncurses has drawn its own (blank) screen again: the picture too.
  if (resumedSinceAsked()) {
    display_->resumed();
    display_->cleared(LINES, COLS);
  }
  if (!display_->blinking()) return std::nullopt;
  const auto now = std::chrono::steady_clock::now();
  if (now >= nextBlink_) {
    nextBlink_ = now + kBlinkHalfPeriod;
    const LetInSignals letIn(heldInWait_);
    display_->blink();
  }
  return nextBlink_ - now;
}

void CursesTerminal::waitForKey(std::optional<int> orReadable) {
  awaitAnswer(true);
  // For the whole wait a signal is held, and only the poll and the writes
  // to the terminal let it in: one that comes while the wait looks at the
  // state is seen at the next round, and none waits behind a blocked write.
  const HeldSignals held;
  heldInWait_ = &held;
  struct Forget {
    const HeldSignals*& held;
    ~Forget() { held = nullptr; }
  } forget{heldInWait_};
  bool hungUp = false;
  for (;;) {
    bool read = false;
    // What the terminal sent, ncurses's own buffer too, up to a key (the
    // rest is read as keys are taken); nothing to read when the last read
    // found nothing, since then only the poll can see more.
    if (!drained_)
      while (keys_.empty() && readInput(0)) read = true;
    if (hungUp && !read) {
      ended_ = true;
      noteHangUp();
    }
    const auto now = std::chrono::steady_clock::now();
    if (read) {
      lastInput_ = now;
      restartIdleTime();
    }
    if (idleLimit_ && keys_.empty() && now >= lastInput_ + *idleLimit_) ended_ = true;
    if (!keys_.empty() || ended_ || endRequested()) return;
    pollfd watched[2] = {{inputFd_, POLLIN, 0}, {orReadable.value_or(-1), POLLIN, 0}};
    timespec timeout{};
    std::optional<std::chrono::steady_clock::duration> blink = untilBlink();
    if (idleLimit_) {
      const std::chrono::steady_clock::duration idle = lastInput_ + *idleLimit_ - now;
      if (!blink || idle < *blink) blink = idle;
    }
    if (blink) {
      const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(*blink).count();
      timeout.tv_sec = static_cast<time_t>(ns / 1000000000);
      timeout.tv_nsec = static_cast<long>(ns % 1000000000);
    }
    // Only the descriptors watched: more than the process may hold fails.
    const int ready = ppoll(watched, orReadable ? 2 : 1, blink ? &timeout : nullptr, &held.duringWait);
    if (ready < 0 && errno != EINTR && errno != EAGAIN) {
      ended_ = true;  // a wait that can never succeed ends the run as the end of input does
      return;
    }
    if (ready < 0) drained_ = false;  // a signal: a resize is read as a key
    if (ready <= 0) continue;
    if (watched[0].revents != 0) drained_ = false;
    if (watched[1].revents != 0) return;
    hungUp = (watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
  }
}

void CursesTerminal::setIdleLimit(std::chrono::seconds limit) {
  idleLimit_ = limit;
  lastInput_ = std::chrono::steady_clock::now();
}

void CursesTerminal::pause(std::chrono::milliseconds length) {
  awaitAnswer(true);
  napms(static_cast<int>(length.count()));
}

void CursesTerminal::flushKeys() {
  if (question_) {
    // Not flushinp: that would drop replies still on their way.
    while (readInput(0)) {
    }
    keys_.clear();
    return;
  }
  flushinp();
  keys_.clear();
}

void CursesTerminal::restore() {
  if (restored_ || !screen_) return;
  // Replies still to come would reach the shell as typed text; a terminal
  // that hung up sends none.
  if (!terminalHungUp()) awaitAnswer(true, true);
  restored_ = true;
  leaveTerminal();
}

}  // namespace gq::platform
