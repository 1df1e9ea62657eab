/*
 * Builds, joins, cuts and compares byte strings, reporting bad arguments and failed allocation as
 * numbered runtime errors. Functions that assemble new text hand a fill step to make, which
 * reserves the full length and passes the bytes through the checking constructor. They test their
 * arguments before building anything.
 */
#include "runtime/strings/ByteString.h"

#include <new>

#include "runtime/errors/ErrorNumbers.h"
#include "runtime/errors/RuntimeError.h"

namespace gq {
namespace {

// Builds a string value; memory that cannot be had is 14.
template <typename Fill>
ByteString make(std::size_t length, Fill fill) {
  try {
    std::string bytes;
    bytes.reserve(length);
    fill(bytes);
    return ByteString(bytes);
  } catch (const std::bad_alloc&) {
    throw RuntimeError(err::OutOfStringSpace);
  }
}

}  // namespace

ByteString::ByteString(std::string_view bytes) {
  if (bytes.size() > kMaxLength) throw RuntimeError(err::IllegalFunctionCall);
  try {
    bytes_.assign(bytes);
  } catch (const std::bad_alloc&) {
    throw RuntimeError(err::OutOfStringSpace);
  }
}

ByteString joinStrings(const ByteString& a, const ByteString& b) {
  if (a.size() + b.size() > ByteString::kMaxLength) throw RuntimeError(err::IllegalFunctionCall);
  return make(a.size() + b.size(), [&](std::string& out) {
    out.append(a.view());
    out.append(b.view());
  });
}

void assignString(ByteString& variable, const ByteString& value) {
  // The copy is complete before the variable is touched, so running out of memory leaves the old
  // value in place.
  ByteString copy = make(value.size(), [&](std::string& out) { out.append(value.view()); });
  variable = std::move(copy);
}

// Bytes compare as unsigned, so 0x80 sorts after 0x7F. When one string is a prefix of the other
// the shorter is less: "AB" comes before "ABC".
Order compareStrings(const ByteString& a, const ByteString& b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? Order::Less : Order::Greater;
  if (a.size() == b.size()) return Order::Equal;
  return a.size() < b.size() ? Order::Less : Order::Greater;
}

ByteString leftPart(const ByteString& s, int n) {
  if (n < 0) throw RuntimeError(err::IllegalFunctionCall);
  // The negative case is already gone; cast to an unsigned size it would pass for a huge count and
  // return all of s.
  if (static_cast<std::size_t>(n) >= s.size()) return s;
  return make(n, [&](std::string& out) { out.append(s.view().substr(0, n)); });
}

int stringLength(const ByteString& s) { return static_cast<int>(s.size()); }

ByteString repeatChar(int n, int code) {
  if (n < 0 || n > static_cast<int>(ByteString::kMaxLength)) throw RuntimeError(err::IllegalFunctionCall);
  // Only the low byte of code counts: 321 gives the same byte as 65.
  return make(n, [&](std::string& out) { out.append(n, static_cast<char>(code & 0xFF)); });
}

ByteString repeatFirstChar(int n, const ByteString& s) {
  // Checked before n is looked at, so an empty s raises the error even for a count of 0.
  if (s.empty()) throw RuntimeError(err::IllegalFunctionCall);
  return repeatChar(n, s[0]);
}

}  // namespace gq
