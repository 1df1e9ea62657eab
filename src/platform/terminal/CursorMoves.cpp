#include "platform/terminal/CursorMoves.h"

namespace gq::platform {

CursorMoves::CursorMoves(const Capabilities& caps)
    : caps_(caps), ansi_(withoutPadding(caps.cursorAddress) == "\033[%i%p1%d;%p2%dH") {}

std::string_view CursorMoves::formatted(std::unordered_map<int, std::string>& cache, int key,
                                        const std::string& capability, int first, int second) {
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.emplace(key, formatCapability(capability, first, second)).first;
  return it->second;
}

std::string_view CursorMoves::between(std::optional<Position> from, Position to) {
  if (from == to) return {};
  const int key = to.row << 16 | to.column;
  auto absolute = absolute_.find(key);
  if (absolute == absolute_.end()) {
    std::string move = ansi_ && to.column == 0 ? "\033[" + std::to_string(to.row + 1) + "H"
                                               : formatCapability(caps_.cursorAddress, to.row, to.column);
    absolute = absolute_.emplace(key, std::move(move)).first;
  }
  std::string_view best = absolute->second;
  auto consider = [&](std::string_view candidate) {
    if (!candidate.empty() && (best.empty() || candidate.size() < best.size())) best = candidate;
  };
  if (from && from->column == to.column) consider(formatted(row_, to.row, caps_.rowAddress, to.row));
  if (from && from->row == to.row) {
    consider(formatted(column_, to.column, caps_.columnAddress, to.column));
    const int right = to.column - from->column;
    if (right == 1) consider(caps_.cursorRight);
    if (right > 0) consider(formatted(right_, right, caps_.parmRight, right));
  }
  return best;
}

}  // namespace gq::platform
