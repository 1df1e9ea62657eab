/*
 * Runs the program from its arguments to its exit status. It settles how file names are confined,
 * opens the story folder, picks a window, a terminal or no display at all, and runs the viewer on
 * it. The order matters: the environment is cut down before the locale is set or a font or
 * terminal is looked for, and the folder is proved open before the screen is touched. What goes
 * wrong while the display is up is kept in variables and printed once the terminal is restored. A
 * start that fails returns 2.
 */
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/CommandLine.h"
#include "app/Printable.h"
#include "platform/Colours.h"
#include "platform/InjectedFaults.h"
#include "platform/Signals.h"
#include "platform/headless/HeadlessTerminal.h"
#include "platform/posix/ConfinedEnvironment.h"
#include "platform/posix/PosixFiles.h"
#include "platform/posix/PosixStreams.h"
#include "platform/terminal/CursesTerminal.h"
#include "platform/window/loader/WindowModule.h"
#include "platform/window/loader/WindowStreams.h"
#include "runtime/RunTime.h"
#include "runtime/errors/ErrorNumbers.h"
#include "viewer/Viewer.h"

namespace {

using gq::app::printable;

// The display is the terminal on standard output, or the controlling terminal
// when standard output is redirected, or none at all.
std::unique_ptr<gq::platform::Terminal> openTerminal(const gq::platform::Streams& streams) {
  // Each stream falls back to /dev/tty on its own, so a run with just its output piped still takes
  // keys from standard input. If either open gives null, the headless terminal is used.
  std::FILE* output = streams.stdoutIsConsole() ? stdout : std::fopen("/dev/tty", "r+");
  std::FILE* input = streams.stdinIsConsole() ? stdin : std::fopen("/dev/tty", "r");
  if (output && input) {
    // The two specific handlers stand before std::exception, their base class, which would
    // otherwise take their errors and blame the terminal type.
    try {
      return std::make_unique<gq::platform::CursesTerminal>(output, input);
    } catch (const std::system_error& e) {
      std::fprintf(stderr, "glimmerquill: cannot set up the terminal: %s\n", printable(e.code().message()).c_str());
    } catch (const std::bad_alloc&) {
      std::fputs("glimmerquill: cannot set up the terminal: out of memory\n", stderr);
    } catch (const std::exception&) {
      // An unknown terminal type: say so, and run without a display.
      const char* term = std::getenv("TERM");
      // TERM may be unset, and a null pointer must not reach the string, hence the empty text.
      std::fprintf(stderr, "glimmerquill: cannot use the terminal type \"%s\"; try TERM=xterm-256color\n",
                   printable(term ? term : "").c_str());
    }
  }
  return std::make_unique<gq::platform::HeadlessTerminal>();
}

// The window's module is loaded only here, for --window.
std::unique_ptr<gq::platform::Terminal> openWindow(const gq::app::CommandLine& line) {
  // The idle limit is handed over here, which is why main calls armIdleEnd just for runs without a
  // window.
  return gq::platform::openWindow(line.font, line.fontSize,
                                  gq::platform::WindowHost{&gq::platform::endRequested, line.idleTimeout});
}

// With an error_code, absolute returns an empty path on failure instead of throwing, so a message
// can be printed in any case. Normalising works on the text alone: "." in /home/tales shows as
// /home/tales/.
std::string shownFolder(const std::string& folder) {
  std::error_code ignored;
  return printable(std::filesystem::absolute(folder, ignored).lexically_normal().string());
}

// Why the intro could not be shown, in one line.
void sayWhyNoIntro(const gq::RuntimeError& error, const std::string& folder) {
  const std::string where = shownFolder(folder);
  if (error.number() == gq::err::FileNotFound)
    std::fprintf(stderr, "glimmerquill: there is no intro picture INTRO.GQL (a regular file) in %s\n", where.c_str());
  else if (error.number() == gq::err::TooManyFiles)
    std::fprintf(stderr, "glimmerquill: INTRO.GQL in %s cannot be opened: too many files are open (error 67, %s)\n",
                 where.c_str(), error.what());
  else if (error.number() == gq::err::BadFileMode)
    std::fprintf(stderr, "glimmerquill: INTRO.GQL in %s is cut short: not a whole picture\n", where.c_str());
  else
    std::fprintf(stderr, "glimmerquill: INTRO.GQL in %s cannot be read (%s)\n", where.c_str(), error.what());
}

}  // namespace

int main(int argc, char** argv) {
  const gq::app::CommandLine line = gq::app::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  // These three answers return before the folder or the terminal is touched, so they work from
  // anywhere. Help and version go to standard output with status 0, a usage error to standard
  // error with 2.
  switch (line.action) {
    case gq::app::CommandLine::Action::Help: std::fputs(gq::app::kHelp, stdout); return 0;
    case gq::app::CommandLine::Action::Version: std::printf("glimmerquill %s\n", GQ_VERSION); return 0;
    case gq::app::CommandLine::Action::Usage: std::fprintf(stderr, "%s\n", gq::app::kUsage); return 2;
    case gq::app::CommandLine::Action::Run: break;
  }

  // A forced command of sshd (it set SSH_ORIGINAL_COMMAND) keeps every name
  // inside the folder, as --confine does.
  const bool sshConfined = !line.confine && std::getenv("SSH_ORIGINAL_COMMAND") != nullptr;
  // Confined, the environment is the reader's: nothing in it chooses a file.
  if (line.confine || sshConfined) gq::platform::dropPathVariables();
  // Only the character type is used (UTF-8 or not); the other categories
  // would each be loaded for nothing.
  std::setlocale(LC_CTYPE, "");
  // The || binds tighter than the ?:, so either kind of confinement selects Beneath.
  gq::platform::PosixFiles host(line.folder, gq::platform::FolderIndex::Reads::WhileUnchanged,
                                line.confine || sshConfined ? gq::platform::PosixFiles::Confine::Beneath
                                             : gq::platform::PosixFiles::Confine::None);
  if (!host.opened()) {
    std::fprintf(stderr, "glimmerquill: cannot open the story folder %s: %s\n", shownFolder(line.folder).c_str(),
                 std::strerror(host.openError()));
    return 2;
  }
  // Installed before the display is opened, so there is no moment when the screen is set up and
  // the handlers are not.
  gq::platform::installSignalHandlers();
  gq::platform::PosixStreams posixStreams;
  gq::platform::WindowStreams windowStreams;
  // The cast gives both branches the common base type, so the reference binds to one of the two
  // objects and copies nothing. Both are declared before the terminal and so are destroyed after
  // it.
  gq::platform::Streams& streams = line.window ? static_cast<gq::platform::Streams&>(windowStreams) : posixStreams;
  std::unique_ptr<gq::platform::Terminal> terminal;
  // A window that fails ends the run here, while openTerminal answers its own setup failures with
  // a headless terminal.
  try {
    terminal = line.window ? openWindow(line) : openTerminal(streams);
  } catch (const std::exception& e) {  // a font or a window that cannot be had
    std::fprintf(stderr, "glimmerquill: %s\n", printable(e.what()).c_str());
    return 2;
  }
  // Zero leaves all limits off. A curses terminal gets both limits below, a headless one just
  // armIdleEnd.
  if (line.idleTimeout > 0) {
    if (auto* curses = dynamic_cast<gq::platform::CursesTerminal*>(terminal.get()))
      curses->setIdleLimit(std::chrono::seconds(line.idleTimeout));
    // Also where no key wait sees it: a write nobody reads, a run without a terminal.
    if (!line.window) gq::platform::armIdleEnd(std::chrono::seconds(line.idleTimeout));
  }
  const bool onTerminal = dynamic_cast<gq::platform::CursesTerminal*>(terminal.get()) != nullptr;
  const char* colourChoice = std::getenv("GLIMMERQUILL_COLORS");

  // These live outside the try block because the viewer and the run time are destroyed at its end,
  // before the messages are printed.
  std::string escaped;
  std::optional<gq::RuntimeError> noIntro;
  std::string unseenReport;
  try {
    gq::platform::startUpStep("runtime");
    gq::RunTime runTime(*terminal, streams, host);
    gq::Viewer viewer(runTime.services);
    viewer.run();
    noIntro = viewer.startUpFailure();
    unseenReport = viewer.unseenReport();
  } catch (const std::bad_alloc&) {
    escaped = "running out of memory";
  } catch (const std::exception& e) {
    escaped = e.what();
  } catch (...) {
    escaped = "an unknown exception";
  }
  // Whatever happened, the terminal is given back as it was.
  terminal->restore();
  if (!escaped.empty()) std::fprintf(stderr, "glimmerquill: ended by %s\n", printable(escaped).c_str());
  if (noIntro) sayWhyNoIntro(*noIntro, line.folder);
  if (!unseenReport.empty()) std::fprintf(stderr, "%s\n", printable(unseenReport).c_str());
  // sshConfined is false when --confine was given, so the notice appears just for confinement that
  // the command line did not ask for.
  if (sshConfined)
    std::fprintf(stderr, "glimmerquill: run as an SSH forced command, so every name was kept inside %s\n",
                 shownFolder(line.folder).c_str());
  if (auto* curses = dynamic_cast<gq::platform::CursesTerminal*>(terminal.get()); curses && curses->drewLookAlikes())
    std::fputs(curses->terminalDecodesUtf8() == false
                   ? "glimmerquill: the terminal does not decode UTF-8, so the pictures were drawn with ASCII "
                     "look-alikes\n"
                   : "glimmerquill: the locale is not UTF-8, so the pictures were drawn with ASCII look-alikes; "
                     "run with LC_ALL=C.UTF-8 for the real glyphs\n",
               stderr);
  // An empty value counts as known and draws no notice. The list of choices is printed by its
  // length, so it needs no terminating zero.
  if (onTerminal && colourChoice && !gq::platform::knownColourChoice(colourChoice))
    std::fprintf(stderr, "glimmerquill: GLIMMERQUILL_COLORS=%s was ignored; it takes %.*s\n",
                 printable(colourChoice).c_str(), static_cast<int>(gq::platform::kColourChoices.size()),
                 gq::platform::kColourChoices.data());
  return 0;
}
