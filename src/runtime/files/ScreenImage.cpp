#include "runtime/files/ScreenImage.h"

#include <cfenv>
#include <cmath>
#include <vector>

#include "runtime/errors/ErrorNumbers.h"
#include "runtime/errors/RuntimeError.h"

namespace gq {
namespace {

// Keeps the image file open for one load.
class OpenImage {
 public:
  OpenImage(FileService& files, platform::FileHandle handle) : files_(files), handle_(handle) {}
  ~OpenImage() { close(); }
  OpenImage(const OpenImage&) = delete;
  OpenImage& operator=(const OpenImage&) = delete;

  std::size_t read(std::uint8_t* into, std::size_t size) {
    std::optional<std::size_t> n = files_.read(handle_, into, size);
    if (!n) failed_ = true;
    return n.value_or(0);
  }
  bool failed() const { return failed_; }
  void close() {
    if (handle_ >= 0) files_.close(handle_);
    handle_ = -1;
  }

 private:
  FileService& files_;
  platform::FileHandle handle_;
  bool failed_ = false;
};

}  // namespace

std::uint16_t roundToSegment(double value) {
  if (!(value > -32769.0 && value < 65536.0)) throw RuntimeError(err::Overflow);
  const double rounded = std::nearbyint(value);  // the default mode: halves to even
  if (rounded < -32768.0 || rounded > 65535.0) throw RuntimeError(err::Overflow);
  const auto whole = static_cast<std::int32_t>(rounded);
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

  OpenImage file(files_, files_.openForReading(qualified, platform::Sharing::DenyWrite));
  HeaderBytes raw{};
  if (file.read(raw.data(), raw.size()) < raw.size()) {
    file.close();
    throw RuntimeError(err::BadFileMode);
  }
  const ScreenImageHeader header = decodeHeader(raw);

  const std::uint16_t segment = offset ? displaySegment_ : header.imageSegment;
  const std::uint16_t start = offset ? *offset : header.imageOffset;
  std::size_t got = 0;
  if (segment == kColourTextSegment && start + std::size_t{header.imageLength} <= DisplayMemory::kSize) {
    got = file.read(&memory_.byte(start), header.imageLength);
  } else {
    // Past the segment's end the offset wraps; other segments are memory the
    // display does not show, so their data is read and dropped.
    std::vector<std::uint8_t> data(header.imageLength);
    got = file.read(data.data(), data.size());
    if (segment == kColourTextSegment)
      for (std::size_t i = 0; i < got; ++i) memory_.byte(start + i) = data[i];
  }
  const bool failed = file.failed();
  file.close();
  if (failed || got < header.imageLength) throw RuntimeError(err::BadFileMode);
}

}  // namespace gq
