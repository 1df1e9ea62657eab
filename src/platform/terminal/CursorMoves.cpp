#include "platform/terminal/CursorMoves.h"

namespace gq::platform {

CursorMoves::CursorMoves(const Capabilities& caps)
    : caps_(caps),
      ansi_(withoutPadding(caps.cursorAddress) == "\033[%i%p1%d;%p2%dH"),
      cup_(caps.cursorAddress),
      ansiRow_(ansi_ ? "\033[%i%p1%dH" : ""),
      hpa_(caps.columnAddress),
      vpa_(caps.rowAddress),
      cuf_(caps.parmRight),
      cub_(caps.parmLeft),
      cud_(caps.parmDown),
      cuu_(caps.parmUp) {
  out_.reserve(256);
}

std::size_t CursorMoves::costOf(const Piece& piece) {
  if (piece.fixed) return piece.fixed->empty() ? Plan::kNone : piece.fixed->size() * static_cast<std::size_t>(piece.times);
  const std::size_t size = piece.table->of(piece.first, piece.second).size();
  return size == 0 ? Plan::kNone : size;
}

CursorMoves::Plan CursorMoves::single(const Piece& piece) {
  Plan plan;
  plan.pieces[0] = piece;
  plan.count = 1;
  plan.cost = costOf(piece);
  return plan;
}

CursorMoves::Plan CursorMoves::joined(const Plan& a, const Plan& b) {
  Plan plan;
  if (a.cost == Plan::kNone || b.cost == Plan::kNone || a.count + b.count > 3) return plan;
  for (int i = 0; i < a.count; ++i) plan.pieces[plan.count++] = a.pieces[i];
  for (int i = 0; i < b.count; ++i) plan.pieces[plan.count++] = b.pieces[i];
  plan.cost = a.cost + b.cost;
  return plan;
}

namespace {

void consider(auto& best, const auto& candidate) {
  if (candidate.cost < best.cost) best = candidate;
}

}  // namespace

CursorMoves::Plan CursorMoves::absolute(Position to) {
  Plan best = to.column == 0 && ansiRow_.present() ? single({nullptr, 0, &ansiRow_, to.row, 0})
                                                   : single({nullptr, 0, &cup_, to.row, to.column});
  if (to == Position{}) consider(best, single({&caps_.cursorHome, 1}));
  return best;
}

CursorMoves::Plan CursorMoves::alongTheRow(int from, int to) {
  Plan best;
  if (from == to) {
    best.cost = 0;
    return best;
  }
  consider(best, single({nullptr, 0, &hpa_, to}));
  if (to > from) {
    consider(best, single({&caps_.cursorRight, to - from}));
    consider(best, single({nullptr, 0, &cuf_, to - from}));
  } else {
    consider(best, single({&caps_.cursorLeft, from - to}));
    consider(best, single({nullptr, 0, &cub_, from - to}));
  }
  const Plan back = single({&caps_.carriageReturn, 1});
  if (to == 0) {
    consider(best, back);
  } else if (to < from) {
    consider(best, joined(back, single({&caps_.cursorRight, to})));
    consider(best, joined(back, single({nullptr, 0, &cuf_, to})));
  }
  return best;
}

CursorMoves::Plan CursorMoves::upOrDown(int from, int to) {
  Plan best;
  if (from == to) {
    best.cost = 0;
    return best;
  }
  consider(best, single({nullptr, 0, &vpa_, to}));
  if (to > from) {
    consider(best, single({&caps_.cursorDown, to - from}));
    consider(best, single({nullptr, 0, &cud_, to - from}));
  } else {
    consider(best, single({&caps_.cursorUp, from - to}));
    consider(best, single({nullptr, 0, &cuu_, from - to}));
  }
  return best;
}

void CursorMoves::write(const Plan& plan) {
  out_.clear();
  for (int i = 0; i < plan.count; ++i) {
    const Piece& piece = plan.pieces[i];
    if (piece.fixed) {
      for (int n = 0; n < piece.times; ++n) out_ += *piece.fixed;
    } else {
      out_ += piece.table->of(piece.first, piece.second);
    }
  }
}

std::string_view CursorMoves::between(std::optional<Position> from, Position to) {
  if (from == to) return {};
  Plan best = absolute(to);
  if (from) consider(best, joined(upOrDown(from->row, to.row), alongTheRow(from->column, to.column)));
  if (best.cost == Plan::kNone) return {};
  write(best);
  return out_;
}

}  // namespace gq::platform
