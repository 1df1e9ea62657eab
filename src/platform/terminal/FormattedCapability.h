#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gq::platform {

// A parameterised capability, formatted once for each value it is asked for
// and kept in a table indexed by the values, beside a table of the lengths
// alone, a byte each, for choosing among moves: no hashing, and after the
// first time no allocation. Empty where the terminal lacks the capability.
class FormattedCapability {
 public:
  explicit FormattedCapability(std::string capability);

  bool present() const { return !capability_.empty(); }
  // No value gives a shorter string than this (none: the largest size).
  std::size_t shortest() const { return shortest_; }
  // With one parameter, or two. The view lasts until another value is first asked for.
  std::string_view of(int value) { return at(0, value, value, 0); }
  std::string_view of(int first, int second) { return at(first, second, first, second); }
  std::size_t length(int value) { return lengthAt(0, value, value, 0); }
  std::size_t length(int first, int second) { return lengthAt(first, second, first, second); }

 private:
  struct Row {
    std::vector<std::uint8_t> lengths;  // the length and one; 0: not formatted yet
    std::vector<std::string> strings;
  };
  std::string_view at(int row, int column, int first, int second);
  std::size_t lengthAt(int row, int column, int first, int second);
  // The row's entry for the column, formatted.
  Row* formatted(int row, int column, int first, int second);

  std::string capability_;
  std::size_t shortest_;
  std::vector<Row> rows_;
};

}  // namespace gq::platform
