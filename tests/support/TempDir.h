#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/files/ImageFormat.h"

namespace gq::test {

// A real directory under the system's temporary folder, removed afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path write(const std::string& name, const std::string& bytes) const;
  std::filesystem::path mkdir(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

// A screen image file's bytes: the header and the data.
std::string screenImage(const std::vector<std::uint8_t>& data, std::uint16_t length,
                        std::uint8_t marker = kImageMarker, std::uint16_t segment = kColourTextSegment,
                        std::uint16_t offset = 0);
std::string screenImage(const std::vector<std::uint8_t>& data);

// A file's whole content; empty when it cannot be read.
std::string fileBytes(const std::filesystem::path& file);

// Full-screen data where every cell is the same character and attribute.
std::vector<std::uint8_t> filledScreen(std::uint8_t ch, std::uint8_t attr);

}  // namespace gq::test
