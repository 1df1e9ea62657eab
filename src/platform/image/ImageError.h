#pragma once
#include <stdexcept>

namespace gq::platform {

// A picture file that could not be written, with a message that says why.
class ImageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace gq::platform
