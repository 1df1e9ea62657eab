#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "runtime/console/DisplayMemory.h"
#include "runtime/files/FileNames.h"
#include "runtime/files/ImageFormat.h"

namespace gq {

class OpenImage;

// A real number rounded (halves to even) to a 16-bit segment; raises 6.
std::uint16_t roundToSegment(double value);

// Loads screen images into the memory of the display segment.
class ScreenImageLoader {
 public:
  ScreenImageLoader(FileService& files, DisplayMemory& memory) : files_(files), memory_(memory) {}

  void setDisplaySegment(std::uint16_t segment) { displaySegment_ = segment; }
  std::uint16_t displaySegment() const { return displaySegment_; }

  // With an offset, into the display segment; without, where the header says.
  void loadScreenImage(const ByteString& name, std::optional<std::uint16_t> offset);
  // The same; a file that cannot be opened (a page that is not there) gives
  // its error back instead of throwing it. Other errors are thrown.
  std::optional<RuntimeError> loadOrGiveBack(const ByteString& name, std::optional<std::uint16_t> offset);
  // The file an image name opens (the default extension .BAS); raises 52, 5, 64 or 68.
  QualifiedName qualifyImageName(const ByteString& name) const;

 private:
  // The data a first read takes beside the header: a screen and more.
  static constexpr std::size_t kFirstReadData = 8192;

  void load(platform::FileHandle handle, std::optional<std::uint16_t> offset);
  void place(std::uint16_t segment, std::size_t start, const std::uint8_t* data, std::size_t size);
  // The data the first read did not hold; how many bytes came.
  std::size_t readRest(OpenImage& file, std::uint16_t segment, std::size_t start, std::size_t size);

  FileService& files_;
  DisplayMemory& memory_;
  std::uint16_t displaySegment_ = kColourTextSegment;
  std::array<std::uint8_t, kImageHeaderSize + kFirstReadData> firstRead_{};
};

}  // namespace gq
