#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/terminal/Capabilities.h"

namespace gq::platform {

// A place on the terminal, 0-based.
struct Position {
  int row = 0;
  int column = 0;
  bool operator==(const Position&) const = default;
};

// The shortest sequence that takes the cursor somewhere: an absolute move
// (cup), a column or row move (hpa, vpa) or a move to the right (cuf, cuf1),
// each formatted once and kept. Where cup is the ANSI one, a move to the first
// column leaves that parameter out, as ANSI allows.
class CursorMoves {
 public:
  explicit CursorMoves(const Capabilities& caps);

  // From a known place, or from anywhere when `from` is none. The view lasts
  // until the next call.
  std::string_view between(std::optional<Position> from, Position to);

 private:
  std::string_view formatted(std::unordered_map<int, std::string>& cache, int key, const std::string& capability,
                             int first, int second = 0);

  const Capabilities& caps_;
  bool ansi_;
  std::unordered_map<int, std::string> absolute_, column_, row_, right_;
};

}  // namespace gq::platform
