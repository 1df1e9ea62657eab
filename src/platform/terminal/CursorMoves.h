#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal/Capabilities.h"
#include "platform/terminal/FormattedCapability.h"

namespace gq::platform {

// A place on the terminal, 0-based.
struct Position {
  int row = 0;
  int column = 0;
  bool operator==(const Position&) const = default;
};

// The shortest sequence of the terminal's own moves that takes the cursor
// somewhere: absolute (cup, home), to a column or row (hpa, vpa, cr), by one
// (cuf1, cub1, cud1, cuu1, each perhaps a few times) or by many (cuf, cub,
// cud, cuu), or a move up or down with one along the row. Where cup is the
// ANSI one, a move to the first column leaves that parameter out, as ANSI
// allows. Each formatted move is kept in a table; choosing one hashes and
// allocates nothing. On a tie the absolute move wins, then the one found first.
class CursorMoves {
 public:
  explicit CursorMoves(const Capabilities& caps);

  // From a known place, or from anywhere when `from` is none. The view lasts
  // until the next call.
  std::string_view between(std::optional<Position> from, Position to);

 private:
  // A move made of a string sent some times over, or of a table's entry.
  struct Piece {
    const std::string* fixed = nullptr;
    int times = 0;
    FormattedCapability* table = nullptr;
    int first = 0, second = 0;
    bool pair = false;  // the table's two parameters, else only the first
  };
  // Up to three pieces; cost is their bytes, kNone when no move was found.
  struct Plan {
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    Piece pieces[3];
    int count = 0;
    std::size_t cost = kNone;
  };

  Plan absolute(Position to);
  Plan alongTheRow(int from, int to);
  Plan upOrDown(int from, int to);
  // A plan of one piece, costed.
  Plan single(const Piece& piece);
  static Plan joined(const Plan& a, const Plan& b);
  // The step sent `times` over, or the table's move, where it is shorter than the best so far.
  void considerStep(Plan& best, const std::string& step, int times);
  void considerTable(Plan& best, FormattedCapability& table, int value);
  void considerTable(Plan& best, FormattedCapability& table, int first, int second);
  std::size_t costOf(const Piece& piece);
  void write(const Plan& plan);

  const Capabilities& caps_;
  bool ansi_;
  FormattedCapability cup_, ansiRow_, hpa_, vpa_, cuf_, cub_, cud_, cuu_;
  std::string out_;
  std::optional<Position> lastFrom_;
  std::optional<Position> lastTo_;  // none: no move yet
};

}  // namespace gq::platform
