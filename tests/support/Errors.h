#pragma once
#include <functional>

#include "runtime/errors/RuntimeError.h"

namespace gq::test {

// The number of the run-time error `f` raises, 0 when it raises none.
inline int errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const RuntimeError& e) {
    return e.number();
  }
  return 0;
}

}  // namespace gq::test
