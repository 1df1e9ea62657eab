#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace gq::platform {

// Bytes that come one at a time, gathered into UTF-8 characters.
class Utf8Bytes {
 public:
  // The character this byte completes; none while one is incomplete, or
  // when the bytes were no UTF-8 (they are dropped).
  std::optional<char32_t> add(std::uint8_t byte);
  void clear() { bytes_.clear(); }

 private:
  std::string bytes_;
};

}  // namespace gq::platform
