#pragma once
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/raster/PsfFont.h"

namespace gq::test {

// The bytes of a file, gunzipped when compressed.
inline std::vector<std::uint8_t> readGzip(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  gzFile in = gzopen(path.c_str(), "rb");
  if (!in) return bytes;
  std::uint8_t buffer[4096];
  for (int n; (n = gzread(in, buffer, sizeof buffer)) > 0;) bytes.insert(bytes.end(), buffer, buffer + n);
  gzclose(in);
  return bytes;
}

// The default font's glyph rows, read straight from the file: a PSF1 header
// of 4 bytes, then 16 bytes a glyph in code order.
class DefaultFontFile {
 public:
  DefaultFontFile() : bytes_(readGzip(platform::kDefaultFontPath)) {}
  // Whether the file is there and has the layout this reader expects.
  bool usable() const {
    return bytes_.size() >= 4 + 256 * 16 && bytes_[0] == 0x36 && bytes_[1] == 0x04 && bytes_[3] == 16;
  }
  std::uint8_t row(std::uint8_t code, int r) const { return bytes_[4 + code * 16 + r]; }
  // Whether the glyph's pixel (x 0..7, y 0..15) is set.
  bool pixel(std::uint8_t code, int x, int y) const { return (row(code, y) >> (7 - x)) & 1; }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace gq::test
