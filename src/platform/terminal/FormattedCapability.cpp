/*
 * Formats a capability on first request and answers later requests from rows_. Both lookups try
 * the stored entry first and fall back to formatted, which grows the table and fills the slot. A
 * one-parameter capability uses row 0 with its value as the column; a two-parameter one is indexed
 * by both.
 */
#include "platform/terminal/FormattedCapability.h"

#include <algorithm>

#include "platform/terminal/Capabilities.h"

namespace gq::platform {

// A missing capability keeps the largest size as its shortest, so it loses every "shorter than"
// test.
FormattedCapability::FormattedCapability(std::string capability)
    : capability_(std::move(capability)), shortest_(static_cast<std::size_t>(-1)) {
  // The values that take fewest digits: 0 and 1, or 0 and 0 with %i.
  if (!capability_.empty())
    shortest_ = std::min(formatCapability(capability_, 0, 0).size(), formatCapability(capability_, 1, 1).size());
}

FormattedCapability::Row* FormattedCapability::formatted(int row, int column, int first, int second) {
  // Negative values cannot index the table; the callers turn this null into length 0 or an empty
  // view.
  if (capability_.empty() || row < 0 || column < 0) return nullptr;
  const auto r = static_cast<std::size_t>(row), c = static_cast<std::size_t>(column);
  if (r >= rows_.size()) rows_.resize(r + 1);
  Row& entries = rows_[r];
  if (c >= entries.lengths.size()) {
    // Both vectors grow together, so a bounds check on lengths covers strings too. Growing may
    // move the strings, which ends views handed out earlier.
    entries.lengths.resize(c + 1, 0);
    entries.strings.resize(c + 1);
  }
  if (entries.lengths[c] == 0) {
    entries.strings[c] = formatCapability(capability_, first, second);
    // Adding one keeps an empty result distinct from an unformatted slot: size 8 is stored as 9,
    // 253 as 254, and anything from 254 up as 255.
    entries.lengths[c] = static_cast<std::uint8_t>(std::min<std::size_t>(entries.strings[c].size(), 254) + 1);
  }
  return &entries;
}

std::size_t FormattedCapability::lengthAt(int row, int column, int first, int second) {
  // The quick way first: an entry already formatted.
  if (row >= 0 && column >= 0 && static_cast<std::size_t>(row) < rows_.size()) {
    const Row& entries = rows_[static_cast<std::size_t>(row)];
    const auto c = static_cast<std::size_t>(column);
    // A byte a length, kept one more than it (0: not formatted; 255: longer, see the string).
    if (c < entries.lengths.size() && entries.lengths[c] != 0)
      return entries.lengths[c] < 255 ? entries.lengths[c] - 1u : entries.strings[c].size();
  }
  Row* entries = formatted(row, column, first, second);
  return entries ? entries->strings[static_cast<std::size_t>(column)].size() : 0;
}

std::string_view FormattedCapability::at(int row, int column, int first, int second) {
  if (row >= 0 && column >= 0 && static_cast<std::size_t>(row) < rows_.size()) {
    const Row& entries = rows_[static_cast<std::size_t>(row)];
    // A nonzero length is the only sign that the string beside it has been filled in.
    if (static_cast<std::size_t>(column) < entries.lengths.size() && entries.lengths[static_cast<std::size_t>(column)] != 0)
      return entries.strings[static_cast<std::size_t>(column)];
  }
  Row* entries = formatted(row, column, first, second);
  return entries ? std::string_view(entries->strings[static_cast<std::size_t>(column)]) : std::string_view();
}

}  // namespace gq::platform
