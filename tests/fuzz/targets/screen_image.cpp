// The screen-image loader on any file bytes, read from a real folder as the
// intro or a page, with or without an offset and in any display segment.
#include <array>
#include <filesystem>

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

using test::Rig;

// The name loaded and the host file it opens.
struct Naming {
  const char* name;
  const char* file;
};
// The four pairs cover upper-casing (a12.gql opens A12.GQL), the .BAS added to a name without an
// extension, and a trailing dot that keeps it off.
constexpr Naming kNamings[] = {
    {"INTRO.GQL", "INTRO.GQL"}, {"a12.gql", "A12.GQL"}, {"PAGE1", "PAGE1.BAS"}, {"PAGE1.", "PAGE1"},
};

// Seven is odd, so the pattern repeats only after 256 bytes and neighbours differ: offsets 0, 1
// and 36 give 3, 10 and 255, and 37 wraps to 6.
std::uint8_t canary(std::size_t offset) { return static_cast<std::uint8_t>(offset * 7 + 3); }

bool sameScreen(const TextScreen& a, const TextScreen& b) {
  return a.cursorRow == b.cursorRow && a.cursorColumn == b.cursorColumn && a.foreground == b.foreground &&
         a.background == b.background && a.currentAttribute == b.currentAttribute &&
         a.cursorVisible == b.cursorVisible && a.keyLineShown == b.keyLineShown;
}

constexpr std::initializer_list<int> kLoaderErrors = {
    err::BadFileNameOrNumber, err::IllegalFunctionCall, err::BadFileName,   err::DeviceUnavailable, err::PathNotFound,
    err::PermissionDenied,    err::PathFileAccessError, err::FileNotFound, err::BadFileMode,       err::DeviceIOError};

}  // namespace
}  // namespace gq::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace gq;
  // The rig outlives one input, so folder, display memory, cursor and segment are all set again
  // below before the load.
  static fuzz::Rig rig;
  fuzz::FuzzInput in(data, size);
  const std::uint8_t how = in.byte();
  const fuzz::Naming& naming = fuzz::kNamings[how % 4];
  const bool fuzzedName = how & 0x04;
  const bool withOffset = !(how & 0x08);
  // A word is taken from the input only when its bit is set; the file contents are whatever
  // remains, so they are read last.
  const std::uint16_t offset = (how & 0x10) ? in.word() : 0;
  const std::uint16_t segment = (how & 0x20) ? in.word() : kColourTextSegment;
  const ByteString name = fuzzedName ? ByteString(in.shortString()) : ByteString(naming.name);
  const std::string file = in.rest();

  // A file left by an earlier input could otherwise be opened by a fuzzed name.
  for (const auto& entry : std::filesystem::directory_iterator(rig.dir.path())) std::filesystem::remove_all(entry.path());
  rig.dir.write(naming.file, file);
  for (std::size_t i = 0; i < DisplayMemory::kSize; ++i) rig.memory.byte(i) = fuzz::canary(i);
  // Column 81 is a pending wrap: how = 80 gives row 6, column 81.
  rig.console.setCursor(1 + how % 25, 1 + how % 81);
  const TextScreen before = rig.console.screen();
  rig.images.setDisplaySegment(segment);

  // Without an offset the loader takes both segment and offset from the file's header.
  const std::optional<std::uint16_t> at = withOffset ? std::optional<std::uint16_t>(offset) : std::nullopt;
  const int error = fuzz::raisedOnly(fuzz::kLoaderErrors, "the loader raises only its own numbers",
                                     [&] { rig.images.loadScreenImage(name, at); });

  GQ_FUZZ_CHECK(fuzz::sameScreen(rig.console.screen(), before), "a load leaves the cursor and the colours untouched");
  GQ_FUZZ_CHECK(rig.images.displaySegment() == segment, "the display segment keeps its value");

  // What the file gives: the header's length of data behind 7 bytes.
  const bool opened = error == 0 || error == err::BadFileMode;
  // The cast keeps bytes from 0x80 up from turning negative in the shifts below; i must lie within
  // the file.
  const auto u = [&](std::size_t i) { return static_cast<std::uint8_t>(file[i]); };
  const bool hasHeader = file.size() >= 7;
  const std::size_t length = hasHeader ? (u(5) | (u(6) << 8)) : 0;
  // A 10-byte file whose header announces 5 has got = 3, which must raise 54, yet those 3 bytes
  // are still expected in memory.
  const std::size_t got = hasHeader ? std::min(length, file.size() - 7) : 0;
  if (opened) GQ_FUZZ_CHECK((error == err::BadFileMode) == (got < length || !hasHeader), "54 exactly when the file is short");
  if (!fuzzedName) GQ_FUZZ_CHECK(opened, "the image file that is there is opened");

  const std::uint16_t toSegment = withOffset ? segment : static_cast<std::uint16_t>(hasHeader ? u(1) | (u(2) << 8) : 0);
  const std::size_t start = withOffset ? offset : (hasHeader ? u(3) | (u(4) << 8) : 0);
  // For any other segment nothing is marked written, so the last loop expects the whole canary
  // pattern intact.
  const bool shown = opened && toSegment == kColourTextSegment;
  std::array<bool, DisplayMemory::kSize> written{};
  for (std::size_t i = 0; shown && i < got; ++i) {
    // Data running past the end of display memory continues at its start.
    const std::size_t where = (start + i) % DisplayMemory::kSize;
    written[where] = true;
    GQ_FUZZ_CHECK(rig.memory.byte(where) == u(7 + i), "the data is in display memory from the offset on");
  }
  for (std::size_t i = 0; i < DisplayMemory::kSize; ++i)
    if (!written[i]) GQ_FUZZ_CHECK(rig.memory.byte(i) == fuzz::canary(i), "nothing but the data is written");
  return 0;
}
