// The line editor on the headless display with any key script, typed ahead
// or at typing speed, from the keyboard or from redirected input, with
// standard output on the screen or redirected, starting anywhere in the
// viewport.
#include <functional>

#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzInput.h"
#include "platform/headless/HeadlessTerminal.h"
#include "platform/posix/PosixFiles.h"
#include "runtime/RunTime.h"
#include "runtime/errors/ErrorNumbers.h"
#include "runtime/errors/ProgramEnd.h"
#include "runtime/input/LineEditor.h"
#include "support/TempDir.h"

namespace gq::fuzz {
namespace {

using platform::KeyEvent;

constexpr std::size_t kMaxKeys = 4000;

// A headless terminal that looks at the editor whenever a key is read.
class WatchedTerminal : public platform::HeadlessTerminal {
 public:
  std::function<void()> watch;
  std::optional<KeyEvent> pollKey() override {
    watch();
    return HeadlessTerminal::pollKey();
  }
  void present(platform::VisibleCells cells, const platform::CursorState& state) override {
    watch();
    HeadlessTerminal::present(cells, state);
  }
};

struct Rig {
  Rig(bool outputConsole, bool inputConsole) : streams(makeStreams(outputConsole, inputConsole)) {}
  static platform::MemoryStreams makeStreams(bool outputConsole, bool inputConsole) {
    platform::MemoryStreams s;
    s.outputConsole = outputConsole;
    s.inputConsole = inputConsole;
    return s;
  }
  static const test::TempDir& folder() {
    static const test::TempDir dir;
    return dir;
  }
  WatchedTerminal terminal;
  platform::MemoryStreams streams;
  platform::PosixFiles host{folder().path().string()};
  RunTime runTime{terminal, streams, host};
  DisplayMemory& memory = runTime.memory;
  TextConsole& console = runTime.console;
};

long linear(const TextConsole& c) { return static_cast<long>(c.cursorRow() - 1) * 80 + (c.cursorColumn() - 1); }

// The text lies on the screen from the cell that is the cursor's place in it
// less the cursor's position.
void checkShown(const Rig& rig, const EditLine& line, const char* what) {
  const long origin = linear(rig.console) - static_cast<long>(line.cursor);
  GQ_FUZZ_CHECK(origin >= 0, "the text starts on the screen");
  for (std::size_t i = 0; i < line.text.size(); ++i) {
    const long at = origin + static_cast<long>(i);
    GQ_FUZZ_CHECK(at < 24 * 80, "the text stays in the viewport");
    GQ_FUZZ_CHECK(rig.memory.charAt(static_cast<int>(at / 80) + 1, static_cast<int>(at % 80) + 1) ==
                      static_cast<std::uint8_t>(line.text[i]),
                  what);
  }
}

void checkLine(const EditLine& line) {
  GQ_FUZZ_CHECK(line.text.size() <= EditLine::kMaxLength, "the text never exceeds 255 characters");
  GQ_FUZZ_CHECK(line.text.find('\0') == std::string::npos, "the text never holds code 0");
  GQ_FUZZ_CHECK(line.cursor <= line.text.size(), "the cursor stays in the text");
  GQ_FUZZ_CHECK(line.pending.size() <= EditLine::kMaxPending, "at most 16 characters wait to be put in");
}

}  // namespace
}  // namespace gq::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace gq;
  using platform::KeyEvent;
  fuzz::FuzzInput in(data, size);
  const std::uint8_t how = in.byte();
  const bool redirected = how & 0x02;
  const bool outputRedirected = how & 0x08;  // the text goes to standard output, not the screen
  fuzz::Rig rig(!outputRedirected, !redirected);
  rig.terminal.typingSpeed = how & 0x01;
  const int row = 1 + in.byte() % 24;
  const int column = 1 + in.byte() % 81;  // 81: a wrap is pending

  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) rig.memory.setCell(r, c, '.', 0x07);
  if (how & 0x04) rig.console.toggleKeyLine();
  rig.console.setCursor(row, column);
  if (redirected) {
    rig.streams.input = in.bytes(fuzz::kMaxKeys);
  } else {
    for (std::size_t n = 0; n < fuzz::kMaxKeys && !in.empty(); ++n) {
      const std::uint8_t b = in.byte();
      if (b != 0) rig.terminal.press(KeyEvent::character(b));
      else if (const std::uint8_t scan = in.byte(); scan != 0) rig.terminal.press(KeyEvent::extended(scan));
      else rig.terminal.press(KeyEvent::breakKey());
    }
  }

  LineEditor editor(rig.console, rig.runTime.keyboard, rig.runTime.systemOutput);
  bool started = false;
  rig.terminal.watch = [&] {
    const int r = rig.console.cursorRow(), c = rig.console.cursorColumn();
    GQ_FUZZ_CHECK(r >= 1 && r <= 25 && c >= 1 && c <= 80, "the cursor stays on the screen while a key is awaited");
    if (!started) return;
    fuzz::checkLine(editor.line());
    if (!outputRedirected) fuzz::checkShown(rig, editor.line(), "the screen shows the text while it is edited");
  };
  started = true;
  bool broke = false;
  ByteString text;
  try {
    fuzz::raisedOnly({err::InputPastEnd}, "the editor raises only 62", [&] { text = editor.editLine(); });
  } catch (const ProgramEnd&) {
    broke = true;  // a Break: "*Break*" has been written after the text
  }
  fuzz::checkLine(editor.line());
  if (!broke && !outputRedirected) fuzz::checkShown(rig, editor.line(), "the text returned is what the screen shows");
  GQ_FUZZ_CHECK(text.empty() || text.str() == editor.line().text, "the text returned is the edited text");
  return 0;
}
