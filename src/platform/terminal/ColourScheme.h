#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/Colours.h"
#include "platform/terminal/Pen.h"

namespace gq::platform {

// The pens of cell attributes and the SGR sequences between pens, worked out
// once for a mode.
class ColourScheme {
 public:
  // With a reset (sgr0), bold and reverse are ended by it and what stays is
  // set again, for a terminal that cannot end them alone (a VT100 has no
  // SGR 22 or 27).
  explicit ColourScheme(ColourMode mode, std::string_view reset = {});

  ColourMode mode() const { return mode_; }
  // The pen of a cell attribute (the blink bit plays no part).
  Pen penOf(std::uint8_t attribute) const;
  // The one SGR that takes the terminal from one pen to the other, naming
  // only what differs; empty when they are the same. It lasts until the next call.
  std::string_view sequence(Pen from, Pen to) const;
  void change(Pen from, Pen to, std::string& out) const { out += sequence(from, to); }
  std::size_t changeLength(Pen from, Pen to) const { return sequence(from, to).size(); }
  // Writes the sequence at `at`, which has room for kLongestChange; its length.
  static constexpr std::size_t kLongestChange = 64;
  static constexpr std::size_t kLongestReset = 16;  // a longer reset is sent as SGR 0
  std::size_t write(Pen from, Pen to, char* at) const {
    if (const Change* c = colourChange(from, to)) {
      const char* bytes = pool_.data() + c->offset;
      std::memcpy(at, bytes, 32);  // the pool has room after its last sequence
      if (c->length > 32) std::memcpy(at + 32, bytes + 32, c->length - 32u);
      return c->length;
    }
    const std::string_view s = sequence(from, to);
    std::memcpy(at, s.data(), s.size());
    return s.size();
  }

 private:
  static constexpr std::size_t kColours = 17;  // the terminal's own, then 0..15
  struct Change {
    std::uint16_t offset = 0;  // in pool_
    std::uint8_t length = 0;
  };
  // The sequence between pens of the same attributes, from a table of
  // [new foreground or none][new background or none]; none for the others.
  const Change* colourChange(Pen from, Pen to) const {
    if (from.bold != to.bold || from.reverse != to.reverse) return nullptr;
    const std::size_t fg = from.fg == to.fg ? kColours : static_cast<std::size_t>(to.fg + 1);
    const std::size_t bg = from.bg == to.bg ? kColours : static_cast<std::size_t>(to.bg + 1);
    return &colourChanges_[fg][bg];
  }
  std::string compose(Pen from, Pen to) const;
  // Writes the sequence at `out` (room for kLongestChange); its length.
  std::size_t composeInto(Pen from, Pen to, char* out) const;

  ColourMode mode_;
  std::string reset_;
  // SGR parameters of each colour number, as foreground and as background.
  std::array<std::string, 16> fg_, bg_;
  std::array<std::array<Change, kColours + 1>, kColours + 1> colourChanges_;
  std::string pool_;  // the sequences of colourChanges_, one after the other
  mutable std::string composed_;
};

}  // namespace gq::platform
