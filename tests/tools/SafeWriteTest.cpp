// Every file gql writes replaces the old one whole or not at all: writes that
// fail at any byte (a preloaded library), fsync that fails, a file-size limit,
// outputs that are no file, and pictures past their format's limits.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "support/ScreenData.h"
#include "support/TempDir.h"
#include "tools/RunGql.h"

namespace gq::test {
namespace {

namespace fs = std::filesystem;

// What the tests compare of one entry below a folder. The defaulted == takes all three fields, so
// a changed mode counts as much as changed bytes, and a file that took the place of a folder or
// link shows by its kind.
struct FileState {
  std::string bytes;  // of a file, or the kind of anything else
  fs::perms mode;
  // True by default, so that the tables of old files can give just bytes and mode.
  bool file = true;
  bool operator==(const FileState&) const = default;
};
using Tree = std::map<std::string, FileState>;

// GoogleTest finds this by the argument's namespace and uses it in failure messages, where the
// bytes of a whole picture would be unreadable. The stream is set back to decimal for whatever is
// printed next.
void PrintTo(const FileState& state, std::ostream* out) {
  *out << (state.file ? std::to_string(state.bytes.size()) + " bytes" : state.bytes) << ", mode 0" << std::oct
       << static_cast<unsigned>(state.mode) << std::dec;
}

// Every entry below a folder: files with their bytes and mode, and the rest
// (folders, FIFOs, links) by kind alone.
Tree tree(const fs::path& root) {
  Tree files;
  // A folder that does not exist counts as an empty one.
  if (!fs::exists(root)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    // Names relative to the root let trees taken from different folders be compared.
    const std::string name = entry.path().lexically_relative(root).string();
    // The link itself is looked at, not its target: a link to a device is listed as "link", and
    // one replaced by a file shows as a change.
    const fs::file_status status = fs::symlink_status(entry.path());
    if (fs::is_regular_file(status)) files[name] = {fileBytes(entry.path()), status.permissions()};
    else files[name] = {fs::is_directory(status) ? "folder" : fs::is_symlink(status) ? "link" : "other",
                        status.permissions(), false};
  }
  return files;
}

// Empties the folder and builds it again from the tree, so that nothing from the run before is
// carried over. An entry that is no file is made as a folder, so this fits trees of files and
// folders, not of links or FIFOs.
void restore(const fs::path& root, const Tree& files) {
  fs::remove_all(root);
  fs::create_directories(root);
  for (const auto& [name, state] : files) {
    const fs::path path = root / name;
    if (!state.file) {
      fs::create_directories(path);
      continue;
    }
    // The tables written by hand may name a file without listing its folder.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << state.bytes;
    // The mode comes last because the umask has a say in the one a new file is created with.
    fs::permissions(path, state.mode);
  }
}

// The size that a fault's place is reckoned from. Entries that are no file count as 0, since their
// bytes field holds the name of a kind.
std::size_t totalBytes(const Tree& files) {
  std::size_t total = 0;
  for (const auto& [name, state] : files) total += state.file ? state.bytes.size() : 0;
  return total;
}

// The bytes of a page file: blanks in one attribute with a text on them. The attribute's high bit
// means blinking, so 0x9E makes a page that blinks.
std::string page(const std::string& text, std::uint8_t attr = 0x1F) {
  ScreenData screen(' ', attr);
  screen.text(3, 5, text, attr);
  return screenImage(screen.bytes);
}

// The arguments with OUT as the given folder.
std::vector<std::string> inFolder(std::vector<std::string> arguments, const std::string& out) {
  // OUT counts only at the start of an argument: "OUT/P.GQL" gets the folder in front of "/P.GQL",
  // and a bare "OUT" becomes the folder. The list is a copy, so a command's arguments can be used
  // again for the next fault.
  for (std::string& a : arguments)
    if (a.rfind("OUT", 0) == 0) a = out + a.substr(3);
  return arguments;
}

// ASan's runtime must come first unless told otherwise; the sanitized build
// runs gql with it.
std::string asanOptions() {
  // The option is appended to those given, which stay in force. With none given the value begins
  // with a ":", which is only a separator.
  const char* given = std::getenv("ASAN_OPTIONS");
  return std::string("ASAN_OPTIONS=") + (given ? given : "") + ":verify_asan_link_order=0";
}

struct Fault {
  std::string name;
  std::string call, error;  // call: write or fsync
  // 0.0 is the first byte and 1.0 the last. A share fits every command, however much it writes.
  double at;                // of the bytes the command writes in all
  // The system's text for the error, which has to reach the user.
  std::string said;
};

const Fault kFaults[] = {
    {"no space at the first byte", "write", "ENOSPC", 0.0, "No space left on device"},
    {"no space halfway", "write", "ENOSPC", 0.5, "No space left on device"},
    {"an I/O error at the last byte", "write", "EIO", 1.0, "Input/output error"},
    {"fsync fails", "fsync", "EIO", 0.0, "Input/output error"},
};

struct Command {
  std::string name;
  std::vector<std::string> arguments;  // OUT: the folder written into
  Tree old;                            // what OUT holds before
};

// A folder with a story ADV, whose page A leads to A1 and A2, a page outside it and a text to make
// a page from. The commands run inside this folder, so the names in their arguments are relative
// to it.
class SafeWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("INTRO.GQL", page("intro"));
    dir.write("ADV.\xFF", "A\r\n.GQL\r\n");
    dir.write("A.GQL", page("the first page: 1 or 2"));
    dir.write("A1.GQL", page("one"));
    dir.write("A2.GQL", page("two blinks", 0x9E));
    dir.write("art.txt", "a page of plain text\n");
  }

  // Runs a command undisturbed into an emptied folder and returns what it left there, which tells
  // a test how many bytes the command writes and what they are. It uses EXPECT because ASSERT
  // cannot be used in a function that returns a value.
  Tree written(const std::vector<std::string>& arguments) {
    const fs::path out = dir.path() / "reference";
    fs::remove_all(out);
    fs::create_directories(out);
    const Result r = runGql(inFolder(arguments, out.string()), dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    return tree(out);
  }

  TempDir dir;
};

TEST_F(SafeWrite, AFailedWriteLeavesTheOldFileAsItWasAndNoTemporary) {
  // An old site: the story as it was, written by gql before.
  const Tree oldSite = written({"site", "ADV", "OUT/site"});
  // Apart from the site, the old contents differ from what the command writes, so a new file
  // cannot pass for the old one. The old site comes from the same story and equals the new one;
  // here it shows that nothing is lost or left over, and the next test draws pages anew to tell
  // old from new.
  const Command commands[] = {
      {"make", {"make", "art.txt", "OUT/P.GQL"}, {{"P.GQL", {page("the old page"), fs::perms(0640)}}}},
      {"new --force", {"new", "OUT/ADV", "--letter", "Bee", "--force"}, {{"ADV.\xFF", {"A\r\n.OLD\r\n", fs::perms(0600)}}}},
      {"export a PNG", {"export", "A.GQL", "OUT/a.png"}, {{"a.png", {"the old picture", fs::perms(0644)}}}},
      {"export a GIF", {"export", "A2.GQL", "OUT/a.gif"}, {{"a.gif", {"the old animation", fs::perms(0644)}}}},
      {"a PNG sheet", {"export", "ADV", "--sheet", "OUT/s.png"}, {{"s.png", {"the old sheet", fs::perms(0644)}}}},
      {"a GIF sheet", {"export", "ADV", "--sheet", "OUT/s.gif"}, {{"s.gif", {"the old sheet", fs::perms(0644)}}}},
      {"site", {"site", "ADV", "OUT/site"}, oldSite},
  };
  const fs::path out = dir.path() / "out";
  for (const Command& command : commands) {
    const Tree fresh = written(command.arguments);
    ASSERT_FALSE(fresh.empty());
    for (const Fault& fault : kFaults) {
      SCOPED_TRACE(command.name + ", " + fault.name);
      restore(out, command.old);
      const Tree before = tree(out);
      // Offsets count from 0: for 4000 bytes, 0.5 gives byte 2000 and 1.0 gives 3999. Without the
      // 1 taken off, the fault would lie past the end and never be reached.
      const auto at = static_cast<long long>(fault.at * static_cast<double>(totalBytes(fresh))) - (fault.at == 1.0);
      // The preloaded library learns from the environment which folder, byte, error and call the
      // fault is for.
      const Result r = runGql(inFolder(command.arguments, out.string()), dir.path(),
                              {"LD_PRELOAD=" GQ_WRITE_FAULTS, "GQ_FAULT_DIR=" + out.string(),
                               "GQ_FAULT_AT=" + std::to_string(at), "GQ_FAULT_ERRNO=" + fault.error,
                               "GQ_FAULT_CALL=" + fault.call, asanOptions()});
      EXPECT_EQ(r.status, 1) << r.err;
      EXPECT_NE(r.err.find(fault.said), std::string::npos) << r.err;
      // One newline means one message, even from a command that writes many files.
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
      // The whole tree is compared, so a temporary left behind fails this as surely as a changed
      // byte or mode.
      EXPECT_EQ(tree(out), before);
    }
  }
}

TEST_F(SafeWrite, ASiteThatFailsHalfwayKeepsEachFileOldOrNewAndWhole) {
  const fs::path out = dir.path() / "out";
  ASSERT_EQ(runGql({"site", "ADV", out.string()}, dir.path()).status, 0);
  const Tree before = tree(out);
  // Two pages are drawn again so that the old and new sites differ and each file can be told to be
  // one or the other.
  dir.write("A.GQL", page("the first page, drawn again: 1 or 2"));
  dir.write("A1.GQL", page("one, drawn again"));
  // Written straight into OUT, with no folder between, so that the names match those in before.
  const Tree after = written({"site", "ADV", "OUT"});
  for (const double share : {0.2, 0.5, 0.8}) {
    SCOPED_TRACE(share);
    restore(out, before);
    const auto at = static_cast<long long>(share * static_cast<double>(totalBytes(after)));
    const Result r = runGql({"site", "ADV", out.string()}, dir.path(),
                            {"LD_PRELOAD=" GQ_WRITE_FAULTS, "GQ_FAULT_DIR=" + out.string(),
                             "GQ_FAULT_AT=" + std::to_string(at), asanOptions()});
    EXPECT_EQ(r.status, 1) << r.err;
    const Tree now = tree(out);
    EXPECT_NE(now, before);  // some files are new
    // With the names checked below, an equal count means that no file was lost and no temporary
    // added.
    ASSERT_EQ(now.size(), before.size());
    for (const auto& [name, state] : now) {
      SCOPED_TRACE(name);
      ASSERT_TRUE(before.count(name));
      // An old file must have its old mode as well; a new one is known by its bytes. A file cut
      // short or mixed from both matches neither.
      EXPECT_TRUE(state == before.at(name) || state.bytes == after.at(name).bytes);
    }
  }
}

// Runs gql with a limit of `limit` on a resource (RLIMIT_FSIZE: bytes a file).
Result runLimited(const std::vector<std::string>& arguments, const fs::path& directory, rlim_t limit,
                  int resource = RLIMIT_FSIZE) {
  // Only standard error comes back through the pipe; the child's input and output are /dev/null.
  // The limit is set in the child after the fork, so the test process itself is never limited, and
  // it stays in force across execv.
  int errPipe[2];
  if (pipe(errPipe) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    dup2(errPipe[1], 2);
    close(errPipe[0]);
    const int null = ::open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    if (chdir(directory.c_str()) != 0) _exit(127);
    signal(SIGXFSZ, SIG_DFL);  // as a shell leaves it: the signal would end gql
    // The hard limit is lowered along with the soft one, so that an ordinary process cannot raise
    // it again.
    const rlimit size{limit, limit};
    // The codes 126 and 127 keep a failed setup apart from the status 1 that the tests expect of
    // gql.
    if (setrlimit(resource, &size) != 0) _exit(126);
    // execv wants pointers that are not const but does not change the strings. They belong to
    // arguments, which outlives the call, and the list must end with a null.
    std::vector<char*> argv{const_cast<char*>(GQ_BINARY)};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(GQ_BINARY, argv.data());
    _exit(127);
  }
  // While the parent holds a write end, the read below would never see the end of the data.
  close(errPipe[1]);
  Result r;
  char buffer[4096];
  // Read to the end before waiting: a child with more to say than the pipe holds would block, and
  // waitpid with it.
  for (ssize_t n; (n = read(errPipe[0], buffer, sizeof buffer)) > 0;) r.err.append(buffer, static_cast<std::size_t>(n));
  close(errPipe[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // A death by signal is reported as a shell does, 128 plus its number, so a gql killed by SIGXFSZ
  // cannot pass for one that ended with 1.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

TEST_F(SafeWrite, AFileSizeLimitIsAnErrorWithAMessageNotAKill) {
  dir.write("out/P.GQL", "old page");
  dir.write("out/a.png", "old picture");
  const struct {
    std::vector<std::string> arguments;
    std::string file;
  } cases[] = {
      {{"make", "art.txt", "out/P.GQL"}, "out/P.GQL"},
      {{"export", "A.GQL", "out/a.png", "--scale", "2"}, "out/a.png"},
      {{"export", "ADV", "--sheet", "out/s.gif"}, "out/s.gif"},
      {{"site", "ADV", "out/site"}, "out/site/adv/a.html"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments[0] + " " + c.file);
    const Tree before = tree(dir.path() / "out");
    // The limit holds for each file, not for the sum. A page alone has 4000 bytes of cells, so
    // 1000 is too few for it.
    const Result r = runLimited(c.arguments, dir.path(), 1000);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
    // A site is many files, and those under the limit may be in place before one goes over it. The
    // other commands write one file and must leave everything as it was.
    if (c.arguments[0] != "site") {
      EXPECT_EQ(tree(dir.path() / "out"), before);
    }
  }
}

TEST_F(SafeWrite, RunningOutOfMemoryIsAMessageNotAnAbort) {
  if (std::getenv("ASAN_OPTIONS")) GTEST_SKIP() << "AddressSanitizer needs more address space than the limit";
  constexpr rlim_t kAddressSpace = 16 * 1024 * 1024;
  // A trial run tells a gql that cannot even start under the limit from one that runs out of
  // memory at work.
  if (runLimited({"--version"}, dir.path(), kAddressSpace, RLIMIT_AS).status != 0)
    GTEST_SKIP() << "gql does not start in 16 MiB of address space here";
  // The input is as large as the whole address space allowed, so it cannot fit beside the program.
  dir.write("huge.txt", std::string(16 * 1024 * 1024, 'x'));  // read whole before it is refused
  dir.write("out/P.GQL", "old page");
  const Result r = runLimited({"make", "huge.txt", "out/P.GQL"}, dir.path(), kAddressSpace, RLIMIT_AS);
  EXPECT_EQ(r.status, 1) << r.err;
  // The whole text is compared, so that nothing from an abort or an uncaught exception can stand
  // beside the message.
  EXPECT_EQ(r.err, "gql make: out of memory\n");
  EXPECT_EQ(fileBytes(dir.path() / "out/P.GQL"), "old page");
}

TEST_F(SafeWrite, AnOutputThatIsNoFileIsRefusedBeforeAnythingIsWritten) {
  const fs::path out = dir.mkdir("out");
  ASSERT_EQ(mkfifo((out / "fifo.png").c_str(), 0600), 0);  // opening it to write would wait for a reader
  ASSERT_EQ(mkfifo((out / "F.GQL").c_str(), 0600), 0);
  // The name that "new out/FIFO" leads to, as a story's file has the extension 0xFF.
  ASSERT_EQ(mkfifo((out / "FIFO.\xFF").c_str(), 0600), 0);
  dir.mkdir("out/folder.png");
  dir.mkdir("out/D.GQL");
  // Links to a device in the test's own folder: a gql that replaced them
  // would replace the link, never the device.
  fs::create_symlink("/dev/null", out / "null.gif");
  fs::create_symlink("/dev/null", out / "NULL.GQL");
  dir.write("out/site/.gql-site", "");
  ASSERT_EQ(mkfifo((out / "site/site.css").c_str(), 0600), 0);
  // A reader on each FIFO, so that a gql that opened one would write to it
  // and fail the test rather than wait for ever.
  std::vector<int> readers;
  for (const char* fifo : {"fifo.png", "F.GQL", "FIFO.\xFF", "site/site.css"}) {
    // O_NONBLOCK lets the open return although there is no writer yet. O_CLOEXEC keeps the gql
    // processes from inheriting the readers.
    readers.push_back(::open((out / fifo).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    ASSERT_GE(readers.back(), 0);
  }
  struct Case {
    std::vector<std::string> arguments;
    std::string said;
  };
  // A vector and not an array, because one more case is added below if a device node can be made.
  std::vector<Case> cases = {
      {{"make", "art.txt", "out/F.GQL"}, "gql: out/F.GQL: cannot write it: it is a FIFO"},
      {{"make", "art.txt", "out/D.GQL"}, "gql: out/D.GQL: cannot write it: it is a folder"},
      {{"make", "art.txt", "out/NULL.GQL"}, "gql: out/NULL.GQL: cannot write it: it is a link to a device"},
      {{"new", "out/FIFO", "--force"}, ": it is a FIFO"},
      {{"export", "A.GQL", "out/fifo.png"}, "cannot write out/fifo.png: it is a FIFO"},
      {{"export", "A.GQL", "out/folder.png"}, "cannot write out/folder.png: it is a folder"},
      {{"export", "A2.GQL", "out/null.gif"}, "cannot write out/null.gif: it is a link to a device"},
      {{"export", "ADV", "--sheet", "out/fifo.png"}, "cannot write out/fifo.png: it is a FIFO"},
      {{"export", "ADV", "--sheet", "out/folder.png"}, "cannot write out/folder.png: it is a folder"},
      {{"site", "ADV", "out/site"}, "cannot write out/site/site.css: it is a FIFO"},
  };
  // A device node of its own where the system allows one (as root).
  if (::mknod((out / "DEV.GQL").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0)
    cases.push_back({{"make", "art.txt", "out/DEV.GQL"}, "gql: out/DEV.GQL: cannot write it: it is a device"});
  else
    std::cout << "a device as output: not tried, mknod is not allowed here (" << std::strerror(errno) << ")\n";
  for (const auto& [arguments, said] : cases) {
    SCOPED_TRACE(arguments[0] + " " + said);
    // The tree lists FIFOs, links and folders by kind, so one replaced by a plain file shows as a
    // change.
    const Tree before = tree(out);
    const Result r = runGql(arguments, dir.path());
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(said), std::string::npos) << r.err;
    if (arguments[0] != "site") {
      EXPECT_EQ(tree(out), before);
    }
  }
  char byte = 0;
  for (int reader : readers) {
    // With no writer left, an empty FIFO reads as 0, and -1 would also mean that no data came. A
    // count of 1 means that something was written, since the open reader keeps the data there
    // until now.
    EXPECT_LE(::read(reader, &byte, 1), 0) << "a FIFO was written to";
    ::close(reader);
  }
}

TEST_F(SafeWrite, ANewFileHasTheUmasksModeAndAReplacedOneKeepsItsOwn) {
  // The umask can be read only by setting it, so it is set to 0 for a moment and put back.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  const fs::path out = dir.mkdir("out");
  dir.write("out/OLD.GQL", "old");
  fs::permissions(out / "OLD.GQL", fs::perms(0604));
  dir.write("out/old.png", "old");
  fs::permissions(out / "old.png", fs::perms(0640));
  // A new file should get 0666 less the umask, as any program's would: with a umask of 022 that is
  // 0644. The old files keep the modes set above, whatever the umask is.
  const struct {
    std::vector<std::string> arguments;
    std::string file;
    fs::perms mode;
  } cases[] = {
      {{"make", "art.txt", "out/NEW.GQL"}, "NEW.GQL", fs::perms(0666 & ~mask)},
      {{"make", "art.txt", "out/OLD.GQL"}, "OLD.GQL", fs::perms(0604)},
      {{"export", "A.GQL", "out/new.png"}, "new.png", fs::perms(0666 & ~mask)},
      {{"export", "A.GQL", "out/old.png"}, "old.png", fs::perms(0640)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const Result r = runGql(c.arguments, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(fs::status(out / c.file).permissions(), c.mode);
    // Without this a command that left the old file alone would pass, since its mode would be the
    // old one too.
    EXPECT_NE(fileBytes(out / c.file), "old");
  }
  EXPECT_EQ(tree(out).size(), 4u);  // no temporary left
}

// A story of n pages, each leading by 1 to 9 to the next ones.
void writeStory(const TempDir& dir, int n) {
  // The descriptor names G as the first page, and the keys grow level by level from it: G, then G1
  // to G9, then G11 to G19 and so on. Both loops stop at n, so the last level may be incomplete.
  // With 604 keys the longest have 4 characters.
  dir.write("BIG.\xFF", "G\r\n.GQL\r\n");
  std::vector<std::string> keys{"G"};
  for (std::size_t at = 0; keys.size() < static_cast<std::size_t>(n); ++at)
    for (char digit = '1'; digit <= '9' && keys.size() < static_cast<std::size_t>(n); ++digit)
      keys.push_back(keys[at] + digit);
  for (const std::string& key : keys) dir.write(key + ".GQL", page("page " + key + ": 1-9", 0x9F));
}

TEST(SafeWriteLimits, PicturesPastTheirFormatsLimitsAreRefusedWithTheReason) {
  TempDir dir;
  // The sheet sets 4 pages side by side, so 604 make 151 rows. One row fewer would be 16 + 150 *
  // 436 = 65416 pixels high and still fit a GIF.
  writeStory(dir, 604);
  dir.write("old.gif", "old");
  dir.write("old.png", "old");
  // The scale multiplies the whole sheet: 2960x65852 becomes 5920x131704 at 2 and 47360x1053632 at
  // 16. The message names the size that would have come out.
  const struct {
    std::vector<std::string> arguments;
    std::string said;
  } cases[] = {
      // 151 rows of pages: 16 + 151 * 436 pixels high.
      {{"export", "BIG", "--sheet", "old.gif"}, "a GIF is at most 65535 pixels wide and high; this one would be 2960x65852"},
      {{"export", "BIG", "--sheet", "new.gif", "--scale", "2"}, "this one would be 5920x131704"},
      {{"export", "BIG", "--sheet", "old.png", "--scale", "16"}, "(libpng's limit); this one would be 47360x1053632"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    const Tree before = tree(dir.path());
    const Result r = runGql(c.arguments, dir.path());
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    // The old pictures must be untouched, and new.gif must not have appeared.
    EXPECT_EQ(tree(dir.path()), before);
  }
}

}  // namespace
}  // namespace gq::test
