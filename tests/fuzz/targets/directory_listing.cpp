// The directory listing over files and folders with any host names, created
// in a real folder that is drive C:, with the menu's pattern, everything, or
// any pattern.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzInput.h"
#include "platform/headless/HeadlessTerminal.h"
#include "platform/posix/PosixFiles.h"
#include "runtime/RunTime.h"
#include "runtime/errors/ErrorNumbers.h"
#include "support/Rig.h"
#include "support/TempDir.h"

namespace gq::fuzz {
namespace {

// With 40 names the listing needs the header in row 9, ten rows of cells, a row between and the
// free space line in row 21, so the cursor ends in row 22. A higher limit could pass row 25, and
// the row arithmetic of the checks would no longer hold.
constexpr std::size_t kMaxNames = 40;
// The attribute differs from the 0x07 the listing writes in, so a '#' that comes from a file name
// still counts as written.
constexpr std::uint8_t kCanary = '#', kCanaryAttribute = 0x4F;
constexpr int kFirstRow = 9;

using test::Rig;

// The order matters only to the cast from a fuzzer byte, which relies on the values 0 to 3.
enum class Kind { File, ReadOnlyFile, Directory, Fifo };

struct HostName {
  std::string name;
  Kind kind;
};

// The 18 characters a listed entry shows: name, dot and extension, marker.
std::string expectedCell(const std::string& systemName, Kind kind) {
  // Without a dot the position is npos, so substr takes the whole name and the extension becomes
  // four blanks. "A.GQL" gives "A" padded to 8, ".GQL", and 6 blanks for a file: 18 in all.
  const std::size_t dot = systemName.find('.');
  std::string cell = systemName.substr(0, dot);
  cell.resize(8, ' ');
  std::string extension = dot == std::string::npos ? "" : systemName.substr(dot);
  extension.resize(4, ' ');
  return cell + extension + (kind == Kind::Directory ? "<DIR> " : "      ");
}

std::string rowText(const Rig& rig, int row, int column, int length) {
  std::string s;
  for (int c = column; c < column + length; ++c) s += static_cast<char>(rig.memory.charAt(row, c));
  return s;
}

// Both the character and the attribute must still be the canary's; one of them changed is enough
// to count as a write.
bool untouched(const Rig& rig, int row, int column) {
  return rig.memory.charAt(row, column) == kCanary && rig.memory.attrAt(row, column) == kCanaryAttribute;
}

void createAll(const Rig& rig, const std::vector<HostName>& names) {
  // The rig outlives one input, so what the last input created is removed first; otherwise old
  // entries would be listed beside the expected ones.
  for (const auto& entry : std::filesystem::directory_iterator(rig.dir.path())) std::filesystem::remove_all(entry.path());
  const int dir = ::open(rig.dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  GQ_FUZZ_CHECK(dir >= 0, "the folder opens");
  for (const HostName& h : names) {
    switch (h.kind) {
      case Kind::Directory: ::mkdirat(dir, h.name.c_str(), 0755); break;
      case Kind::Fifo: ::mkfifoat(dir, h.name.c_str(), 0644); break;
      // Both file kinds come here and differ only in their mode bits. O_EXCL makes an existing
      // name fail instead of being opened again.
      default: {
        const int fd = ::openat(dir, h.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                h.kind == Kind::ReadOnlyFile ? 0444 : 0644);
        if (fd >= 0) ::close(fd);
      }
    }
  }
  ::close(dir);
}

}  // namespace
}  // namespace gq::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace gq;
  using fuzz::Kind;
  // Built once and kept for the whole process, so folder, display memory, colours and cursor are
  // all set again for each input below.
  static fuzz::Rig rig;
  fuzz::FuzzInput in(data, size);
  // The remainder by 4 picks the pattern: 0 for everything, 1 for the empty pattern, 2 for the
  // menu's, 3 for one taken from the input. A byte of 6 therefore means the menu's pattern.
  const std::uint8_t how = in.byte();
  const char* const kPatterns[] = {"*.*", "", "*.\xFF"};
  const bool fuzzedPattern = how % 4 == 3;
  // kPatterns has no entry 3; the condition keeps that index from being used.
  const ByteString pattern = fuzzedPattern ? ByteString(in.shortString()) : ByteString(kPatterns[how % 4]);

  // The host entries, each once; names the host cannot have are left out.
  std::vector<fuzz::HostName> names;
  // Each turn takes a kind byte, a length byte and up to 16 name bytes. Even a name that is
  // skipped has used up input, so the loop ends.
  while (!in.empty() && names.size() < fuzz::kMaxNames) {
    const auto kind = static_cast<Kind>(in.byte() % 4);
    std::string name = in.bytes(in.byte() % 17);
    // The length 2 is given because a plain literal would stop at its zero byte, and names with a
    // zero byte would get through.
    if (name.empty() || name == "." || name == ".." || name.find_first_of(std::string("/\0", 2)) != std::string::npos)
      continue;
    // The first of two equal names stays. A second entry could not be created in the folder, and
    // its kind here might contradict the one that exists.
    if (std::none_of(names.begin(), names.end(), [&](const fuzz::HostName& h) { return h.name == name; }))
      names.push_back({name, kind});
  }
  fuzz::createAll(rig, names);

  // The cells every listed entry must show: one a system name, the host
  // entry wanted first (a FIFO is none, and neither is the name then).
  std::map<std::string, const fuzz::HostName*> wanted;
  // The map keeps pointers into names, so names must not grow or be reordered from here on.
  for (const fuzz::HostName& h : names) {
    const std::optional<std::string> system = platform::systemNameOf(h.name);
    if (!system) continue;
    // A reference to the map's own slot, null for a system name met for the first time; assigning
    // to it replaces the entry wanted so far.
    const fuzz::HostName*& first = wanted[*system];
    if (!first || platform::wantedBefore(h.name, first->name)) first = &h;
  }
  std::vector<std::string> expected;
  for (const auto& [name, host] : wanted) {
    const fuzz::HostName& h = *host;
    // This is tested only after the choice above, so a FIFO that was wanted first also takes a
    // regular file of the same system name out of the expected list.
    if (h.kind == Kind::Fifo) continue;
    const std::optional<std::string> system = name;
    // The menu's pattern: the extension is character 255 and blanks, as 8.3 names are padded.
    const std::size_t dot = system->find('.');
    const std::string extension = dot == std::string::npos ? "" : system->substr(dot + 1);
    // Trailing blanks are cut before the comparison: character 255 followed by two blanks becomes
    // character 255 alone. For an empty or blank extension find_last_not_of gives npos, npos + 1
    // is 0, and the result is empty.
    if (how % 4 == 2 && extension.substr(0, extension.find_last_not_of(' ') + 1) != "\xFF") continue;
    expected.push_back(fuzz::expectedCell(*system, h.kind));
  }

  // The whole screen is painted before the call, so that a write outside the listing's rows shows
  // as well.
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) rig.memory.setCell(r, c, fuzz::kCanary, fuzz::kCanaryAttribute);
  rig.console.setColors(7, 0);
  rig.console.locateCursor(fuzz::kFirstRow, 1);
  const int error = fuzz::raisedOnly({err::FileNotFound, err::DeviceIOError, err::BadFileName, err::DeviceUnavailable,
                                      err::PathNotFound},
                                     "the listing raises only 53, 57, 64, 68 and 76",
                                     [&] { rig.listing.listDirectory(pattern); });

  // Every cell written holds the current attribute and a character of 32 or above.
  const int endRow = rig.console.cursorRow();
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      if (fuzz::untouched(rig, r, c)) continue;
      // The first row is always allowed: when the cursor is still in row 9, the bound is 10
      // instead of 9, which would permit no row at all.
      GQ_FUZZ_CHECK(r >= fuzz::kFirstRow && r < std::max(endRow, fuzz::kFirstRow + 1), "the listing writes only its own rows");
      GQ_FUZZ_CHECK(rig.memory.charAt(r, c) >= 32, "no character below 32 reaches display memory");
      GQ_FUZZ_CHECK(rig.memory.attrAt(r, c) == 0x07, "the listing writes in the current colours");
    }
  }
  // These two errors must come before the header is printed, so the cursor has to be where it was
  // put. The other outcomes go on to the header check.
  if (error == err::BadFileName || error == err::DeviceUnavailable) {
    GQ_FUZZ_CHECK(endRow == fuzz::kFirstRow && rig.console.cursorColumn() == 1, "a bad pattern prints nothing");
    return 0;
  }
  GQ_FUZZ_CHECK(fuzz::rowText(rig, fuzz::kFirstRow, 1, 3) == "C:\\", "the header names the root of C:");
  // The expected cells were not filtered by a pattern from the input, so only the general checks
  // above apply to it.
  if (fuzzedPattern) return 0;

  if (expected.empty()) {
    GQ_FUZZ_CHECK(error == err::FileNotFound, "nothing to list is 53");
    GQ_FUZZ_CHECK(endRow == fuzz::kFirstRow + 1 && rig.console.cursorColumn() == 1, "53 after the header line alone");
    return 0;
  }
  GQ_FUZZ_CHECK(error == 0, "entries to list are listed");
  const int count = static_cast<int>(expected.size());
  std::vector<std::string> shown;
  // Cell k is looked for in row 10 + k / 4 at column 1 + 18 * (k % 4); k = 5 is row 11, column 19.
  for (int k = 0; k < count; ++k) shown.push_back(fuzz::rowText(rig, fuzz::kFirstRow + 1 + k / 4, 1 + 18 * (k % 4), 18));
  // Both sides are sorted because the order of the entries is not part of the property; a missing,
  // doubled or altered cell still makes them differ.
  std::sort(shown.begin(), shown.end());
  std::sort(expected.begin(), expected.end());
  GQ_FUZZ_CHECK(shown == expected, "each entry is one 18-character cell, four to a row");
  for (int k = 0; k < count; k += 4)
    for (int c = 73; c <= 80; ++c)
      GQ_FUZZ_CHECK(fuzz::untouched(rig, fuzz::kFirstRow + 1 + k / 4, c), "a row of cells ends at column 72");
  // The division rounds up to full rows, and a full last row adds one more line. Four entries give
  // 9 + 1 + 1 + 1 = 12, and five give 9 + 1 + 2 = 12 too.
  const int freeRow = fuzz::kFirstRow + 1 + (count + 3) / 4 + (count % 4 == 0 ? 1 : 0);
  const std::string freeLine = fuzz::rowText(rig, freeRow, 1, 80);
  const std::size_t text = freeLine.find(" Bytes free");
  // The line is a blank, digits and then the words. With text > 1 there is at least one digit, and
  // the first character from index 1 that is not a digit must be where the words begin.
  GQ_FUZZ_CHECK(freeLine[0] == ' ' && text != std::string::npos && text > 1 &&
                    freeLine.find_first_not_of("0123456789", 1) == text,
                "the free space line follows the cells");
  GQ_FUZZ_CHECK(endRow == freeRow + 1 && rig.console.cursorColumn() == 1, "the cursor ends below the free space line");
  return 0;
}
