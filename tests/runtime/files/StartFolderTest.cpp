#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "runtime/errors/ErrorNumbers.h"
#include "support/Errors.h"
#include "support/Rig.h"
#include "support/ScreenData.h"

namespace gq::test {
namespace {

// Runs `check` without the privilege to read every folder: as root, in a child
// that becomes nobody. Its result, or none when that user cannot be taken on.
std::optional<std::string> runUnprivileged(const std::function<std::string()>& check) {
  if (::geteuid() != 0) return check();
  const passwd* nobody = ::getpwnam("nobody");
  if (!nobody) return std::nullopt;
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    const bool dropped =
        ::setgroups(0, nullptr) == 0 && ::setgid(nobody->pw_gid) == 0 && ::setuid(nobody->pw_uid) == 0;
    const std::string result = dropped ? check() : std::string("\x01");
    [[maybe_unused]] const ssize_t written = ::write(pipeFds[1], result.data(), result.size());
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string result;
  char buffer[256];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) result.append(buffer, static_cast<std::size_t>(n));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (result == "\x01" || !WIFEXITED(status)) return std::nullopt;
  return result;
}

// A start folder that may be entered but not listed: a file of a usual form
// of its name opens, a listing or a name that needs one fails with its own error.
TEST(StartFolder, EnteredButNotListed) {
  TempDir dir;
  dir.write("INTRO.GQL", screenImage(ScreenData('I', 0x07).bytes));
  dir.write("STORY.\xFF", "A\r\n.GQL\r\n");
  dir.write("page.gql", screenImage(ScreenData('p', 0x07).bytes));
  dir.write("sub/PAGE.GQL", screenImage(ScreenData('s', 0x07).bytes));
  dir.write("Other.gql", screenImage(ScreenData('o', 0x07).bytes));
  ASSERT_EQ(::chmod(dir.path().c_str(), 0311), 0);

  const std::optional<std::string> seen = runUnprivileged([&] {
    platform::HeadlessTerminal terminal;
    platform::MemoryStreams streams;
    platform::PosixFiles host(dir.path().string());
    RunTime runTime(terminal, streams, host);
    ScreenImageLoader& images = runTime.images;
    std::string out;
    out += "intro " + std::to_string(errorOf([&] { images.loadScreenImage("INTRO.GQL", 0); }));
    out += " " + std::string(1, static_cast<char>(runTime.memory.charAt(1, 1)));
    runTime.console.locateCursor(9, 1);
    out += ", listing " + std::to_string(errorOf([&] { runTime.listing.listDirectory(ByteString("*.\xFF")); }));
    out += " " + std::string(1, static_cast<char>(runTime.memory.charAt(9, 1))) + std::to_string(runTime.console.cursorRow());
    out += ", page " + std::to_string(errorOf([&] { images.loadScreenImage("PAGE.GQL", 0); }));
    out += ", sub " + std::to_string(errorOf([&] { images.loadScreenImage("SUB\\PAGE.GQL", 0); }));
    out += ", other " + std::to_string(errorOf([&] { images.loadScreenImage("OTHER.GQL", 0); }));
    out += ", story " + std::to_string(errorOf([&] {
      runTime.channels.openChannel(ByteString("I"), 1, ByteString("STORY.\xFF"), ChannelService::kDefaultRecordLength);
      runTime.channels.readField(1);
    }));
    return out;
  });
  if (!seen) GTEST_SKIP() << "cannot run as an unprivileged user here";
  // The usual forms are found without a listing, page.gql and sub in lower
  // case among them; Other.gql, in mixed case, cannot be matched to OTHER.GQL.
  EXPECT_EQ(*seen, "intro 0 I, listing 53 C10, page 0, sub 0, other 75, story 0");
}

}  // namespace
}  // namespace gq::test
