#pragma once
#include <cstddef>
#include <cstdint>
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
  // The length of that move, without writing it.
  std::size_t cost(std::optional<Position> from, Position to);

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  // The ways along a row, up or down, and to a place; each chosen with its cost.
  enum class Along : std::uint8_t { Stay, Column, Steps, Right, StepsBack, Left, Return, ReturnSteps, ReturnRight };
  enum class UpDown : std::uint8_t { Stay, Row, StepsDown, Down, StepsUp, Up };
  enum class Absolute : std::uint8_t { None, Place, RowStart, Home };
  template <typename Way>
  struct Choice {
    std::size_t cost = kNone;
    Way way{};
    // Takes the way where it is shorter than the best so far.
    void consider(std::size_t candidate, Way by) {
      if (candidate != 0 && candidate < cost) {
        cost = candidate;
        way = by;
      }
    }
  };

  // The best move from one place to another: relative (up or down, then
  // along the row) or absolute, which wins a tie.
  struct Chosen {
    Choice<UpDown> upDown;
    Choice<Along> along;
    Choice<Absolute> absolute;
    std::size_t relative = kNone;
    bool absoluteWins() const { return absolute.cost <= relative; }
    std::size_t cost() const { return absoluteWins() ? absolute.cost : relative; }
  };
  Chosen choose(std::optional<Position> from, Position to);
  Choice<Absolute> absolute(Position to, std::size_t within);
  Choice<Along> alongTheRow(int from, int to);
  Choice<UpDown> upOrDown(int from, int to);
  // The bytes of a step sent `times` over (0: the terminal has none), and
  // of a table's entry when it can be shorter than `best`.
  static std::size_t steps(const std::string& step, int times);
  static std::size_t entry(FormattedCapability& table, int value, std::size_t best);
  void writeSteps(const std::string& step, int times);
  void write(Choice<UpDown> upDown, Choice<Along> along, Position from, Position to);
  void write(Absolute absolute, Position to);

  const Capabilities& caps_;
  bool ansi_;
  FormattedCapability cup_, ansiRow_, hpa_, vpa_, cuf_, cub_, cud_, cuu_;
  std::string out_;
  std::optional<Position> lastFrom_;
  std::optional<Position> lastTo_;  // none: no move yet
};

}  // namespace gq::platform
