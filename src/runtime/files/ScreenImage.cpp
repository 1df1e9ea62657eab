/*
 * Loads a screen image from a file into display memory. The public calls qualify the name, open
 * the file and pass the handle to load, which gives it to an OpenImage, reads the header with the
 * first data, places that data and fetches the remainder if the buffer was filled. OpenImage
 * closes the handle on every way out, so load may throw at any step.
 */
#include "runtime/files/ScreenImage.h"

#include <cfenv>
#include <algorithm>
#include <cmath>
#include <span>
#include <utility>
#include <vector>

#include "runtime/errors/ErrorNumbers.h"
#include "runtime/errors/RuntimeError.h"

namespace gq {

// Keeps the image file open for one load.
class OpenImage {
 public:
  OpenImage(FileService& files, platform::FileHandle handle) : files_(files), handle_(handle) {}
  // Left by an error: the file is closed and the error raised stands.
  ~OpenImage() {
    if (handle_ >= 0) (void)files_.host().close(handle_);
  }
  // A copy would close the same handle a second time.
  OpenImage(const OpenImage&) = delete;
  OpenImage& operator=(const OpenImage&) = delete;

  // A failing read raises 54, or a device-level failure's number.
  std::size_t read(std::uint8_t* into, std::size_t size) {
    return files_.read(handle_, into, size, Reader::ImageLoader);
  }
  // The member is set to -1 before the close is tried, so if the close throws, the destructor does
  // not close the handle again.
  void close() { files_.close(std::exchange(handle_, -1), Reader::ImageLoader); }

 private:
  FileService& files_;
  platform::FileHandle handle_;
};

std::uint16_t roundToSegment(double value) {
  // Written as a negated range so that NaN fails it too. The bounds are one wider than the
  // result's range because rounding can still bring a value inside: -32768.5 becomes -32768, but
  // 65535.5 becomes 65536 and is caught by the second test.
  if (!(value > -32769.0 && value < 65536.0)) throw RuntimeError(err::Overflow);
  const double rounded = std::nearbyint(value);  // the default mode: halves to even
  if (rounded < -32768.0 || rounded > 65535.0) throw RuntimeError(err::Overflow);
  const auto whole = static_cast<std::int32_t>(rounded);
  // Negative values map to the same 16-bit pattern: -1 gives 65535 and -32768 gives 32768.
  return static_cast<std::uint16_t>(whole < 0 ? whole + 65536 : whole);
}

QualifiedName ScreenImageLoader::qualifyImageName(const ByteString& name) const {
  if (name.empty()) throw RuntimeError(err::BadFileNameOrNumber);
  if (isDeviceForm(name)) throw RuntimeError(err::IllegalFunctionCall);
  QualifiedName qualified = files_.qualifyFileName(name, ".BAS");
  if (qualified.hasWildcard) throw RuntimeError(err::BadFileName);
  return qualified;
}

void ScreenImageLoader::loadScreenImage(const ByteString& name, std::optional<std::uint16_t> offset) {
  const QualifiedName qualified = qualifyImageName(name);
  load(files_.openForReading(qualified, platform::Sharing::DenyWrite), offset);
}

std::optional<RuntimeError> ScreenImageLoader::loadOrGiveBack(const ByteString& name,
                                                              std::optional<std::uint16_t> offset) {
  const QualifiedName qualified = qualifyImageName(name);
  std::variant<platform::FileHandle, RuntimeError> opened =
      files_.openOrGiveBack(qualified, platform::Sharing::DenyWrite);
  if (auto* error = std::get_if<RuntimeError>(&opened)) return *error;
  load(std::get<platform::FileHandle>(opened), offset);
  return std::nullopt;
}

// The header and, where the file fits, all of the data in one read.
void ScreenImageLoader::load(platform::FileHandle handle, std::optional<std::uint16_t> offset) {
  OpenImage file(files_, handle);
  const std::size_t got = file.read(firstRead_.data(), firstRead_.size());
  if (got < kImageHeaderSize) {
    // Closing explicitly lets a device failure at the close raise its own number ahead of the 54
    // below.
    file.close();
    throw RuntimeError(err::BadFileMode);
  }
  const ScreenImageHeader header =
      decodeHeader(std::span<const std::uint8_t, kImageHeaderSize>(firstRead_.data(), kImageHeaderSize));

  const std::uint16_t segment = offset ? displaySegment_ : header.imageSegment;
  const std::uint16_t start = offset ? *offset : header.imageOffset;
  // Bytes in the file beyond the header's length are ignored.
  std::size_t have = std::min<std::size_t>(got - kImageHeaderSize, header.imageLength);
  place(segment, start, firstRead_.data() + kImageHeaderSize, have);
  // Only a completely filled buffer suggests that more data follows. For a length of 10000, the
  // first read supplies 8192 bytes and readRest is asked for 1808.
  if (have < header.imageLength && got == firstRead_.size())
    have += readRest(file, segment, start + have, header.imageLength - have);
  file.close();
  // A file shorter than its header claims is reported only now, after the data that did come has
  // been placed.
  if (have < header.imageLength) throw RuntimeError(err::BadFileMode);
}

// Data in the colour text segment is on the display; past the segment's end
// the offset wraps. Other segments are memory the display does not show.
void ScreenImageLoader::place(std::uint16_t segment, std::size_t start, const std::uint8_t* data, std::size_t size) {
  if (segment != kColourTextSegment) return;
  // A block that fits is copied in one piece; one that crosses the end goes byte by byte, so that
  // each offset can wrap.
  if (start + size <= DisplayMemory::kSize) {
    std::copy(data, data + size, &memory_.byte(start));
    return;
  }
  for (std::size_t i = 0; i < size; ++i) memory_.byte(start + i) = data[i];
}

// Reads straight into display memory when the block fits there. Otherwise a buffer takes the data,
// even for a segment that place ignores, because the count returned still decides whether the file
// was too short.
std::size_t ScreenImageLoader::readRest(OpenImage& file, std::uint16_t segment, std::size_t start, std::size_t size) {
  if (segment == kColourTextSegment && start + size <= DisplayMemory::kSize)
    return file.read(&memory_.byte(start), size);
  std::vector<std::uint8_t> data(size);
  const std::size_t got = file.read(data.data(), data.size());
  place(segment, start, data.data(), got);
  return got;
}

}  // namespace gq
