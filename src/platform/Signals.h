#pragma once
#include <signal.h>
#include <termios.h>

#include <chrono>
#include <string_view>
#include <vector>

namespace gq::platform {

// What a signal does while the program runs.
enum class SignalAction {
  End,      // an end request: waits and reads return, and the program ends the ordinary way
  Crash,    // the terminal reset with async-signal-safe writes, then the signal raised again
  Suspend,  // key reporting off, the terminal given to the shell, the process stopped; back at the resume
  Resize,   // left to the terminal library's own handler; held like the others while a wait looks
  Ignore,   // a reader that went away: writes fail and are dropped
};

struct SignalRule {
  int signal;
  SignalAction action;
};

// The one table of the signals the program handles, each once. The process's
// dispositions for them are set here and nowhere else.
const std::vector<SignalRule>& signalTable();
// The signals the table gives that action, in its order.
std::vector<int> signalsDoing(SignalAction action);

// The End and Ignore dispositions, once at start.
void installSignalHandlers();
// Set by an End signal; asked by every wait and long read.
void requestEnd();
bool endRequested();

// A hang-up (SIGHUP, or the terminal's input seen to have gone): from then on
// writes to the terminal's output never block, so the end cannot hang on a
// terminal nobody reads. watchHangUp names that output; unwatchHangUp
// forgets it, giving it back its blocking writes if a hang-up took them.
void watchHangUp(int outputFd);
void unwatchHangUp();
void noteHangUp();
bool terminalHungUp();
// Redirected standard output (no terminal: ssh -T) never blocks after a
// hang-up either; unwatched, it blocks again if the hang-up took that away.
void watchRedirectedOutput(int fd);
void unwatchRedirectedOutput();

// --idle-timeout: no key for `limit` ends the run as a hang-up does, wherever
// the program is (a key wait, or a write to a client that reads nothing),
// with or without a terminal. Each key taken starts the time again.
void armIdleEnd(std::chrono::seconds limit);
void restartIdleTime();

// From now on a Crash signal writes `reset` (and the shell's cursor) to outputFd, puts the input's
// saved modes back, then raises the signal again; disarmed, only the last.
void armCrashReset(int outputFd, int inputFd, const termios& savedModes, std::string_view reset);
void disarmCrashReset();

// Takes the suspend signal over from the handler in place (the terminal
// library's, which gives the terminal to the shell and draws its own screen
// again after the resume); gives that handler back. Without job control
// (the signal ignored) nothing is taken. Before each stop `shellCursor` is
// written to fd: the shell's cursor, whatever the program's screen had.
void takeOverSuspends(int fd, std::string_view shellCursor);
// The shell's cursor as it is now: written before each stop and after the
// crash reset.
void setShellCursor(std::string_view shellCursor);
void giveBackSuspends();
// Whether the terminal library came back from a suspend since the last time this was asked.
bool resumedSinceAsked();

// The key reporting switched on for the run, written to fd: its `off` before a
// suspend and first at a crash, its `on` again at the resume. Cleared: none.
void setKeyReporting(int fd, std::string_view on, std::string_view off);
void clearKeyReporting();

// Holds back the End, Suspend and Resize signals for as long as it lives, so
// that none comes unseen between a look at the state and a wait that lets
// them in (with duringWait as the mask).
class HeldSignals {
 public:
  HeldSignals();
  ~HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

  sigset_t duringWait;  // the mask as it was
};

// Lets the held signals in again for as long as it lives: around a write
// that may block, so that an end or a hang-up can still stop it.
class LetInSignals {
 public:
  explicit LetInSignals(const HeldSignals* held);  // none held: nothing changes
  ~LetInSignals();
  LetInSignals(const LetInSignals&) = delete;
  LetInSignals& operator=(const LetInSignals&) = delete;

 private:
  const HeldSignals* held_;
  sigset_t saved_;
};

}  // namespace gq::platform
