#pragma once
#include <cstdlib>
#include <cstring>
#include <new>

namespace gq::platform {

// A step of start-up that a test can make fail as an allocation would
// (GQ_TEST_FAIL_AT names the step); otherwise it does nothing.
inline void startUpStep(const char* name) {
  static const char* const failAt = std::getenv("GQ_TEST_FAIL_AT");
  if (failAt && std::strcmp(failAt, name) == 0) throw std::bad_alloc();
}

}  // namespace gq::platform
