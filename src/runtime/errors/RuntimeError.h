#pragma once
#include <cstdint>
#include <exception>
#include <source_location>

namespace gq {

#if defined(__cpp_lib_source_location)
using SourcePlace = std::source_location;
#else
// Where std::source_location is missing (clang before 15 with libstdc++), the
// same two facts from the builtins, taken at the call site.
struct SourcePlace {
  static constexpr SourcePlace current(const char* file = __builtin_FILE(),
                                       unsigned line = __builtin_LINE()) noexcept {
    return SourcePlace(file, line);
  }
  constexpr const char* file_name() const noexcept { return file_; }
  constexpr unsigned line() const noexcept { return line_; }

 private:
  constexpr SourcePlace(const char* file, unsigned line) : file_(file), line_(line) {}
  const char* file_;
  unsigned line_;
};
#endif

// Where a failing operation stands: the numbered stretch of the viewer's flow
// (0 = none) and an address made from the source position that raised it.
struct ErrorPlace {
  int stretch = 0;
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
};

// The failures of the services' own machinery; they carry no number.
enum class InternalFailure { None, StringSpaceCorrupt, OutOfStackSpace };

class RuntimeError : public std::exception {
 public:
  explicit RuntimeError(int number, SourcePlace where = SourcePlace::current());
  static RuntimeError internal(InternalFailure failure,
                               SourcePlace where = SourcePlace::current());

  int number() const { return number_; }
  InternalFailure internalFailure() const { return internal_; }
  bool isNumbered() const { return internal_ == InternalFailure::None; }
  const ErrorPlace& place() const { return place_; }
  const char* what() const noexcept override;

 private:
  int number_;
  InternalFailure internal_ = InternalFailure::None;
  ErrorPlace place_;
};

// The stretch that errors raised from now on are reported in. The viewer sets
// it as its flow enters each numbered stretch; the scope puts back the old one.
int currentStretch();
class StretchScope {
 public:
  explicit StretchScope(int stretch);
  ~StretchScope();
  StretchScope(const StretchScope&) = delete;
  StretchScope& operator=(const StretchScope&) = delete;

 private:
  int saved_;
};

}  // namespace gq
