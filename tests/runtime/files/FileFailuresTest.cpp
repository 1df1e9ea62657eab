/*
 * Checks which error number each host failure turns into, first on the mapping functions alone and
 * then through the services that use them. One table holds the expected numbers by operation, and
 * the later tests put its failures into a FailingHost and compare what channels, image loading and
 * the directory listing raise. They also check what is left after an error: handles released,
 * channel numbers freed or kept, and the header already on the screen.
 */
#include <gtest/gtest.h>

#include "runtime/errors/ErrorNumbers.h"
#include "runtime/files/FileFailures.h"
#include "runtime/files/FailingHost.h"
#include "support/Errors.h"
#include "support/ScreenData.h"

namespace gq::test {
namespace {

using platform::FileFailure;

// What each failure kind raises, by the operation it happened in.
struct Row {
  FileFailure failure;
  const char* name;
  // Channel reads have two columns, because a disk file and a character device can give different
  // numbers for the same failure. The image loader has one, as its number does not depend on the
  // device.
  int open, diskRead, deviceRead, imageRead, search;
};
// Rows follow the order of the enumeration. For the first four kinds the number depends on the
// operation: FileNotFound is 53 on opening, 75 in a disk read, 57 in a device read and 54 in an
// image load. From LockConflict on, each kind has one number everywhere.
const Row kNumbers[] = {
    {FileFailure::FileNotFound, "FileNotFound", 53, 75, 57, 54, 53},
    {FileFailure::PathNotFound, "PathNotFound", 76, 75, 57, 54, 53},
    {FileFailure::AccessDenied, "AccessDenied", 75, 75, 57, 54, 53},
    {FileFailure::NoSuchDrive, "NoSuchDrive", 53, 75, 57, 54, 53},
    {FileFailure::LockConflict, "LockConflict", 70, 70, 70, 70, 70},
    {FileFailure::WriteProtected, "WriteProtected", 70, 70, 70, 70, 70},
    {FileFailure::UnknownUnit, "UnknownUnit", 68, 68, 68, 68, 68},
    {FileFailure::DriveNotReady, "DriveNotReady", 71, 71, 71, 71, 71},
    {FileFailure::UnknownMedium, "UnknownMedium", 72, 72, 72, 72, 72},
    {FileFailure::OutOfPaper, "OutOfPaper", 27, 27, 27, 27, 27},
    {FileFailure::WriteFault, "WriteFault", 25, 25, 25, 25, 25},
    {FileFailure::DeviceNotReady, "DeviceNotReady", 24, 24, 24, 24, 24},
    {FileFailure::TooManyFiles, "TooManyFiles", 67, 67, 67, 67, 67},
    {FileFailure::DeviceIO, "DeviceIO", 57, 57, 57, 57, 57},
};

TEST(FileFailures, EveryKindHasItsRow) {
  // DeviceIO has to stay the last enumerator for this count to cover the enumeration.
  ASSERT_EQ(std::size(kNumbers), static_cast<std::size_t>(FileFailure::DeviceIO) + 1);
  for (std::size_t i = 0; i < std::size(kNumbers); ++i) EXPECT_EQ(kNumbers[i].failure, static_cast<FileFailure>(i));
}

TEST(FileFailures, NumbersByOperation) {
  for (const Row& r : kNumbers) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(openFailureNumber(r.failure), r.open);
    EXPECT_EQ(readFailureNumber(r.failure, Reader::Channel, false), r.diskRead);
    EXPECT_EQ(readFailureNumber(r.failure, Reader::Channel, true), r.deviceRead);
    EXPECT_EQ(readFailureNumber(r.failure, Reader::ImageLoader, false), r.imageRead);
    EXPECT_EQ(readFailureNumber(r.failure, Reader::ImageLoader, true), r.imageRead);
    EXPECT_EQ(searchFailureNumber(r.failure), r.search);
    // Relies on the order of the enumeration: kinds from LockConflict on have a number of their
    // own, and deviceFailureNumber returns it. For the kinds before it there is none, and the
    // caller's operation decides.
    const bool deviceLevel = r.failure >= FileFailure::LockConflict;
    EXPECT_EQ(deviceFailureNumber(r.failure), deviceLevel ? std::optional<int>(r.open) : std::nullopt);
  }
}

// The services raise by the table whatever the host reports.
TEST(FileFailures, ChannelReadsAndClosesRaiseByTheTable) {
  for (const Row& r : kNumbers) {
    for (bool device : {false, true}) {
      SCOPED_TRACE(std::string(r.name) + (device ? " on a character device" : " on a disk file"));
      const int expected = device ? r.deviceRead : r.diskRead;
      FailingRig rig;
      rig.dir.write("F.TXT", "abc");
      // Makes the host call an ordinary disk file a character device, so both columns can be
      // tested with the same file.
      rig.host.characterDevice = device;
      const QualifiedName name = rig.runTime.files.qualifyFileName(ByteString("F.TXT"), std::nullopt);
      const platform::FileHandle handle = rig.runTime.files.openForReading(name, platform::Sharing::Ordinary);
      std::uint8_t buffer[8];
      // Set only after the file is open. The failed read leaves the handle open, so the close
      // below works on the same handle, and it raises by the same column as the read.
      rig.host.readFailure = r.failure;
      EXPECT_EQ(errorOf([&] { rig.runTime.files.read(handle, buffer, sizeof buffer, Reader::Channel); }), expected);
      rig.host.closeFailure = r.failure;
      EXPECT_EQ(errorOf([&] { rig.runTime.files.close(handle, Reader::Channel); }), expected);
      EXPECT_TRUE(rig.host.open.empty());  // released all the same
    }
  }
}

TEST(FileFailures, AChannelsFieldReadRaisesByTheTable) {
  for (const Row& r : kNumbers) {
    for (bool device : {false, true}) {
      SCOPED_TRACE(std::string(r.name) + (device ? " on a character device" : " on a disk file"));
      FailingRig rig;
      rig.dir.write("D.TXT", "A\r\n.GQL\r\n");
      rig.host.characterDevice = device;
      ChannelService& channels = rig.runTime.channels;
      channels.openChannel(ByteString("I"), 1, ByteString("D.TXT"), ChannelService::kDefaultRecordLength);
      // The channel is opened before the failure is set, so the error comes from reading the
      // field.
      rig.host.readFailure = r.failure;
      EXPECT_EQ(errorOf([&] { channels.readField(1); }), device ? r.deviceRead : r.diskRead);
      // A failed read does not close the channel; the program still has to do that.
      EXPECT_TRUE(channels.isOpen(1));
    }
  }
}

// A failing close must not keep a channel number occupied. Closing all channels has to go on past
// the first failure: 1 and 3 both fail to close, one error is raised, and both numbers and their
// handles are free afterwards.
TEST(FileFailures, ClosingChannelsRaisesAndStillFreesEveryNumber) {
  FailingRig rig;
  rig.dir.write("D.TXT", "x");
  ChannelService& channels = rig.runTime.channels;
  for (int n : {1, 2, 3}) channels.openChannel(ByteString("I"), n, ByteString("D.TXT"), ChannelService::kDefaultRecordLength);
  rig.host.closeFailure = platform::FileFailure::AccessDenied;
  EXPECT_EQ(errorOf([&] { channels.closeChannels({2}); }), err::PathFileAccessError);
  EXPECT_FALSE(channels.isOpen(2));
  rig.host.closeFailure = platform::FileFailure::DeviceIO;
  EXPECT_EQ(errorOf([&] { channels.closeAllChannels(); }), err::DeviceIOError);
  EXPECT_FALSE(channels.isOpen(1) || channels.isOpen(3));
  EXPECT_TRUE(rig.host.open.empty());
}

// Each failure is put into four places of a load. Only opening uses the open column; the header,
// the data and the close share the image column, so FileNotFound gives 53 on opening and 54 in the
// other three. The file must be closed in every case.
TEST(FileFailures, ImageLoadRaisesByTheTableAndClosesTheFile) {
  enum class Where { Open, Header, Data, Close };
  const std::pair<Where, const char*> places[] = {
      {Where::Open, "opening"}, {Where::Header, "reading the header"}, {Where::Data, "reading the data"},
      {Where::Close, "closing"}};
  for (const Row& r : kNumbers) {
    for (const auto& [where, place] : places) {
      SCOPED_TRACE(std::string(r.name) + " while " + place);
      FailingRig rig;
      // Data more than a first read takes: the rest is a read of its own.
      rig.dir.write("P.BAS", screenImage(std::vector<std::uint8_t>(20000, 'x'), 20000));
      if (where == Where::Open) rig.host.openFailure = r.failure;
      if (where == Where::Header || where == Where::Data) rig.host.readFailure = r.failure;
      // The first read, which brings the header, succeeds, and the failure hits the read for the
      // rest of the data.
      if (where == Where::Data) rig.host.readsBeforeFailure = 1;
      if (where == Where::Close) rig.host.closeFailure = r.failure;
      EXPECT_EQ(errorOf([&] { rig.runTime.images.loadScreenImage("P", 0); }), where == Where::Open ? r.open : r.imageRead);
      EXPECT_TRUE(rig.host.open.empty());
    }
  }
}

TEST(FileFailures, ListingRaisesByTheTableAfterTheHeader) {
  for (const Row& r : kNumbers) {
    SCOPED_TRACE(r.name);
    FailingRig rig;
    // This file matches the pattern, so an error can come only from the failure set below and not
    // from an empty search.
    rig.dir.write("S.\xFF", "x");
    rig.host.listFailure = r.failure;
    rig.runTime.console.locateCursor(9, 1);
    EXPECT_EQ(errorOf([&] { rig.runTime.listing.listDirectory(ByteString("*.\xFF")); }), r.search);
    // The header is printed before the directory is searched, so its drive letter is on row 9 and
    // the cursor on row 10 when the error is raised.
    EXPECT_EQ(rig.runTime.memory.charAt(9, 1), 'C');
    EXPECT_EQ(rig.runTime.console.cursorRow(), 10);
  }
}

}  // namespace
}  // namespace gq::test
