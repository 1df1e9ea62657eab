// The whole viewer on the headless display: any intro picture, any story
// descriptors and pages in the folder, any keys from the keyboard or from redirected input, and
// standard output on the console or redirected.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzInput.h"
#include "platform/Glyphs.h"
#include "platform/headless/HeadlessTerminal.h"
#include "platform/posix/PosixFiles.h"
#include "runtime/RunTime.h"
#include "runtime/errors/Messages.h"
#include "support/TempDir.h"
#include "viewer/Viewer.h"

namespace gq::fuzz {
namespace {

using platform::KeyEvent;

constexpr std::size_t kMaxKeys = 600;
constexpr std::string_view kUnlisted = "Unprintable error";

// A headless terminal that counts the program's calls and looks at each
// picture it is given.
class WatchedTerminal : public platform::HeadlessTerminal {
 public:
  std::function<void(platform::VisibleCells, const platform::CursorState&)> watch;
  long calls = 0;
  std::optional<KeyEvent> pollKey() override {
    ++calls;
    return HeadlessTerminal::pollKey();
  }
  void waitForKey(std::optional<int> orReadable) override {
    ++calls;
    HeadlessTerminal::waitForKey(orReadable);
  }
  void present(platform::VisibleCells cells, const platform::CursorState& state) override {
    ++calls;
    watch(cells, state);
    HeadlessTerminal::present(cells, state);
  }
};

// The system output, keeping a copy of what the system itself writes: the
// fatal report, "*Break*" and the key wait's line, never the program's own text.
class WatchedSystemOutput : public SystemOutput {
 public:
  explicit WatchedSystemOutput(SystemOutput& inner) : inner_(inner) {}
  void writeSystemChar(std::uint8_t c) override {
    systemText += static_cast<char>(c);
    inner_.writeSystemChar(c);
  }
  void systemLineEnd() override {
    systemText += '\n';
    inner_.systemLineEnd();
  }
  bool streamsAreConsole() const override { return inner_.streamsAreConsole(); }
  void shortPause() override { inner_.shortPause(); }
  void discardTypeAhead() override { inner_.discardTypeAhead(); }
  void takeAnyKey() override { inner_.takeAnyKey(); }
  std::string systemText;

 private:
  SystemOutput& inner_;
};

// Whether a fatal report's message is one of the listed errors'.
bool listedMessage(std::string_view message) {
  for (int n = 1; n <= 255; ++n)
    if (message == messageText(n)) return message != kUnlisted;
  return message == internalFailureText(InternalFailure::StringSpaceCorrupt) ||
         message == internalFailureText(InternalFailure::OutOfStackSpace);
}

// The run-time services from the composition root, with the watched system
// output in place of the plain one.
struct Rig {
  Rig(const std::filesystem::path& folder, bool outputConsole, bool inputConsole)
      : streams(makeStreams(outputConsole, inputConsole)), host(folder.string()) {}
  static platform::MemoryStreams makeStreams(bool outputConsole, bool inputConsole) {
    platform::MemoryStreams s;
    s.outputConsole = outputConsole;
    s.inputConsole = inputConsole;
    return s;
  }
  WatchedTerminal terminal;
  platform::MemoryStreams streams;
  platform::PosixFiles host;
  RunTime runTime{terminal, streams, host};
  TextConsole& console = runTime.console;
  WatchedSystemOutput systemOutput{runTime.systemOutput};
  Services services{runTime.console, runTime.keyboard, systemOutput,
                    runTime.files, runTime.images, runTime.listing, runTime.channels, runTime.endSteps};
};

bool controlCode(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// What the terminal would draw for every code shown: a glyph, never a control code.
void checkGlyphs(platform::VisibleCells cells) {
  bool seen[256] = {};
  for (std::size_t i = 0; i < cells.size(); i += 2) seen[cells[i]] = true;
  for (int code = 0; code < 256; ++code) {
    if (!seen[code]) continue;
    const auto b = static_cast<std::uint8_t>(code);
    GQ_FUZZ_CHECK(!controlCode(platform::glyphOf(b)), "every code shown maps to a glyph, never a control code");
    const char ascii = platform::asciiGlyphOf(b);
    GQ_FUZZ_CHECK(ascii >= 0x20 && ascii < 0x7F, "every code shown maps to a printable look-alike");
  }
}

}  // namespace
}  // namespace gq::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace gq;
  using platform::KeyEvent;
  static test::TempDir folder;
  fuzz::FuzzInput in(data, size);
  const std::uint8_t how = in.byte();
  const bool inputRedirected = how & 0x01, outputRedirected = how & 0x02;

  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) std::filesystem::remove_all(entry.path());
  const std::string intro = in.bytes(in.word() % 8200);
  if (!(how & 0x08)) folder.write("INTRO.GQL", intro);
  // Story descriptors (NAME and character 255) and page files, any bytes in both.
  for (int files = in.byte() % 12; files > 0; --files) {
    const bool descriptor = files % 2 == 0;
    std::string name = in.shortString().substr(0, 12);
    const std::string content = in.shortString();
    if (name.empty() || name.find_first_of(std::string("/\0", 2)) != std::string::npos || name == "." || name == "..")
      continue;
    std::ofstream(folder.path() / (descriptor ? name + ".\xFF" : name), std::ios::binary) << content;
  }

  fuzz::Rig rig(folder.path(), !outputRedirected, !inputRedirected);
  rig.terminal.typingSpeed = how & 0x04;
  std::size_t script = 0;
  if (inputRedirected) {
    rig.streams.input = in.bytes(fuzz::kMaxKeys);
    script = rig.streams.input.size();
  } else {
    for (; script < fuzz::kMaxKeys && !in.empty(); ++script) {
      const std::uint8_t b = in.byte();
      if (b != 0) rig.terminal.press(KeyEvent::character(b));
      else if (const std::uint8_t scan = in.byte(); scan != 0) rig.terminal.press(KeyEvent::extended(scan));
      else rig.terminal.press(KeyEvent::breakKey());
    }
  }
  const long bound = 50 * static_cast<long>(script) + 1000;

  rig.terminal.watch = [&](platform::VisibleCells cells, const platform::CursorState& cursor) {
    GQ_FUZZ_CHECK(rig.terminal.calls <= bound, "the run ends: the program asks for keys a bounded number of times");
    GQ_FUZZ_CHECK(cursor.row >= 1 && cursor.row <= 25 && cursor.column >= 1 && cursor.column <= 80,
                  "the cursor shown stays on the screen");
    const int row = rig.console.cursorRow(), column = rig.console.cursorColumn();
    GQ_FUZZ_CHECK(row >= 1 && row <= 25 && column >= 1 && column <= 81, "the cursor stays on the screen");
    fuzz::checkGlyphs(cells);
  };
  try {
    Viewer(rig.services).run();
  } catch (...) {
    GQ_FUZZ_CHECK(false, "the run ends the ordinary way, with nothing thrown out of it");
  }
  GQ_FUZZ_CHECK(rig.terminal.presents > 0, "the screen is shown at the end");
  GQ_FUZZ_CHECK(!rig.terminal.cursor.visible, "the cursor is hidden at the end");
  GQ_FUZZ_CHECK(!rig.console.screen().keyLineShown, "the key line is off at the end");
  // A report line: the message, " in line ", the line and the module.
  const std::string_view system = rig.systemOutput.systemText;
  for (std::size_t at = system.find(" in line "); at != std::string_view::npos; at = system.find(" in line ", at + 1)) {
    const std::size_t start = system.rfind('\n', at) + 1;
    GQ_FUZZ_CHECK(fuzz::listedMessage(system.substr(start, at - start)), "an error reported is one of the listed numbers");
  }
  return 0;
}
