#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/EndRequest.h"
#include "platform/headless/HeadlessTerminal.h"
#include "platform/posix/PosixFiles.h"
#include "platform/posix/PosixStreams.h"
#include "platform/terminal/CursesTerminal.h"
#include "runtime/RunTime.h"
#include "viewer/Viewer.h"

namespace {

// The display is the terminal on standard output, or the controlling terminal
// when standard output is redirected, or none at all.
std::unique_ptr<gq::platform::Terminal> openTerminal(const gq::platform::Streams& streams) {
  std::FILE* output = streams.stdoutIsConsole() ? stdout : std::fopen("/dev/tty", "r+");
  std::FILE* input = streams.stdinIsConsole() ? stdin : std::fopen("/dev/tty", "r");
  if (output && input) {
    try {
      return std::make_unique<gq::platform::CursesTerminal>(output, input);
    } catch (const std::exception&) {
      // An unknown terminal type: say so, and run without a display.
      std::string term = std::getenv("TERM") ? std::getenv("TERM") : "";
      for (char& c : term)
        if (c < 32 || c > 126) c = '?';  // never a control code to the terminal
      std::fprintf(stderr, "glimmerquill: cannot use the terminal type \"%s\"; try TERM=xterm-256color\n",
                   term.c_str());
    }
  }
  return std::make_unique<gq::platform::HeadlessTerminal>();
}

}  // namespace

int main() {
  std::setlocale(LC_ALL, "");
  gq::platform::installEndSignals();
  gq::platform::PosixStreams streams;
  gq::platform::PosixFiles host(".");
  std::unique_ptr<gq::platform::Terminal> terminal = openTerminal(streams);

  std::string escaped;
  try {
    gq::RunTime runTime(*terminal, streams, host);
    gq::Viewer(runTime.services).run();
  } catch (const std::exception& e) {
    escaped = e.what();
  } catch (...) {
    escaped = "an unknown exception";
  }
  // Whatever happened, the terminal is given back as it was.
  terminal->restore();
  if (!escaped.empty()) std::fprintf(stderr, "glimmerquill: ended by %s\n", escaped.c_str());
  return 0;
}
