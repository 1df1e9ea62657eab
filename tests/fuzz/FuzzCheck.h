#pragma once
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "runtime/errors/RuntimeError.h"

namespace gq::fuzz {

// A property that does not hold: said on standard error, then abort, which
// libFuzzer and the replay both report as a failing input.
[[noreturn]] inline void propertyFailed(const char* file, int line, const char* what) {
  std::fprintf(stderr, "fuzz property failed at %s:%d: %s\n", file, line, what);
  std::fflush(stderr);
  std::abort();
}

#define GQ_FUZZ_CHECK(condition, what) \
  ((condition) ? static_cast<void>(0) : ::gq::fuzz::propertyFailed(__FILE__, __LINE__, what))

// Whether number is one of the allowed ones.
inline bool oneOf(int number, std::initializer_list<int> allowed) {
  for (int n : allowed)
    if (n == number) return true;
  return false;
}

// Runs f: the number of the RuntimeError it raises (0 when none), which must
// be a numbered error of the allowed ones.
template <typename F>
int raisedOnly(std::initializer_list<int> allowed, const char* what, F&& f) {
  try {
    f();
  } catch (const RuntimeError& e) {
    if (!e.isNumbered() || !oneOf(e.number(), allowed)) {
      std::fprintf(stderr, "raised %d (%s)\n", e.number(), e.what());
      propertyFailed(__FILE__, __LINE__, what);
    }
    return e.number();
  }
  return 0;
}

}  // namespace gq::fuzz
