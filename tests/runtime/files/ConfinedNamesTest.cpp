/*
 * Checks that names cannot reach outside the folder given to PosixFiles in either confining mode,
 * and that names inside it still open. Each name is qualified by FileService and opened by the
 * host, and opened() turns the content or the raised error into text for the tables to compare.
 * The same folder is also read without confinement, which shows where its names and links really
 * lead. Real links on disk are used, so the results depend on how the host resolves them.
 */
#include <gtest/gtest.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <string>

#include "platform/posix/PosixFiles.h"
#include "runtime/errors/ErrorNumbers.h"
#include "runtime/errors/RuntimeError.h"
#include "runtime/files/FileNames.h"
#include "support/TempDir.h"

namespace gq {
namespace {

namespace fs = std::filesystem;
using platform::PosixFiles;

// What opening a typed name gives: the file's first bytes, or "error N".
std::string opened(FileService& files, const std::string& name) {
  try {
    // Qualifying and opening are both inside the try, so an error from either step becomes text.
    const platform::FileHandle handle = files.openForReading(files.qualifyFileName(ByteString(name), std::nullopt),
                                                             platform::Sharing::Ordinary);
    // Sixteen bytes hold each test file's short word in full and enough of /etc/passwd to
    // recognise it.
    std::uint8_t buffer[16];
    const std::size_t n = files.read(handle, buffer, sizeof buffer, Reader::ImageLoader);
    files.close(handle, Reader::ImageLoader);
    return std::string(reinterpret_cast<char*>(buffer), n);
  } catch (const RuntimeError& error) {
    return "error " + std::to_string(error.number());
  }
}

struct Case {
  const char* name;
  const char* confined;    // what a confined folder gives
  const char* unconfined;  // what the same folder gives without confinement
};

TEST(ConfinedNames, NothingOutsideTheFolderOpensAndWhatIsInsideStillDoes) {
  test::TempDir dir;
  dir.write("OUT.GQL", "outside");
  dir.write("story/TOP.GQL", "top");
  dir.write("story/SUB/PAGE.GQL", "page");
  dir.write("story/SUB/DEEP/D.GQL", "deep");
  // OUT.GQL lies one level above root, so a name or link that arrives there has left the folder.
  const fs::path root = dir.path() / "story";
  fs::create_directory_symlink("/etc", root / "ETCLINK");
  fs::create_directory_symlink("..", root / "UP");
  // A relative link counts from the folder that holds it: two steps up from story/SUB is where
  // OUT.GQL lies.
  fs::create_directory_symlink("../..", root / "SUB" / "UPUP");
  // No row below opens INLINK or TOTOP.GQL, because the two confining modes answer differently for
  // them; LinksThatStayInside covers such links.
  fs::create_directory_symlink("SUB", root / "INLINK");
  fs::create_symlink("/etc/passwd", root / "PASSWD.GQL");
  fs::create_symlink("../OUT.GQL", root / "OUTLINK.GQL");
  fs::create_symlink("../TOP.GQL", root / "SUB" / "TOTOP.GQL");
  // With confinement, error 76 reports the folder part and error 53 the last name: UP\OUT.GQL
  // fails at UP, PASSWD.GQL at the link itself. A name is not refused just for containing "..":
  // SUB\..\TOP.GQL never climbs above the root, so it opens.
  const Case cases[] = {
      // Escapes: each a missing file, or a missing path.
      {"/etc/passwd", "error 76", "error 76"},
      {"\\ETC\\PASSWD", "error 76", "error 76"},
      {"..\\OUT.GQL", "error 76", "error 64"},
      {"../OUT.GQL", "error 76", "error 64"},
      {"..\\..\\..\\etc\\passwd", "error 76", "error 64"},
      {"../../../etc/passwd", "error 76", "error 64"},
      {"SUB/../../OUT.GQL", "error 76", "error 64"},
      {"SUB\\..\\..\\OUT.GQL", "error 76", "error 64"},
      {"C:\\..\\OUT.GQL", "error 76", "error 64"},
      {"L\\..\\..\\OUT.GQL", "error 76", "error 64"},  // a descriptor's page suffix that climbs out
      {"D:OUT.GQL", "error 53", "error 68"},
      {"A:\\OUT.GQL", "error 53", "error 53"},
      {"Z:\\ETC\\PASSWD", "error 76", "error 53"},
      {"ETCLINK\\PASSWD", "error 76", "root:"},
      {"UP\\OUT.GQL", "error 76", "outside"},
      {"SUB\\UPUP\\OUT.GQL", "error 76", "outside"},
      {"PASSWD.GQL", "error 53", "root:"},
      {"OUTLINK.GQL", "error 53", "outside"},
      // Inside the folder.
      {"TOP.GQL", "top", "top"},
      {"sub\\page.gql", "page", "page"},
      {"SUB/PAGE.GQL", "page", "page"},
      {"C:\\SUB\\DEEP\\D.GQL", "deep", "deep"},
      {"SUB/DEEP/../PAGE.GQL", "page", "page"},
      {"SUB\\..\\TOP.GQL", "top", "top"},
  };
  // The run with None proves that the links do lead out; without it a broken link would look like
  // a confined one.
  for (const PosixFiles::Confine confine :
       {PosixFiles::Confine::None, PosixFiles::Confine::Beneath, PosixFiles::Confine::Walk}) {
    PosixFiles host(root.string(), platform::FolderIndex::Reads::WhileUnchanged, confine);
    FileService files(host);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " confine " + std::to_string(static_cast<int>(confine)));
      const std::string got = opened(files, c.name);
      const std::string want = confine == PosixFiles::Confine::None ? c.unconfined : c.confined;
      EXPECT_EQ(got.substr(0, want.size()), want);
      // Content is compared by its start, since /etc/passwd goes on after "root:", but an error
      // has to match in full.
      if (want.rfind("error", 0) == 0) {
        EXPECT_EQ(got, want);
      }
    }
  }
}

// A link inside the folder to what is inside works where the kernel resolves
// beneath the folder; the walk follows no link at all.
TEST(ConfinedNames, LinksThatStayInside) {
  test::TempDir dir;
  dir.write("TOP.GQL", "top");
  dir.write("SUB/PAGE.GQL", "page");
  fs::create_directory_symlink("SUB", dir.path() / "INLINK");
  fs::create_symlink("../TOP.GQL", dir.path() / "SUB" / "TOTOP.GQL");
  const struct {
    const char* name;
    const char* beneath;
    const char* walk;
  } cases[] = {
      {"INLINK\\PAGE.GQL", "page", "error 76"},
      {"SUB\\TOTOP.GQL", "top", "error 53"},
  };
  // Both hosts look at the same folder. The walk reports the linked folder as a missing path, 76,
  // and the linked file as a missing file, 53.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PosixFiles beneath(dir.path().string(), platform::FolderIndex::Reads::WhileUnchanged,
                       PosixFiles::Confine::Beneath);
    FileService beneathFiles(beneath);
    EXPECT_EQ(opened(beneathFiles, c.name), c.beneath);
    PosixFiles walk(dir.path().string(), platform::FolderIndex::Reads::WhileUnchanged, PosixFiles::Confine::Walk);
    FileService walkFiles(walk);
    EXPECT_EQ(opened(walkFiles, c.name), c.walk);
  }
}

// A filter that refuses openat2 with `error` (as a container's seccomp
// profile may, with EPERM, or a kernel without it, with ENOSYS) in this
// process from now on; false when it cannot be installed.
bool refuseOpenat2(int error) {
#if defined(__x86_64__)
  // System call numbers differ between architectures, so the filter checks this value before it
  // looks at the number.
  constexpr std::uint32_t kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
  constexpr std::uint32_t kArch = AUDIT_ARCH_AARCH64;
#else
  return false;
#endif
  // Jump offsets count from the following instruction. A foreign architecture falls into the first
  // ALLOW; the expected one skips it and loads the call number. For openat2 control goes on to the
  // ERRNO return, which carries the error in its low 16 bits; another number skips that and
  // reaches the last ALLOW.
  sock_filter code[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat2, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<std::uint32_t>(error) & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(sizeof code / sizeof code[0]), code};
  // The order matters: without no_new_privs the kernel accepts a filter only from a privileged
  // process.
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) == 0;
}

// Where openat2 is refused, whatever the error, the folder still opens what
// is inside it and nothing outside: the walk takes over. Each case runs in
// a child of its own, the filter being for good.
TEST(ConfinedNames, WhereOpenat2IsRefusedTheWalkConfines) {
  test::TempDir dir;
  dir.write("OUT.GQL", "outside");
  dir.write("story/TOP.GQL", "top");
  dir.write("story/SUB/PAGE.GQL", "page");
  const fs::path root = dir.path() / "story";
  fs::create_directory_symlink("..", root / "UP");
  for (const int error : {EPERM, ENOSYS, EACCES}) {
    SCOPED_TRACE(error);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // _exit skips the exit handlers inherited from the parent, so the child reports no test
      // results of its own. 77 is kept apart from the verdicts 0, 1 and 2.
      if (!refuseOpenat2(error)) ::_exit(77);
      // Created once the filter is in place, so none of its openat2 calls can get through.
      PosixFiles host(root.string(), platform::FolderIndex::Reads::WhileUnchanged, PosixFiles::Confine::Beneath);
      FileService files(host);
      const bool inside = opened(files, "TOP.GQL") == "top" && opened(files, "SUB\\PAGE.GQL") == "page";
      // True is the bad outcome, and an error other than 76 counts as one too.
      const bool outside = opened(files, "UP\\OUT.GQL") != "error 76";
      ::_exit(!inside ? 1 : outside ? 2 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit code to read.
    ASSERT_TRUE(WIFEXITED(status));
    // Has to come before the two checks below, which 77 would satisfy.
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no seccomp filter can be installed here";
    EXPECT_NE(WEXITSTATUS(status), 1) << "what is inside did not open";
    EXPECT_NE(WEXITSTATUS(status), 2) << "a name led out";
  }
}

// The listing shows no entry that leads out.
TEST(ConfinedNames, TheListingShowsOnlyTheFolder) {
  test::TempDir dir;
  dir.write("story/TOP.GQL", "top");
  dir.write("OUT.GQL", "outside");
  fs::create_symlink("../OUT.GQL", dir.path() / "story" / "OUTLINK.GQL");
  fs::create_directory_symlink("/etc", dir.path() / "story" / "ETCLINK");
  for (const PosixFiles::Confine confine : {PosixFiles::Confine::Beneath, PosixFiles::Confine::Walk}) {
    SCOPED_TRACE(static_cast<int>(confine));
    PosixFiles host((dir.path() / "story").string(), platform::FolderIndex::Reads::WhileUnchanged, confine);
    auto listed = host.readDirectory("C:\\");
    // std::get throws on the wrong alternative, so a failed listing has to stop here.
    ASSERT_TRUE(std::holds_alternative<std::vector<platform::DirectoryEntry>>(listed));
    for (const platform::DirectoryEntry& e : std::get<std::vector<platform::DirectoryEntry>>(listed)) {
      SCOPED_TRACE(e.name);
      // An entry that leads out may still be returned, but it must carry kSystem.
      if (e.name == "TOP.GQL") EXPECT_EQ(e.attributes, platform::kArchive);
      else EXPECT_EQ(e.attributes, platform::kSystem);  // never listed
    }
  }
}

}  // namespace
}  // namespace gq
