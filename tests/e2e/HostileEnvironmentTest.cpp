#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/PtySession.h"
#include "e2e/Screens.h"
#include "support/ScreenData.h"
#include "support/TempDir.h"

namespace gq::test {
namespace {

constexpr const char* kStrace = "/usr/bin/strace";

// Why strace cannot trace here, or empty when it can.
std::string whyNoTrace() {
  if (access(kStrace, X_OK) != 0) return "strace is not installed";
  const int status = std::system("/usr/bin/strace -qq -o /dev/null /bin/true >/dev/null 2>&1");
  if (status != 0) return "strace cannot trace here (ptrace not allowed)";
  return {};
}

std::filesystem::path systemEntry() {
  for (const char* folder : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"})
    if (std::filesystem::exists(std::filesystem::path(folder) / "x/xterm-256color"))
      return std::filesystem::path(folder) / "x/xterm-256color";
  return {};
}

// A story folder and, beside it, what a hostile environment points at: a
// terminfo tree holding the real entry, a locale folder, a termcap file, a
// home with its own .terminfo — all usable, so a library that took them would open them.
struct Fixture {
  TempDir dir;
  std::filesystem::path outside;

  Fixture() : outside(dir.path() / "outside") {
    dir.write("story/INTRO.GQL", screenImage(ScreenData('%', 0x5F).bytes));
    for (const char* tree : {"terminfo/x", ".terminfo/x"}) {
      std::filesystem::create_directories(outside / tree);
      std::filesystem::copy_file(systemEntry(), outside / tree / "xterm-256color");
    }
    std::filesystem::create_directories(outside / "locale");
    std::filesystem::copy("/usr/lib/locale/C.utf8", outside / "locale" / "C.utf8",
                          std::filesystem::copy_options::recursive);
    dir.write("outside/termcap", "xterm-256color|xterm:co#80:li#24:cm=\\E[%i%d;%dH:\n");
    dir.write("outside/tz", "TZif");
  }
  // The outside folder reached from glibc's locale folder by "..".
  std::string climbedTo(const std::string& under) const {
    return "../../../../../../.." + (outside / under).string();
  }
};

struct Hostile {
  const char* name;
  std::vector<std::pair<std::string, std::string>> (*environment)(const Fixture&);
};

using Env = std::vector<std::pair<std::string, std::string>>;

const Hostile kHostile[] = {
    {"TERMINFO", [](const Fixture& f) { return Env{{"TERMINFO", (f.outside / "terminfo").string()}}; }},
    {"TERMINFO_DIRS", [](const Fixture& f) { return Env{{"TERMINFO_DIRS", (f.outside / "terminfo").string()}}; }},
    {"HOME", [](const Fixture& f) { return Env{{"HOME", f.outside.string()}}; }},
    {"TERMCAP", [](const Fixture& f) { return Env{{"TERMCAP", (f.outside / "termcap").string()}}; }},
    {"TERM a path", [](const Fixture& f) { return Env{{"TERM", (f.outside / "terminfo/x/xterm-256color").string()}}; }},
    {"LOCPATH", [](const Fixture& f) { return Env{{"LOCPATH", (f.outside / "locale").string()}}; }},
    {"LC_ALL a path", [](const Fixture& f) { return Env{{"LC_ALL", (f.outside / "locale/C.utf8").string()}}; }},
    {"LANG climbing out",
     [](const Fixture& f) { return Env{{"LC_ALL", ""}, {"LANG", f.climbedTo("locale/C.utf8")}}; }},
    {"LC_CTYPE climbing out",
     [](const Fixture& f) { return Env{{"LC_ALL", ""}, {"LC_CTYPE", f.climbedTo("locale/C.utf8")}}; }},
    {"GCONV_PATH and NLSPATH",
     [](const Fixture& f) { return Env{{"GCONV_PATH", f.outside.string()}, {"NLSPATH", (f.outside / "%N").string()}}; }},
    {"TZ", [](const Fixture& f) { return Env{{"TZ", ":" + (f.outside / "tz").string()}, {"TZDIR", f.outside.string()}}; }},
    {"fonts and X", [](const Fixture& f) {
       return Env{{"XAUTHORITY", (f.outside / "xauth").string()}, {"FONTCONFIG_FILE", (f.outside / "fonts.conf").string()},
                  {"XDG_CONFIG_HOME", f.outside.string()}, {"XDG_DATA_DIRS", f.outside.string()}};
     }},
    {"all at once with junk colours", [](const Fixture& f) {
       return Env{{"TERMINFO", (f.outside / "terminfo").string()}, {"HOME", f.outside.string()},
                  {"LOCPATH", (f.outside / "locale").string()}, {"LC_ALL", f.climbedTo("locale/C.utf8")},
                  {"COLORTERM", "\x1b]0;junk\x07"}, {"GLIMMERQUILL_COLORS", (f.outside / "colours").string()}};
     }},
};

// The paths the traced calls named that lie in the outside folder.
std::vector<std::string> outsideNamed(const std::filesystem::path& trace, const std::filesystem::path& outside) {
  std::ifstream in(trace);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (line.find(outside.string()) != std::string::npos)
      lines.push_back(line);
  return lines;
}

class HostileEnvironment : public ::testing::TestWithParam<Hostile> {};

// Under --confine, no variable makes the program name a file outside the
// folder (every file call is traced, not only the opens), and it starts,
// shows the intro and ends as always.
TEST_P(HostileEnvironment, OpensNothingTheEnvironmentChose) {
  if (const std::string why = whyNoTrace(); !why.empty()) GTEST_SKIP() << why;
  if (systemEntry().empty() || !std::filesystem::exists("/usr/lib/locale/C.utf8"))
    GTEST_SKIP() << "no xterm-256color terminfo entry or C.utf8 locale to copy";
  Fixture f;
  const std::filesystem::path trace = f.dir.path() / "trace.txt";
  PtyOptions options;
  options.arguments = {"--confine", "story"};
  options.launcher = {kStrace, "-f", "-qq", "-e", "trace=%file", "-o", trace.string()};
  options.environment = GetParam().environment(f);
  // The leak checker cannot run under ptrace; the rest of the sanitizers can.
  if (kSanitizedBinary) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    options.environment.push_back({"ASAN_OPTIONS", std::string(asan ? asan : "") + ":detect_leaks=0"});
  }
  PtySession s(f.dir.path(), options);
  const bool terminalType = std::string(GetParam().name).starts_with("TERM a path");
  if (terminalType) {
    // No such terminal type: the run goes on without a display, as always.
    EXPECT_TRUE(s.waitFor([&] { return s.output().find("cannot use the terminal type") != std::string::npos; }));
  } else {
    ASSERT_TRUE(captionShown(s));
    s.send("x");
    ASSERT_TRUE(s.waitForText(6, 30, "Enter Story to Run? "));
  }
  s.send("q\r");
  EXPECT_EQ(s.waitExit(), 0);
  std::ifstream check(trace);
  ASSERT_TRUE(check.good()) << "no trace written";
  const std::vector<std::string> named = outsideNamed(trace, f.outside);
  std::ostringstream shown;
  for (const std::string& line : named) shown << line << "\n";
  EXPECT_TRUE(named.empty()) << shown.str();
}

INSTANTIATE_TEST_SUITE_P(Confined, HostileEnvironment, ::testing::ValuesIn(kHostile),
                         [](const ::testing::TestParamInfo<Hostile>& info) {
                           std::string name;
                           for (char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

}  // namespace
}  // namespace gq::test
