#pragma once
#include <cstddef>
#include <cstdint>

namespace gq::platform {

// Where an encoder puts its bytes. write takes all of them or throws.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void write(const std::uint8_t* bytes, std::size_t size) = 0;
};

}  // namespace gq::platform
