/*
 * Builds errors that record where they were raised, combining the current stretch with an address
 * made from the source file and line. The stretch is copied at construction, so scopes unwinding
 * afterwards do not alter the report.
 */
#include "runtime/errors/RuntimeError.h"

#include "runtime/errors/Messages.h"

namespace gq {
namespace {

int stretchNow = 0;

std::uint16_t hashFileName(const char* path) {
  // Only the name after the last slash counts, so the build directory does not change the address.
  const char* base = path;
  for (const char* p = path; *p; ++p)
    if (*p == '/' || *p == '\\') base = p + 1;
  std::uint32_t h = 2166136261u;  // FNV-1a, folded to 16 bits
  for (const char* p = base; *p; ++p) h = (h ^ static_cast<unsigned char>(*p)) * 16777619u;
  return static_cast<std::uint16_t>(h ^ (h >> 16));
}

ErrorPlace placeOf(const SourcePlace& where) {
  return {stretchNow, hashFileName(where.file_name()), static_cast<std::uint16_t>(where.line())};
}

}  // namespace

RuntimeError::RuntimeError(int number, SourcePlace where)
    : number_(number), place_(placeOf(where)) {}

RuntimeError RuntimeError::internal(InternalFailure failure, SourcePlace where) {
  // The 0 is a filler: isNumbered() tests internal_, not the number.
  RuntimeError e(0, where);
  e.internal_ = failure;
  return e;
}

const char* RuntimeError::what() const noexcept {
  return isNumbered() ? messageText(number_) : internalFailureText(internal_);
}

int currentStretch() { return stretchNow; }

// Saving the old value lets scopes nest, provided they end in reverse order.
StretchScope::StretchScope(int stretch) : saved_(stretchNow) { stretchNow = stretch; }
StretchScope::~StretchScope() { stretchNow = saved_; }

}  // namespace gq
