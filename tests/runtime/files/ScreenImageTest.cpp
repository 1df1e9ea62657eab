/*
 * Checks loading a screen image file into display memory: which files are accepted, where their
 * bytes land, what stays on the screen after an error, and which error is raised. A test fills
 * memory with a known background, writes an image file, loads it and compares memory with what it
 * expects. Later tests look at name handling, at the console state, and at files that are locked
 * or fail to close. Data that arrived before an error stays in memory, and the file is closed
 * before the error is raised.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include "runtime/errors/ErrorNumbers.h"
#include "runtime/files/FailingHost.h"
#include "support/Errors.h"
#include "support/Rig.h"
#include "support/ScreenData.h"

namespace gq::test {
namespace {

// Display memory starts with a picture of '.' in attribute 07h so that what a
// load changed can be told from what it kept.
void drawEarlierPicture(Rig& rig) {
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) rig.memory.setCell(r, c, '.', 0x07);
}

// A cell counts when its character or its attribute differs from the background, so a test image
// must not contain '.' in attribute 07h.
int cellsChanged(const Rig& rig) {
  int changed = 0;
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c)
      if (rig.memory.charAt(r, c) != '.' || rig.memory.attrAt(r, c) != 0x07) ++changed;
  return changed;
}

TEST(LoadScreenImage, FilesAndWhatTheyLeaveOnTheScreen) {
  const std::vector<std::uint8_t> full = ScreenData('X', 0x1F).bytes;
  std::vector<std::uint8_t> half = full;
  // 2000 bytes are 1000 cells, half a screen.
  half.resize(2000);
  std::vector<std::uint8_t> longer = full;
  longer.insert(longer.end(), 500, 0xAA);
  struct Case {
    const char* name;
    std::string file;
    int error;
    int changed;  // cells that no longer show the earlier picture
  };
  // The header must be complete: 7 bytes load even with no data, 6 bytes are an error. The length
  // in the header decides how much is taken, so 160 bytes change 80 cells whatever follows them.
  // Too little data is an error, but the cells that did arrive stay. The marker is not checked,
  // and an offset given by the caller overrides the header's address.
  const Case cases[] = {
      {"full screen", screenImage(full), 0, 2000},
      {"7 bytes, length 0", screenImage({}, 0), 0, 0},
      {"6 bytes", screenImage({}, 0).substr(0, 6), err::BadFileMode, 0},
      {"empty file", "", err::BadFileMode, 0},
      {"length 4000, 2000 data bytes", screenImage(half, 4000), err::BadFileMode, 1000},
      {"marker other than FDh", screenImage(full, 4000, 0x00), 0, 2000},
      {"header segment and offset ignored", screenImage(full, 4000, kImageMarker, 0x1234, 0x0F00), 0, 2000},
      {"bytes after the data", screenImage(longer, 4000), 0, 2000},
      {"short length", screenImage(full, 160), 0, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    drawEarlierPicture(rig);
    rig.dir.write("PIC.BAS", c.file);
    EXPECT_EQ(errorOf([&] { rig.images.loadScreenImage("PIC", 0); }), c.error);
    EXPECT_EQ(cellsChanged(rig), c.changed);
  }
}

// Data longer than the first read takes: the rest lands after it, in order,
// wrapping past the segment's end; a short file leaves what it held in place.
TEST(LoadScreenImage, DataPastTheFirstReadLandsInOrder) {
  struct Case {
    std::size_t length, present;
    std::uint16_t offset;
    int error;
  };
  // From offset 60000 a segment of 65536 bytes has 5536 left, so of 10000 bytes the last 4464
  // continue at offset 0. In the last case the longest possible length starts at 1 and leaves only
  // byte 0 untouched.
  const Case cases[] = {
      {30000, 30000, 0, 0},
      {30000, 20000, 0, err::BadFileMode},
      {10000, 10000, 60000, 0},
      {12000, 9000, 60000, err::BadFileMode},
      {65535, 65535, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + " at " + std::to_string(c.offset));
    Rig rig;
    for (std::size_t i = 0; i < DisplayMemory::kSize; ++i) rig.memory.byte(i) = 0xEE;
    std::vector<std::uint8_t> data(c.present);
    // The pattern repeats only every 251 bytes, so a block that lands in the wrong place or order
    // does not match by chance.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7 % 251);
    rig.dir.write("PIC.BAS", screenImage(data, static_cast<std::uint16_t>(c.length)));
    EXPECT_EQ(errorOf([&] { rig.images.loadScreenImage("PIC", c.offset); }), c.error);
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < DisplayMemory::kSize; ++i) {
      // Starts at the load offset and goes once around the segment, so the bytes a load must not
      // touch are checked as well.
      const std::size_t at = (c.offset + i) % DisplayMemory::kSize;
      const std::uint8_t expected = i < c.present ? data[i] : 0xEE;
      // Mismatches are counted, so a misplaced block gives one failure and not thousands.
      if (rig.memory.byte(at) != expected) ++wrong;
    }
    EXPECT_EQ(wrong, 0u);
  }
}

TEST(LoadScreenImage, ShortDataFillsRowsInOrder) {
  Rig rig;
  drawEarlierPicture(rig);
  std::vector<std::uint8_t> half = ScreenData('X', 0x1F).bytes;
  half.resize(2000);
  rig.dir.write("PIC.BAS", screenImage(half, 4000));
  EXPECT_EQ(errorOf([&] { rig.images.loadScreenImage("PIC", 0); }), err::BadFileMode);
  // 1000 cells are 12 full rows and 40 cells of row 13, so the picture ends at column 40 and the
  // background goes on from column 41.
  EXPECT_EQ(rig.memory.charAt(12, 80), 'X');
  EXPECT_EQ(rig.memory.charAt(13, 40), 'X');
  EXPECT_EQ(rig.memory.charAt(13, 41), '.');
  EXPECT_EQ(rig.memory.attrAt(25, 80), 0x07);
}

TEST(LoadScreenImage, NamesAndTheirErrors) {
  struct Case {
    const char* name;
    int error;
  };
  // The empty name and wildcards pass qualifyFileName but are errors here, and so is a device
  // name. A name without a dot gets .BAS; a dot at the end prevents that.
  const Case cases[] = {
      {"PAGE1", 0},                        // PAGE1.BAS
      {"page1", 0},                        // case does not matter
      {"PAGE1.", 0},                       // the file PAGE1, no extension
      {"PAGE2", err::FileNotFound},        // only PAGE2 exists, not PAGE2.BAS
      {"PAGE2.", 0},
      {"", err::BadFileNameOrNumber},
      {"KYBD:", err::IllegalFunctionCall},
      {"scrn:x", err::IllegalFunctionCall},
      {"PAGE*", err::BadFileName},
      {"P?GE1", err::BadFileName},
      {"A+B", err::BadFileName},
      {"Q:PAGE1", err::DeviceUnavailable},
      {"NODIR\\PAGE1", err::PathNotFound},
      {"SUB.", err::PathFileAccessError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.dir.write("PAGE1.BAS", screenImage(ScreenData('1', 0x07).bytes));
    rig.dir.write("PAGE1", screenImage(ScreenData('n', 0x07).bytes));
    rig.dir.write("PAGE2", screenImage(ScreenData('2', 0x07).bytes));
    rig.dir.mkdir("SUB");
    EXPECT_EQ(errorOf([&] { rig.images.loadScreenImage(ByteString(c.name), 0); }), c.error);
  }
  // Loads both files one after the other to prove that the two names reach different files: PAGE1
  // shows '1' from PAGE1.BAS, and PAGE1. shows 'n' from the file without an extension.
  Rig rig;
  rig.dir.write("PAGE1.BAS", screenImage(ScreenData('1', 0x07).bytes));
  rig.dir.write("PAGE1", screenImage(ScreenData('n', 0x07).bytes));
  rig.images.loadScreenImage("PAGE1", 0);
  EXPECT_EQ(rig.memory.charAt(1, 1), '1');
  rig.images.loadScreenImage("PAGE1.", 0);
  EXPECT_EQ(rig.memory.charAt(1, 1), 'n');
}

TEST(LoadScreenImage, LeavesConsoleStateAlone) {
  Rig rig;
  rig.console.locateCursor(7, 9);
  rig.console.setColors(14, 1);
  rig.dir.write("P.BAS", screenImage(ScreenData('x', 0x4E).bytes));
  rig.images.loadScreenImage("P", 0);
  EXPECT_EQ(rig.console.cursorRow(), 7);
  EXPECT_EQ(rig.console.cursorColumn(), 9);
  // Foreground 14 on background 1 is 1 * 16 + 14 = 1Eh. The image's 4Eh belongs to its cells and
  // must not become the current colour.
  EXPECT_EQ(rig.console.screen().currentAttribute, 0x1E);
}

TEST(LoadScreenImage, WithoutOffsetGoesWhereTheHeaderSays) {
  Rig rig;
  drawEarlierPicture(rig);
  // A screen row is 160 bytes, so offset 160 in the header is row 2, column 1, and the four data
  // bytes fill two cells.
  rig.dir.write("P.BAS", screenImage({'A', 0x0C, 'B', 0x0C}, 4, kImageMarker, kColourTextSegment, 160));
  rig.images.loadScreenImage("P", std::nullopt);
  EXPECT_EQ(rig.memory.charAt(2, 1), 'A');
  EXPECT_EQ(rig.memory.charAt(2, 2), 'B');
  EXPECT_EQ(cellsChanged(rig), 2);
}

TEST(LoadScreenImage, ClosesTheFileBeforeRaising) {
  Rig rig;
  const auto path = rig.dir.write("P.BAS", screenImage({'A', 0x07}, 4000));
  EXPECT_EQ(errorOf([&] { rig.images.loadScreenImage("P", 0); }), err::BadFileMode);
  // No lock is left behind: a writer's exclusive lock is granted at once.
  const int fd = ::open(path.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  // LOCK_NB makes the call fail at once and not wait if the loader still held a lock on the file.
  EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  ::close(fd);

  // The close comes first: when it fails, its error is the one raised, not the short file's.
  for (const std::string& data : {screenImage({'A', 0x07}, 4000), std::string("\xFD\x00")}) {
    SCOPED_TRACE(data.size());
    FailingRig failing;
    failing.dir.write("P.BAS", data);
    failing.host.closeFailure = platform::FileFailure::DeviceIO;
    EXPECT_EQ(errorOf([&] { failing.runTime.images.loadScreenImage("P", 0); }), err::DeviceIOError);
    EXPECT_TRUE(failing.host.open.empty());
  }
}

TEST(LoadScreenImage, FileLockedByAWriterIsPermissionDenied) {
  Rig rig;
  const auto path = rig.dir.write("P.BAS", screenImage(ScreenData('x', 0x07).bytes));
  const int fd = ::open(path.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  // An flock lock belongs to the open file and not to the process, so this one blocks the loader's
  // own open although both run in the same test.
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(errorOf([&] { rig.images.loadScreenImage("P", 0); }), err::PermissionDenied);
  ::close(fd);
}

}  // namespace
}  // namespace gq::test
