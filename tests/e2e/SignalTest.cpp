/*
 * Sends signals to the program at its intro, prompt or story page, and checks its exit status and
 * the state the terminal is left in. Each test writes a small story, and most walk to the wanted
 * place with reach() before the signal goes out. Signals that end the program normally give status
 * 0, while crash signals must still show as a death by signal. The last test sends no signal
 * itself but takes away the reader of an output pipe.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <tuple>

#include "e2e/PtySession.h"
#include "e2e/Screens.h"
#include "support/ScreenData.h"
#include "support/TempDir.h"

namespace gq::test {
namespace {

enum class Place { Intro, Prompt, Page };

// The file SIG.\xFF is what "sig" at the prompt finds; it names the first page, P, and the suffix
// .GQL, which together give P.GQL.
void writeStory(const TempDir& dir) {
  dir.write("INTRO.GQL", screenImage(ScreenData('%', 0x5F).bytes));
  dir.write("SIG.\xFF", "P\r\n.GQL\r\n");
  ScreenData page('*', 0x2E);
  page.text(1, 1, "PAGE", 0x0F);
  dir.write("P.GQL", screenImage(page.bytes));
}

// Brings the program to the place; false when it never got there.
bool reach(PtySession& s, Place place) {
  // The places lie on one path, so each is reached through the ones before it, and every key waits
  // until the screen that reads it is up.
  if (!captionShown(s)) return false;
  if (place == Place::Intro) return true;
  s.send("x");
  if (!s.waitForText(6, 30, "Enter Story to Run? ")) return false;
  if (place == Place::Prompt) return true;
  s.send("sig\r");
  // The stars after the word come from the page's fill, so the match needs the page itself and not
  // just the word.
  return s.waitForText(1, 1, "PAGE****");
}

const char* nameOf(Place place) { return place == Place::Intro ? "intro" : place == Place::Prompt ? "prompt" : "page"; }

struct Caught {
  int number;
  const char* name;
};

// Names are spelled out because they become part of test names, which may hold only letters,
// digits and underscores: hence SIGRTMIN_5 for SIGRTMIN + 5.
const Caught kEndingSignals[] = {
    {SIGTERM, "SIGTERM"},   {SIGHUP, "SIGHUP"},       {SIGINT, "SIGINT"},     {SIGQUIT, "SIGQUIT"},
    {SIGUSR1, "SIGUSR1"},   {SIGUSR2, "SIGUSR2"},     {SIGALRM, "SIGALRM"},   {SIGXCPU, "SIGXCPU"},
    {SIGXFSZ, "SIGXFSZ"},   {SIGVTALRM, "SIGVTALRM"}, {SIGPROF, "SIGPROF"},   {SIGPWR, "SIGPWR"},
    {SIGIO, "SIGIO"},       {SIGSTKFLT, "SIGSTKFLT"}, {SIGRTMIN, "SIGRTMIN"}, {SIGRTMIN + 5, "SIGRTMIN_5"},
    {SIGRTMAX, "SIGRTMAX"}};

// One signal at one place: each its own test, so they run side by side.
class EachSignal : public ::testing::TestWithParam<std::tuple<Place, Caught>> {};

TEST_P(EachSignal, EndsTheProgramWithTheTerminalRestored) {
  const auto& [place, signal] = GetParam();
  TempDir dir;
  writeStory(dir);
  PtySession s(dir.path());
  ASSERT_TRUE(reach(s, place));
  s.signal(signal.number);
  EXPECT_EQ(s.waitExit(), 0);
  expectRestored(s);
}

// Three places times 17 signals gives 51 tests, with names such as intro_SIGTERM.
INSTANTIATE_TEST_SUITE_P(Signals, EachSignal,
                         ::testing::Combine(::testing::Values(Place::Intro, Place::Prompt, Place::Page),
                                            ::testing::ValuesIn(kEndingSignals)),
                         [](const ::testing::TestParamInfo<EachSignal::ParamType>& info) {
                           return std::string(nameOf(std::get<0>(info.param))) + "_" + std::get<1>(info.param).name;
                         });

TEST(Signals, ACrashResetsTheTerminalAndStillDies) {
  for (Place place : {Place::Intro, Place::Page})
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS}) {
      SCOPED_TRACE(std::string(nameOf(place)) + " " + strsignal(signal));
      TempDir dir;
      writeStory(dir);
      PtySession s(dir.path());
      ASSERT_TRUE(reach(s, place));
      s.signal(signal);
      // 128 plus the number is how a shell reports a death by signal: 139 for SIGSEGV, which is
      // 11. A handler that cleaned up and exited normally would fail here.
      EXPECT_EQ(s.waitExit(), 128 + signal);
      expectRestored(s);
    }
}

// A crash at the prompt resets the cursor's colour and gives back the shape
// the terminal reported, as the end does.
TEST(Signals, ACrashGivesTheCursorBack) {
  TempDir dir;
  writeStory(dir);
  PtyOptions options;
  options.answers = Answers::Emulator;
  options.emulatorState = "\033[5 q";
  PtySession s(dir.path(), options);
  ASSERT_TRUE(reach(s, Place::Prompt));
  // The crash must come after the cursor's colour was changed, or there would be nothing to reset.
  ASSERT_TRUE(s.waitFor([&] { return s.output().find("\033]12;#") != std::string::npos; }));
  s.settle();
  // Only output after this mark counts, so a sequence written earlier cannot satisfy the checks
  // below.
  const std::size_t before = s.output().size();
  s.signal(SIGSEGV);
  EXPECT_EQ(s.waitExit(), 128 + SIGSEGV);
  expectRestored(s);
  const std::string reset = s.output().substr(before);
  EXPECT_NE(reset.find("\033]112\033\\"), std::string::npos) << ::testing::PrintToString(reset);
  EXPECT_NE(reset.find("\033[5 q"), std::string::npos) << ::testing::PrintToString(reset);
}

TEST(Signals, ABrokenOutputPipeIsDroppedAndTheProgramEndsNormally) {
  TempDir dir;
  writeStory(dir);
  const std::filesystem::path fifo = dir.path() / "out.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The reader opens before the program does, then goes away.
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  // O_NONBLOCK lets the read end open with no writer yet, and a reader being there keeps an open
  // for writing from blocking.
  ASSERT_GE(reader, 0);
  PtySession s(dir.path(), 25, 80, "xterm-256color", {}, fifo);
  ASSERT_TRUE(s.waitFor([&] { return s.text(1, 1, 80) == std::string(80, '%'); }));
  close(reader);
  s.send("x");  // the menu's text goes to the pipe nobody reads
  // The prompt's text never reaches the emulated screen, so the name is sent without waiting for
  // it, and the page is the next thing that can be seen.
  s.send("sig\r");
  ASSERT_TRUE(s.waitForText(1, 1, "PAGE****"));
  s.send("q");
  s.send("q\r");
  EXPECT_EQ(s.waitExit(), 0);
  expectRestored(s);
}

}  // namespace
}  // namespace gq::test
