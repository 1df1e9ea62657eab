/*
 * Judges page files by two routes: the viewer's own loader, which tells whether a page can be
 * shown, and the raw bytes, whose header tells what would look wrong. examinePage runs the loader
 * first and goes on to the header unless the file is missing, so a page can carry an error number
 * as well as faults. Runtime errors become data here, except in pageFileBytes, which closes its
 * handle and lets them through.
 */
#include "gql/PageFile.h"

#include <cstdio>
#include <memory>

#include "runtime/errors/ErrorNumbers.h"
#include "runtime/errors/Messages.h"
#include "runtime/files/ImageFormat.h"

namespace gq::gql {
namespace {

// The header and 65535 data bytes; readPage asks for one byte more, so that a longer file still
// shows a surplus.
constexpr std::size_t kLargestFile = kImageHeaderSize + 65535;

std::string hex(unsigned value, int digits) {
  char text[8];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

// The file's bytes (past the largest image only one more), through the
// viewer's own file names; none when it cannot be opened.
std::optional<std::string> readPage(RunTime& runTime, const ByteString& name) {
  try {
    const QualifiedName qualified = runTime.images.qualifyImageName(name);
    const platform::FileHandle handle = runTime.files.openForReading(qualified, platform::Sharing::Ordinary);
    const std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[kLargestFile + 1]);  // not cleared: read over
    std::size_t got = 0;
    // The handle must be closed on failure too; the rethrown error then reaches the outer catch,
    // which turns it into no bytes.
    try {
      got = runTime.files.read(handle, buffer.get(), kLargestFile + 1, Reader::ImageLoader);
    } catch (const RuntimeError&) {
      runTime.files.close(handle, Reader::ImageLoader);
      throw;
    }
    runTime.files.close(handle, Reader::ImageLoader);
    return std::string(reinterpret_cast<const char*>(buffer.get()), got);
  } catch (const RuntimeError&) {
    return std::nullopt;
  }
}

// Faults add up, since one header can be wrong in several ways; only a file shorter than the
// header ends the look early, as there is nothing to decode.
void lookAtHeader(const std::string& bytes, PageLook& look) {
  std::vector<std::string>& faults = look.faults;
  if (bytes.size() < kImageHeaderSize) {
    faults.push_back("only " + std::to_string(bytes.size()) + " bytes: shorter than the 7-byte header");
    return;
  }
  HeaderBytes raw{};
  std::copy_n(bytes.begin(), kImageHeaderSize, raw.begin());
  const ScreenImageHeader header = decodeHeader(raw);
  const std::size_t data = bytes.size() - kImageHeaderSize;
  if (header.imageMarker != kImageMarker)
    faults.push_back("its first byte is " + hex(header.imageMarker, 2) + "h, not FDh: is it a screen image?");
  if (header.imageSegment != kColourTextSegment)
    faults.push_back("saved from segment " + hex(header.imageSegment, 4) + "h, not B800h: not the text screen");
  if (header.imageOffset != 0)
    faults.push_back("saved from offset " + hex(header.imageOffset, 4) + "h, not 0: its cells land out of place");
  // A header announcing 4000 bytes in a file with 3990 after the header reports "3990 data bytes
  // of 4000".
  if (data < header.imageLength)
    faults.push_back("shorter than its header says: " + std::to_string(data) + " data bytes of " +
                     std::to_string(header.imageLength));
  if (header.imageLength < kScreenBytes)
    faults.push_back("its data covers only " + std::to_string(header.imageLength) +
                     " of the screen's 4000 bytes: the rest keeps the page before");
  if (header.imageLength > kScreenBytes)
    faults.push_back(std::to_string(header.imageLength - kScreenBytes) +
                     " of its data bytes lie past the 4000 visible ones and are never seen");
  if (data > header.imageLength) {
    const std::size_t after = data - header.imageLength;
    look.remarks.push_back(std::to_string(after) + (after == 1 ? " byte after its data is" : " bytes after its data are") +
                           " never read");
  }
}

}  // namespace

bool PageLook::missing() const { return error == err::FileNotFound || error == err::PathNotFound; }

PageLook examinePage(RunTime& runTime, const ByteString& name) {
  PageLook look;
  try {
    // The load names just an offset, so the segment has to be set before it.
    runTime.images.setDisplaySegment(kColourTextSegment);
    runTime.images.loadScreenImage(name, 0);
  } catch (const RuntimeError& error) {
    look.error = error.number();
  }
  if (look.missing()) return look;
  if (const std::optional<std::string> bytes = readPage(runTime, name)) lookAtHeader(*bytes, look);
  // A page that fails to load although its header shows nothing odd still gets one fault, so the
  // caller has a reason to print.
  if (!look.shown() && look.faults.empty()) look.faults.push_back("the viewer cannot read it");
  return look;
}

std::string viewerError(int number) { return "error " + std::to_string(number) + ", " + messageText(number); }

// A page file's bytes as the loader would read them, by its name on drive C:.
std::string pageFileBytes(RunTime& runTime, const ByteString& name) {
  constexpr std::size_t kMostRead = kImageHeaderSize + 65535;
  const platform::FileHandle handle =
      runTime.files.openForReading(runTime.images.qualifyImageName(name), platform::Sharing::DenyWrite);
  std::string bytes;
  std::uint8_t buffer[16384];
  try {
    // The size is tested before each read, so the last block may carry the result past kMostRead;
    // a read of 0 bytes marks the end of the file.
    for (std::size_t n; bytes.size() < kMostRead && (n = runTime.files.read(handle, buffer, sizeof buffer, Reader::ImageLoader)) > 0;)
      bytes.append(reinterpret_cast<const char*>(buffer), n);
  } catch (const RuntimeError&) {
    runTime.files.close(handle, Reader::ImageLoader);
    throw;
  }
  runTime.files.close(handle, Reader::ImageLoader);
  return bytes;
}

}  // namespace gq::gql
