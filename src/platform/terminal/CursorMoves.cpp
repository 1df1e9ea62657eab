/*
 * Picks the shortest byte sequence for a cursor move by pricing candidates first and writing only
 * the winner. Both cost and between go through choose, which prices the vertical part, the
 * horizontal part and the absolute forms; between then has the write methods append the winning
 * ways to out_. Pricing and writing read the same capability tables, so each way must be handled
 * in both. out_, lastFrom_ and lastTo_ together remember the last move written, and a repeated
 * question is answered from them.
 */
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

std::size_t CursorMoves::steps(const std::string& step, int times) {
  return step.size() * static_cast<std::size_t>(times);
}

// Gives 0, which consider ignores, when the capability is missing or even its shortest form could
// not beat best, so hopeless candidates are never formatted.
std::size_t CursorMoves::entry(FormattedCapability& table, int value, std::size_t best) {
  return table.present() && table.shortest() < best ? table.length(value) : 0;
}

CursorMoves::Choice<CursorMoves::Absolute> CursorMoves::absolute(Position to, std::size_t within) {
  Choice<Absolute> best;
  best.cost = within;
  // The row-only form replaces cup in column 0 because it is the same move with fewer bytes: for
  // row 4, ESC [5H has 4 bytes and ESC [5;1H has 6.
  if (to.column == 0 && ansiRow_.present()) best.consider(entry(ansiRow_, to.row, best.cost), Absolute::RowStart);
  else if (cup_.present() && cup_.shortest() < best.cost) best.consider(cup_.length(to.row, to.column), Absolute::Place);
  if (to == Position{}) best.consider(steps(caps_.cursorHome, 1), Absolute::Home);
  // With nothing found, cost still holds the limit passed in, not a real length; left so, it could
  // pass for a price.
  if (best.way == Absolute::None) best.cost = kNone;
  return best;
}

CursorMoves::Choice<CursorMoves::Along> CursorMoves::alongTheRow(int from, int to) {
  Choice<Along> best;
  if (from == to) {
    best.cost = 0;
    return best;
  }
  best.consider(entry(hpa_, to, best.cost), Along::Column);
  if (to > from) {
    best.consider(steps(caps_.cursorRight, to - from), Along::Steps);
    best.consider(entry(cuf_, to - from, best.cost), Along::Right);
    return best;
  }
  best.consider(steps(caps_.cursorLeft, from - to), Along::StepsBack);
  if (to == 0) best.consider(steps(caps_.carriageReturn, 1), Along::Return);
  best.consider(entry(cub_, from - to, best.cost), Along::Left);
  const std::size_t back = caps_.carriageReturn.size();
  // Besides dropping hopeless cases, back < best.cost keeps the subtraction below from wrapping
  // round. A return pays off near the left edge: from column 70 to 1, a 1-byte return and one
  // 3-byte step make 4, while ESC [69D takes 5.
  if (to > 0 && back != 0 && back < best.cost) {
    // A zero here means the terminal cannot step right; adding it anyway would price the return
    // alone, which stops in column 0.
    if (const std::size_t right = steps(caps_.cursorRight, to)) best.consider(back + right, Along::ReturnSteps);
    if (const std::size_t right = entry(cuf_, to, best.cost - back)) best.consider(back + right, Along::ReturnRight);
  }
  return best;
}

CursorMoves::Choice<CursorMoves::UpDown> CursorMoves::upOrDown(int from, int to) {
  Choice<UpDown> best;
  if (from == to) {
    best.cost = 0;
    return best;
  }
  best.consider(entry(vpa_, to, best.cost), UpDown::Row);
  if (to > from) {
    best.consider(steps(caps_.cursorDown, to - from), UpDown::StepsDown);
    best.consider(entry(cud_, to - from, best.cost), UpDown::Down);
  } else {
    best.consider(steps(caps_.cursorUp, from - to), UpDown::StepsUp);
    best.consider(entry(cuu_, from - to, best.cost), UpDown::Up);
  }
  return best;
}

void CursorMoves::writeSteps(const std::string& step, int times) {
  for (int n = 0; n < times; ++n) out_ += step;
}

void CursorMoves::write(Choice<UpDown> upDown, Choice<Along> along, Position from, Position to) {
  // Both are signed: moves up and left come out negative and are negated below, since the
  // capabilities take positive counts.
  const int down = to.row - from.row, right = to.column - from.column;
  switch (upDown.way) {
    case UpDown::Stay: break;
    case UpDown::Row: out_ += vpa_.of(to.row); break;
    case UpDown::StepsDown: writeSteps(caps_.cursorDown, down); break;
    case UpDown::Down: out_ += cud_.of(down); break;
    case UpDown::StepsUp: writeSteps(caps_.cursorUp, -down); break;
    case UpDown::Up: out_ += cuu_.of(-down); break;
  }
  switch (along.way) {
    case Along::Stay: break;
    case Along::Column: out_ += hpa_.of(to.column); break;
    case Along::Steps: writeSteps(caps_.cursorRight, right); break;
    case Along::Right: out_ += cuf_.of(right); break;
    case Along::StepsBack: writeSteps(caps_.cursorLeft, -right); break;
    case Along::Left: out_ += cub_.of(-right); break;
    case Along::Return: out_ += caps_.carriageReturn; break;
    case Along::ReturnSteps:
      out_ += caps_.carriageReturn;
      writeSteps(caps_.cursorRight, to.column);
      break;
    case Along::ReturnRight:
      out_ += caps_.carriageReturn;
      out_ += cuf_.of(to.column);
      break;
  }
}

void CursorMoves::write(Absolute absolute, Position to) {
  switch (absolute) {
    case Absolute::Place: out_ += cup_.of(to.row, to.column); break;
    case Absolute::RowStart: out_ += ansiRow_.of(to.row); break;
    case Absolute::Home: out_ += caps_.cursorHome; break;
    case Absolute::None: break;
  }
}

CursorMoves::Chosen CursorMoves::choose(std::optional<Position> from, Position to) {
  Chosen chosen;
  if (from) {
    chosen.upDown = upOrDown(from->row, to.row);
    // Without a vertical way the row cannot be reached, so along keeps kNone and relative stays
    // kNone too.
    if (chosen.upDown.cost != kNone) chosen.along = alongTheRow(from->column, to.column);
    if (chosen.along.cost != kNone) chosen.relative = chosen.upDown.cost + chosen.along.cost;
  }
  // The limit is exclusive, so one is added to let an absolute move of equal length through: with
  // relative 4 the limit is 5 and a 4-byte cup wins. kNone is passed unchanged because adding one
  // would wrap it to 0.
  chosen.absolute = absolute(to, chosen.relative == kNone ? kNone : chosen.relative + 1);
  return chosen;
}

std::size_t CursorMoves::cost(std::optional<Position> from, Position to) {
  if (from == to) return 0;
  // Before the first move lastFrom_ is none, just like an unknown start, but lastTo_ is none as
  // well and equals no position, so the empty out_ is not mistaken for an answer.
  if (from == lastFrom_ && to == lastTo_) return out_.size();
  const std::size_t best = choose(from, to).cost();
  // An impossible move costs 0, matching the empty view that between returns for it.
  return best == kNone ? 0 : best;
}

std::string_view CursorMoves::between(std::optional<Position> from, Position to) {
  if (from == to) return {};
  // The same move is often asked for twice: its cost, then the move itself.
  if (from == lastFrom_ && to == lastTo_) return out_;
  lastFrom_ = from;
  lastTo_ = to;
  out_.clear();
  const Chosen chosen = choose(from, to);
  // When neither kind exists both costs are kNone, the absolute side wins the tie and its None way
  // writes nothing. In the other branch relative is set, which happens only with a known start, so
  // from can be dereferenced.
  if (chosen.absoluteWins()) write(chosen.absolute.way, to);
  else if (chosen.relative != kNone) write(chosen.upDown, chosen.along, *from, to);
  return out_;
}

}  // namespace gq::platform
