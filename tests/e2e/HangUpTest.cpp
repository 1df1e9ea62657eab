#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>

#include "e2e/PtySession.h"
#include "e2e/Screens.h"
#include "support/ScreenData.h"
#include "support/TempDir.h"

namespace gq::test {
namespace {

// Where the terminal goes away.
enum class Place { Intro, Blinking, Question, Prompt, Page, OutputBlocked, IntroBlocked, Stopped, HugeRead };
// How: the hang-up signal with the terminal still open but never read, or
// the master side closed (the kernel then sends the signal as well, with a
// SIGCONT to the session's leader, the program here), or neither: a client
// that went quiet, reading nothing and typing nothing for the idle timeout;
// or an ordinary end asked for (SIGTERM) of a terminal that may read nothing.
enum class Kind { Signal, MasterClosed, Idle, Terminate };
constexpr int kIdleSeconds = 3;

struct PlaceCase {
  Place place;
  const char* name;
};
const PlaceCase kPlaces[] = {{Place::Intro, "intro"},   {Place::Blinking, "blinking"},
                             {Place::Question, "question"}, {Place::Prompt, "prompt"},
                             {Place::Page, "page"},     {Place::OutputBlocked, "output_blocked"},
                             {Place::IntroBlocked, "intro_blocked"}, {Place::Stopped, "stopped"}, {Place::HugeRead, "huge_read"}};

void writeStory(const TempDir& dir, bool blinkingIntro) {
  ScreenData intro('%', blinkingIntro ? 0xDF : 0x5F);
  dir.write("INTRO.GQL", screenImage(intro.bytes));
  dir.write("HUP.\xFF", "P\r\n.GQL\r\n");
  dir.write("P.GQL", screenImage(everyCellInColour().bytes));
  // A descriptor of 64 GiB of NULs (sparse), read to its end in search of a field.
  std::filesystem::resize_file(dir.write("HUGE.\xFF", ""), std::uintmax_t{64} << 30);
}

std::string procField(pid_t pid, const char* file) { return fileBytes("/proc/" + std::to_string(pid) + "/" + file); }

// The process sits in a write that cannot go on.
bool blockedInWrite(pid_t pid) {
  std::istringstream syscall(procField(pid, "syscall"));
  long number = -1;
  syscall >> number;
  return number == SYS_write;
}

// The bytes the process has read so far.
std::uint64_t bytesRead(pid_t pid) {
  std::istringstream io(procField(pid, "io"));
  std::string name;
  std::uint64_t value = 0;
  while (io >> name >> value)
    if (name == "rchar:") return value;
  return 0;
}

bool stopped(pid_t pid) {
  const std::string stat = procField(pid, "stat");
  const std::size_t end = stat.rfind(')');
  return end != std::string::npos && end + 2 < stat.size() && stat[end + 2] == 'T';
}

// Screen after screen drawn anew (each resize redraws all), none of it read,
// until the program waits in a write.
bool fillTheTerminal(PtySession& s) {
  for (int i = 0; i < 200; ++i) {
    if (blockedInWrite(s.pid())) return true;
    s.resize(i % 2 ? 25 : 26, i % 2 ? 80 : 81);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

bool reach(PtySession& s, Place place) {
  if (place == Place::Question)
    return s.waitFor([&] { return s.output().find("\033[c") != std::string::npos; });
  if (!captionShown(s)) return false;
  if (place == Place::Intro || place == Place::Blinking) return true;
  if (place == Place::IntroBlocked) return fillTheTerminal(s);  // redrawn while it waits for a key
  if (place == Place::Stopped) {
    s.signal(SIGSTOP);
    return s.waitFor([&] { return stopped(s.pid()); });
  }
  s.send("x");
  if (!s.waitForText(6, 30, "Enter Story to Run? ")) return false;
  if (place == Place::Prompt) return true;
  if (place == Place::HugeRead) {
    s.send("huge\r");
    return s.waitFor([&] { return bytesRead(s.pid()) > (std::uint64_t{16} << 20); });
  }
  s.send("hup\r");
  if (!s.waitForText(1, 1, "PAGE")) return false;
  if (place == Place::Page) return true;
  return fillTheTerminal(s);
}

const char* kindName(Kind kind) {
  switch (kind) {
    case Kind::Signal: return "_sighup";
    case Kind::MasterClosed: return "_master_closed";
    case Kind::Idle: return "_idle";
    case Kind::Terminate: return "_sigterm";
  }
  return "";
}

class HangUpAt : public ::testing::TestWithParam<std::tuple<PlaceCase, Kind>> {};

// The program ends by its own way out (status 0, not killed by the signal)
// and is reaped: nothing of it is left to run.
TEST_P(HangUpAt, EndsTheProgram) {
  const auto& [place, kind] = GetParam();
  if (place.place == Place::Stopped && kind != Kind::MasterClosed)
    GTEST_SKIP() << "a stopped process takes a signal, or counts its idle time, only once it is continued";
  if (place.place == Place::HugeRead && procField(getpid(), "io").empty())
    GTEST_SKIP() << "/proc/PID/io cannot be read here: a read under way cannot be told";
  if ((place.place == Place::OutputBlocked || place.place == Place::IntroBlocked) &&
      procField(getpid(), "syscall").empty())
    GTEST_SKIP() << "/proc/PID/syscall cannot be read here: a blocked write cannot be told";
  TempDir dir;
  writeStory(dir, place.place == Place::Blinking);
  PtyOptions options;
  options.answers = Answers::None;
  if (kind == Kind::Idle) options.arguments = {"--idle-timeout", std::to_string(kIdleSeconds)};
  PtySession s(dir.path(), options);
  ASSERT_TRUE(reach(s, place.place)) << place.name;
  if (kind == Kind::Signal) s.signal(SIGHUP);
  else if (kind == Kind::MasterClosed) s.hangUp();
  else if (kind == Kind::Terminate) s.signal(SIGTERM);
  EXPECT_EQ(s.waitExitUnread(std::chrono::seconds(20)), 0);
}

INSTANTIATE_TEST_SUITE_P(HangUp, HangUpAt,
                         ::testing::Combine(::testing::ValuesIn(kPlaces),
                                            ::testing::Values(Kind::Signal, Kind::MasterClosed, Kind::Idle,
                                                              Kind::Terminate)),
                         [](const ::testing::TestParamInfo<HangUpAt::ParamType>& info) {
                           const Kind kind = std::get<1>(info.param);
                           return std::string(std::get<0>(info.param).name) + kindName(kind);
                         });

// A hang-up signal on a terminal that is still there (kill -HUP): the shell
// that started the program gets it back as it was, its writes blocking.
TEST(HangUp, TheShellGetsItsTerminalBackBlocking) {
  TempDir dir;
  writeStory(dir, false);
  PtyOptions options;
  // The shell ignores the signal and, after the program, says how it finds the terminal.
  options.launcher = {"/bin/sh", "-c",
                      "trap '' HUP; \"$0\" \"$@\"; python3 -c 'import fcntl, os; "
                      "print(\"nonblocking\" if fcntl.fcntl(1, fcntl.F_GETFL) & os.O_NONBLOCK else \"blocking\")'"};
  PtySession s(dir.path(), options);
  ASSERT_TRUE(reach(s, Place::Page));
  ::kill(-s.pid(), SIGHUP);  // the terminal's whole process group, as the kernel sends it
  EXPECT_TRUE(s.waitFor([&] { return s.output().find("blocking") != std::string::npos; }));
  EXPECT_EQ(s.output().find("nonblocking"), std::string::npos);
  EXPECT_EQ(s.waitExit(), 0);
}

}  // namespace
}  // namespace gq::test
