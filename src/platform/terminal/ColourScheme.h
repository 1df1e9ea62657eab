#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/terminal/Pen.h"

namespace gq::platform {

// How the sixteen colours reach the terminal: the nearest xterm-256 index,
// the ANSI index of 16 colours, the low three bits and bold for bright
// foregrounds on 8, or bold and reverse video alone.
enum class ColourMode { Mono, Eight, Sixteen, Xterm256 };

// The pens of cell attributes and the SGR sequences between pens, worked out
// once for a mode.
class ColourScheme {
 public:
  explicit ColourScheme(ColourMode mode);

  ColourMode mode() const { return mode_; }
  // The pen of a cell attribute (the blink bit plays no part).
  Pen penOf(std::uint8_t attribute) const;
  // Appends the one SGR that takes the terminal from one pen to the other,
  // naming only what differs; nothing when they are the same.
  void change(const Pen& from, const Pen& to, std::string& out) const { out += sequence(from, to); }
  // The same, as a string that lasts until the next call.
  const std::string& sequence(const Pen& from, const Pen& to) const;
  // The length of what change() would append.
  std::size_t changeLength(const Pen& from, const Pen& to) const;
  // Writes what change() would append at `to`, which has room for kLongestChange; its length.
  static constexpr std::size_t kLongestChange = 64;
  std::size_t write(const Pen& from, const Pen& to, char* at) const;

 private:
  static constexpr std::size_t kColours = 17;  // the terminal's own, then 0..15
  static std::size_t slot(std::int8_t colour) { return static_cast<std::size_t>(colour + 1); }
  std::string compose(const Pen& from, const Pen& to) const;

  ColourMode mode_;
  // SGR parameters of each colour number, as foreground and as background.
  std::array<std::string, 16> fg_, bg_;
  // The sequences between pens of the same attributes, worked out once:
  // [new foreground or none][new background or none].
  struct Change {
    std::array<char, 32> bytes{};
    std::uint8_t length = 0;
  };
  const Change* colourChange(const Pen& from, const Pen& to) const;
  std::array<std::array<std::string, kColours + 1>, kColours + 1> colourChanges_;
  std::array<std::array<Change, kColours + 1>, kColours + 1> colourChangeBytes_;
  mutable std::string composed_;
};

}  // namespace gq::platform
