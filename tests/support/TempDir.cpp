/*
 * Gives tests a real folder to work in and bytes to put there. Constructing the class creates the
 * folder, its methods add files and subfolders below it, and destruction removes the lot. The free
 * functions build screen image data and read files back.
 */
#include "support/TempDir.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "runtime/files/ImageFormat.h"

namespace gq::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "gq-test-XXXXXX").string();
  // mkdtemp overwrites the six X's in place, so it needs a writable string, and path_ is taken
  // only afterwards.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Emptying the folder needs these rights, which a test may have taken away; errors go to
  // `ignored` so that none is thrown from the destructor.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDir::write(const std::string& name, const std::string& bytes) const {
  const std::filesystem::path file = path_ / name;
  std::filesystem::create_directories(file.parent_path());
  // The temporary stream closes at the end of this statement, so the bytes are written out before
  // the path is returned.
  std::ofstream(file, std::ios::binary) << bytes;
  return file;
}

std::filesystem::path TempDir::mkdir(const std::string& name) const {
  std::filesystem::create_directories(path_ / name);
  return path_ / name;
}

std::string screenImage(const std::vector<std::uint8_t>& data, std::uint16_t length, std::uint8_t marker,
                        std::uint16_t segment, std::uint16_t offset) {
  return encodeImage({marker, segment, offset, length}, data);
}

std::string screenImage(const std::vector<std::uint8_t>& data) {
  return screenImage(data, static_cast<std::uint16_t>(data.size()));
}

std::vector<std::uint8_t> filledScreen(std::uint8_t ch, std::uint8_t attr) {
  std::vector<std::uint8_t> data;
  for (std::size_t i = 0; i < kScreenBytes; i += 2) {
    data.push_back(ch);
    data.push_back(attr);
  }
  return data;
}

std::string fileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace gq::test
