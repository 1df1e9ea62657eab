/*
 * Wraps std::string as a length-limited value whose bytes read as unsigned, and declares the
 * operations built on it. The string_view constructor checks the limit, and the wrapped string is
 * handed out only as const, so outside code cannot grow it past the limit.
 */
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace gq {

// A string value: 0 to 32,767 bytes of code page 437, zero bytes allowed.
class ByteString {
 public:
  static constexpr std::size_t kMaxLength = 32767;

  ByteString() = default;
  // Literals and host text; raises 5 past the maximum length.
  ByteString(std::string_view bytes);  // NOLINT(google-explicit-constructor)
  // The length is found by looking for the zero terminator, so text with zero bytes inside must
  // come in as a string_view.
  ByteString(const char* bytes) : ByteString(std::string_view(bytes)) {}  // NOLINT

  std::size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  std::uint8_t operator[](std::size_t i) const { return static_cast<std::uint8_t>(bytes_[i]); }
  std::string_view view() const { return bytes_; }
  const std::string& str() const { return bytes_; }

  friend bool operator==(const ByteString& a, const ByteString& b) { return a.bytes_ == b.bytes_; }

 private:
  std::string bytes_;
};

enum class Order { Less, Equal, Greater };

ByteString joinStrings(const ByteString& a, const ByteString& b);
void assignString(ByteString& variable, const ByteString& value);
Order compareStrings(const ByteString& a, const ByteString& b);
ByteString leftPart(const ByteString& s, int n);
int stringLength(const ByteString& s);
ByteString repeatChar(int n, int code);
ByteString repeatFirstChar(int n, const ByteString& s);

}  // namespace gq
