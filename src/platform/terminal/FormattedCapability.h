#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gq::platform {

// A parameterised capability, formatted once for each value it is asked for
// and kept in a table indexed by the values: no hashing, and after the first
// time no allocation. Empty where the terminal lacks the capability.
class FormattedCapability {
 public:
  explicit FormattedCapability(std::string capability) : capability_(std::move(capability)) {}

  bool present() const { return !capability_.empty(); }
  // The view lasts until another value is first asked for.
  std::string_view of(int first, int second = 0);

 private:
  std::string capability_;
  std::vector<std::vector<std::optional<std::string>>> formatted_;  // [first][second]
};

}  // namespace gq::platform
