#pragma once
#include <sys/resource.h>
#include <sys/types.h>
#include <vterm.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace gq::test {

// One cell of the emulated terminal.
struct TerminalCell {
  char32_t glyph = U' ';
  VTermColor fg{}, bg{};
  bool bold = false;
  bool blink = false;
  bool reverse = false;
};

// How the child's hang-up signal is set before the binary starts.
enum class HangUpSignal { Default, Ignored, Blocked };

// What the emulated terminal answers when the program asks about it.
enum class Answers {
  None,        // nothing, as libvterm alone (its own replies never reach the program)
  Attributes,  // the primary device attributes only, as a terminal of the last decade
  Kitty,       // the kitty keyboard protocol's flags, then the device attributes
  Xterm,       // xterm's name and version, then its device attributes
  Emulator,    // whatever libvterm itself answers (device attributes, cursor
               // position, DECRQSS of SGR and the cursor style), split in two writes
};

// A change of the key reporting the program sent (a kitty keyboard push, pop
// or set, or xterm's modifyOtherKeys) and the screen it came on.
struct KeyboardModeChange {
  std::string sequence;
  bool onAltScreen = false;
};

struct PtyOptions {
  int rows = 25;
  int columns = 80;
  std::string term = "xterm-256color";
  // Standard input read from this file instead of the terminal.
  std::filesystem::path stdinFile;
  // Standard input a pipe that writeInput feeds instead of the terminal.
  bool stdinPipe = false;
  // Standard output to this file.
  std::filesystem::path stdoutFile;
  HangUpSignal hangUp = HangUpSignal::Default;
  std::vector<std::string> arguments;
  // A command the binary runs under (strace and its options): the binary
  // and its arguments follow it.
  std::vector<std::string> launcher;
  // A whole command run instead of the binary (ssh to a server that runs it).
  std::vector<std::string> command;
  // Set in the child's environment after TERM and LC_ALL.
  std::vector<std::pair<std::string, std::string>> environment;
  Answers answers = Answers::None;
  // Whether the emulated terminal decodes UTF-8 (else one byte a character).
  bool decodesUtf8 = true;
  // Fed to the emulator before the program starts (a cursor shape the user had).
  std::string emulatorState;
  // How long the emulator's replies take (within the program's deadline):
  // long enough for the program to draw before they come.
  std::chrono::milliseconds answerDelay{0};
  // Resource limits set in the child before the binary starts: descriptors
  // (RLIMIT_NOFILE) and address space in bytes (RLIMIT_AS).
  std::optional<rlim_t> openFiles;
  std::optional<rlim_t> addressSpace;
};

// Whether the binary runs with the sanitizers: their run-time opens files of
// its own (the memory map, its reports), so a child with no descriptor left
// fails inside it rather than in the program.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizedBinary = true;
#else
inline constexpr bool kSanitizedBinary = false;
#endif

// The binary the sessions run; each program that uses PtySession defines it.
const char* ptyBinary();

// The real binary in a pseudo-terminal, its output fed to libvterm.
class PtySession {
 public:
  PtySession(const std::filesystem::path& directory, const PtyOptions& options);
  // With stdinFile, standard input is read from that file instead of the
  // terminal; with stdoutFile, standard output goes to that file.
  PtySession(const std::filesystem::path& directory, int rows = 25, int columns = 80,
             const std::string& term = "xterm-256color", const std::filesystem::path& stdinFile = {},
             const std::filesystem::path& stdoutFile = {}, const std::vector<std::string>& arguments = {});
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Bytes typed at the terminal.
  void send(const std::string& bytes);
  // Bytes written to the standard input pipe (stdinPipe), and its end.
  void writeInput(const std::string& bytes);
  void closeInput();
  // Closes the terminal's master side, as a terminal window that is closed.
  void hangUp();
  void signal(int number) const;
  void resize(int rows, int columns);
  // Reads output until the condition holds or the deadline passes.
  bool waitFor(const std::function<bool()>& condition,
               std::chrono::milliseconds deadline = std::chrono::seconds(10));
  bool waitForText(int row, int column, const std::string& text,
                   std::chrono::milliseconds deadline = std::chrono::seconds(10));
  // Reads output until none has come for a short while.
  void settle(std::chrono::milliseconds quiet = std::chrono::milliseconds(100));
  // Waits for the program to end; its exit status, or none on time-out.
  std::optional<int> waitExit(std::chrono::milliseconds deadline = std::chrono::seconds(10));
  // The same, reading none of its output: a terminal nobody reads.
  std::optional<int> waitExitUnread(std::chrono::milliseconds deadline = std::chrono::seconds(10));

  // 1-based rows and columns of the terminal.
  TerminalCell cell(int row, int column) const;
  std::string text(int row, int column, int length) const;
  int cursorRow() const;
  int cursorColumn() const;
  bool cursorVisible() const { return cursorVisible_; }
  int cursorShape() const { return cursorShape_; }
  bool altScreen() const { return altScreen_; }
  const std::string& output() const { return output_; }
  const std::vector<KeyboardModeChange>& keyboardModeChanges() const { return keyboardModes_; }
  // The rows of the alternate screen just before the program left it; empty
  // until it has.
  const std::vector<std::string>& altScreenAtExit() const { return altScreenAtExit_; }
  int masterFd() const { return master_; }
  pid_t pid() const { return child_; }
  int rows() const { return rows_; }
  int columns() const { return columns_; }

 private:
  bool pump(std::chrono::milliseconds wait);
  void answerQueries();
  void feed(const char* bytes, std::size_t length);
  static int onTermProp(VTermProp prop, VTermValue* value, void* self);
  static void onEmulatorOutput(const char* bytes, std::size_t length, void* self);
  void sendEmulatorReplies();

  int master_ = -1;
  int inputPipe_ = -1;
  std::string heldBack_;  // an incomplete UTF-8 or control sequence at the end of a read
  pid_t child_ = -1;
  std::optional<int> status_;
  int rows_, columns_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  bool cursorVisible_ = true;
  bool altScreen_ = false;
  int cursorShape_ = 0;
  std::string output_;
  std::vector<std::string> altScreenAtExit_;
  Answers answers_;
  std::size_t answeredUpTo_ = 0;  // of the output, what the answering has looked at
  std::string emulatorReplies_;   // libvterm's own, not yet sent
  std::chrono::milliseconds answerDelay_;
  std::chrono::steady_clock::time_point repliesSince_;
  std::vector<KeyboardModeChange> keyboardModes_;
};

// The emulator's colour as an xterm-256 palette index (-1 when not indexed).
int paletteIndex(const VTermColor& colour);

}  // namespace gq::test
