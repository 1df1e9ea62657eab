#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <string>

#include "platform/posix/PosixStreams.h"

namespace gq::platform {
namespace {

// Standard output a pipe for the test's length.
struct OutputToPipe {
  OutputToPipe() {
    EXPECT_EQ(pipe(ends), 0);
    fcntl(ends[1], F_SETPIPE_SZ, 1 << 20);  // room for all the test writes
    saved = dup(1);
    dup2(ends[1], 1);
  }
  ~OutputToPipe() {
    dup2(saved, 1);
    close(saved);
    close(ends[0]);
    close(ends[1]);
  }
  std::string waiting() const {
    std::string got;
    pollfd p{ends[0], POLLIN, 0};
    char buffer[65536];
    while (poll(&p, 1, 0) > 0) {
      const ssize_t n = read(ends[0], buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
  }
  int ends[2] = {-1, -1};
  int saved = -1;
};

TEST(PosixStreams, RedirectedOutputIsHeldUntilFlushedOrLarge) {
  OutputToPipe out;
  {
    PosixStreams streams;
    const std::string text = "Glimmerquill\r\n";
    for (char c : text) streams.writeOut(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(&c), 1));
    EXPECT_EQ(out.waiting(), "");  // not a write a byte
    streams.flushOut();
    EXPECT_EQ(out.waiting(), text);
    const std::string big(70 * 1024, 'x');  // more than is held: written without a flush
    streams.writeOut(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(big.data()), big.size()));
    EXPECT_EQ(out.waiting().size(), big.size());
    streams.writeOut(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>("end"), 3));
  }
  EXPECT_EQ(out.waiting(), "end");  // written at the end
}

}  // namespace
}  // namespace gq::platform
