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
  const std::size_t size = piece.pair ? piece.table->length(piece.first, piece.second) : piece.table->length(piece.first);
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

void CursorMoves::considerStep(Plan& best, const std::string& step, int times) {
  if (!step.empty() && step.size() * static_cast<std::size_t>(times) < best.cost) consider(best, single({&step, times}));
}

void CursorMoves::considerTable(Plan& best, FormattedCapability& table, int value) {
  if (table.present() && table.shortest() < best.cost) consider(best, single({nullptr, 0, &table, value, 0, false}));
}

void CursorMoves::considerTable(Plan& best, FormattedCapability& table, int first, int second) {
  if (table.present() && table.shortest() < best.cost) consider(best, single({nullptr, 0, &table, first, second, true}));
}

CursorMoves::Plan CursorMoves::absolute(Position to) {
  Plan best;
  if (to.column == 0 && ansiRow_.present()) considerTable(best, ansiRow_, to.row);
  else considerTable(best, cup_, to.row, to.column);
  if (to == Position{}) considerStep(best, caps_.cursorHome, 1);
  return best;
}

CursorMoves::Plan CursorMoves::alongTheRow(int from, int to) {
  Plan best;
  if (from == to) {
    best.cost = 0;
    return best;
  }
  considerTable(best, hpa_, to);
  if (to > from) {
    considerStep(best, caps_.cursorRight, to - from);
    considerTable(best, cuf_, to - from);
    return best;
  }
  considerStep(best, caps_.cursorLeft, from - to);
  if (to == 0) considerStep(best, caps_.carriageReturn, 1);
  considerTable(best, cub_, from - to);
  if (to > 0 && !caps_.carriageReturn.empty() && caps_.carriageReturn.size() < best.cost) {
    const Plan back = single({&caps_.carriageReturn, 1});
    Plan right;
    considerStep(right, caps_.cursorRight, to);
    considerTable(right, cuf_, to);
    consider(best, joined(back, right));
  }
  return best;
}

CursorMoves::Plan CursorMoves::upOrDown(int from, int to) {
  Plan best;
  if (from == to) {
    best.cost = 0;
    return best;
  }
  considerTable(best, vpa_, to);
  if (to > from) {
    considerStep(best, caps_.cursorDown, to - from);
    considerTable(best, cud_, to - from);
  } else {
    considerStep(best, caps_.cursorUp, from - to);
    considerTable(best, cuu_, from - to);
  }
  return best;
}

void CursorMoves::write(const Plan& plan) {
  for (int i = 0; i < plan.count; ++i) {
    const Piece& piece = plan.pieces[i];
    if (piece.fixed) {
      for (int n = 0; n < piece.times; ++n) out_ += *piece.fixed;
    } else {
      out_ += piece.pair ? piece.table->of(piece.first, piece.second) : piece.table->of(piece.first);
    }
  }
}

std::string_view CursorMoves::between(std::optional<Position> from, Position to) {
  if (from == to) return {};
  // The same move is often asked for twice: its cost, then the move itself.
  if (from == lastFrom_ && to == lastTo_) return out_;
  Plan best = absolute(to);
  if (from) consider(best, joined(upOrDown(from->row, to.row), alongTheRow(from->column, to.column)));
  out_.clear();
  if (best.cost != Plan::kNone) write(best);
  lastFrom_ = from;
  lastTo_ = to;
  return out_;
}

}  // namespace gq::platform
