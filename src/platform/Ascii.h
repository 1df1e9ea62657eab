#pragma once
#include <string>

namespace gq::platform {

// a to z as A to Z; every other byte, 128 to 255 included, as it is.
constexpr char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
inline std::string upperAscii(std::string s) {
  for (char& c : s) c = upperAscii(c);
  return s;
}

// A to Z as a to z; every other byte as it is.
constexpr char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

}  // namespace gq::platform
