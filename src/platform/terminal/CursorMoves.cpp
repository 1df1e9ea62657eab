#include "platform/terminal/CursorMoves.h"

namespace gq::platform {

std::string_view CursorMoves::formatted(std::unordered_map<int, std::string>& cache, int key,
                                        const std::string& capability, int first, int second) {
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.emplace(key, formatCapability(capability, first, second)).first;
  return it->second;
}

std::string_view CursorMoves::between(std::optional<Position> from, Position to) {
  if (from == to) return {};
  std::string_view best = formatted(absolute_, to.row << 16 | to.column, caps_.cursorAddress, to.row, to.column);
  auto consider = [&](std::string_view candidate) {
    if (!candidate.empty() && (best.empty() || candidate.size() < best.size())) best = candidate;
  };
  if (from && from->row == to.row) {
    consider(formatted(column_, to.column, caps_.columnAddress, to.column));
    const int right = to.column - from->column;
    if (right == 1) consider(caps_.cursorRight);
    if (right > 0) consider(formatted(right_, right, caps_.parmRight, right));
  }
  return best;
}

}  // namespace gq::platform
