/*
 * Two decoders turn BBS art into canvas cells. Each offers the byte at i to shared first, which
 * deals with line ends, tabs and the end byte; then it tries its own codes, and what is left is
 * drawn as a glyph. Both draw through Screen, which holds the cursor and the current attribute and
 * keeps the cursor within the width and the row limit.
 */
#include "gql/BbsArt.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

namespace gq::gql {
namespace {

constexpr std::uint8_t kEndOfFile = 0x1A;

// A DOS screen drawn on: writing the last column moves to the next row at once.
class Screen {
 public:
  Screen(Canvas& canvas, const BbsSettings& settings)
      : canvas_(canvas), width_(std::max(1, settings.width)), ice_(settings.iceColours) {}

  std::uint8_t attr = 0x07;

  void put(std::uint8_t ch) {
    canvas_.put(row_, column_, {ch, attr, ice_ && (attr & 0x80)});
    // The cursor leaves a full row at once, so a line end right after column 80 moves down a
    // second time.
    if (column_ < width_) ++column_;
    else goTo(row_ + 1, 1);
  }
  int row() const { return row_; }
  void lineFeed() { goTo(row_ + 1, 1); }
  // Stops are at columns 1, 9, 17 and so on: column 10 gives 9 / 8 * 8 + 9 = 17. Near the right
  // edge goTo holds the cursor in the last column, so a tab doesn't wrap.
  void tab() { goTo(row_, (column_ - 1) / 8 * 8 + 9); }
  void goTo(int row, int column) {
    // The cursor may stand one row past the limit. The canvas drops and records what is put there;
    // a clamp to kMaxRows would overwrite the last row instead.
    row_ = std::clamp(row, 1, Canvas::kMaxRows + 1);
    column_ = std::clamp(column, 1, width_);
  }
  void by(int rows, int columns) { goTo(row_ + rows, column_ + columns); }
  void eraseLine() { canvas_.fill(row_, column_, width_, cell(' ')); }
  // Clears the 25 rows to the attribute and goes home.
  void clear() {
    canvas_.clear();
    // Cleared rows read back as the canvas's blank, so they need filling only when the current
    // attribute makes a space look different.
    if (!(cell(' ') == canvas_.blank()))
      for (int r = 1; r <= 25; ++r) canvas_.fill(r, 1, width_, cell(' '));
    goTo(1, 1);
  }

 private:
  Cell cell(std::uint8_t ch) const { return {ch, attr, ice_ && (attr & 0x80)}; }

  Canvas& canvas_;
  const int width_;
  const bool ice_;
  int row_ = 1, column_ = 1;
};

// The line ends, tabs and the end byte both formats share; gives whether
// the byte at i was one (and moves i past it), or that the art ends.
enum class Shared { No, Done, End };
Shared shared(std::string_view art, std::size_t& i, const BbsSettings& settings, Screen& screen) {
  const auto b = static_cast<std::uint8_t>(art[i]);
  if (b == kEndOfFile && !settings.endByteIsArt) return Shared::End;
  if (b == '\r') {
    // A line end when LF follows; alone it is skipped, as for ANSI art.
    if (i + 1 < art.size() && art[i + 1] == '\n') screen.lineFeed(), ++i;
  } else if (b == '\n') {
    screen.lineFeed();
  } else if (b == '\t') {
    screen.tab();
  } else {
    return Shared::No;
  }
  ++i;
  return Shared::Done;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Only the art is made upper case, so text must be given in capitals. i must not be past the end
// of art, or the subtraction wraps.
bool startsWith(std::string_view art, std::size_t i, std::string_view text) {
  if (art.size() - i < text.size()) return false;
  for (std::size_t k = 0; k < text.size(); ++k)
    if (std::toupper(static_cast<unsigned char>(art[i + k])) != text[k]) return false;
  return true;
}

}  // namespace

void drawPcBoard(std::string_view art, const BbsSettings& settings, Canvas& canvas, Notes&) {
  Screen screen(canvas, settings);
  std::size_t i = 0;
  while (i < art.size()) {
    const Shared s = shared(art, i, settings, screen);
    if (s == Shared::End) break;
    if (s == Shared::Done) continue;
    if (art[i] == '@' && i + 3 < art.size() && (art[i + 1] == 'X' || art[i + 1] == 'x') && hexDigit(art[i + 2]) >= 0 &&
        hexDigit(art[i + 3]) >= 0) {
      // The first digit is the high half: @X1F gives 1Fh, background 1 and foreground 15.
      screen.attr = static_cast<std::uint8_t>(hexDigit(art[i + 2]) << 4 | hexDigit(art[i + 3]));
      i += 4;
      continue;
    }
    if (startsWith(art, i, "@CLS@")) {
      screen.clear();
      i += 5;
      continue;
    }
    // At most four digits are read, so column can't overflow, and goTo brings it into the width.
    // With no digit or no closing @, nothing has moved and the @ is drawn as text.
    if (startsWith(art, i, "@POS:")) {
      std::size_t k = i + 5;
      int column = 0;
      while (k < art.size() && k < i + 9 && art[k] >= '0' && art[k] <= '9') column = column * 10 + (art[k++] - '0');
      if (k > i + 5 && k < art.size() && art[k] == '@') {
        screen.goTo(screen.row(), column);
        i = k + 1;
        continue;
      }
    }
    screen.put(static_cast<std::uint8_t>(art[i++]));
  }
}

void drawAvatar(std::string_view art, const BbsSettings& settings, Canvas& canvas, Notes& notes) {
  Screen screen(canvas, settings);
  int unknown = 0;
  bool cutShort = false;
  std::size_t i = 0;
  // The byte k places after i, when the art has it.
  auto at = [&](std::size_t k, std::uint8_t& into) {
    // The comma sets cutShort and then returns false, so a failed read also ends the main loop.
    // Bytes read here skip shared, so a 1Ah or line feed among a code's arguments is plain data.
    if (i + k >= art.size()) return cutShort = true, false;
    into = static_cast<std::uint8_t>(art[i + k]);
    return true;
  };
  while (i < art.size() && !cutShort) {
    const Shared s = shared(art, i, settings, screen);
    if (s == Shared::End) break;
    if (s == Shared::Done) continue;
    const auto b = static_cast<std::uint8_t>(art[i]);
    std::uint8_t code = 0, x = 0, y = 0;
    if (b == 0x0C) {
      // The attribute is set before the clear because clear fills the rows with it.
      screen.attr = 0x03;
      screen.clear();
      ++i;
    } else if (b == 0x19) {
      if (!at(1, x) || !at(2, y)) break;
      // The run goes through put, so it wraps like typed text; a count of 0 draws nothing.
      for (int n = 0; n < y; ++n) screen.put(x);
      i += 3;
    } else if (b == 0x16) {
      if (!at(1, code)) break;
      std::size_t length = 2;
      switch (code) {
        case 0x01:
          // This continue leaves the switch for the while test, where cutShort stops the loop.
          if (!at(2, x)) continue;
          screen.attr = x & 0x7F;
          length = 3;
          break;
        case 0x02: screen.attr |= 0x80; break;
        case 0x03: screen.by(-1, 0); break;
        case 0x04: screen.by(1, 0); break;
        case 0x05: screen.by(0, -1); break;
        case 0x06: screen.by(0, 1); break;
        case 0x07: screen.eraseLine(); break;
        case 0x08:
          if (!at(2, x) || !at(3, y)) continue;
          screen.goTo(x, y);
          length = 4;
          break;
        // An unknown code is taken as two bytes long; what follows it is read as ordinary art.
        default: ++unknown; break;
      }
      i += length;
    } else {
      screen.put(b);
      ++i;
    }
  }
  if (unknown)
    notes.add(std::to_string(unknown) + (unknown == 1 ? " Avatar code" : " Avatar codes") +
              " beyond Avatar/0 skipped");
  if (cutShort) notes.add("the art ends inside an Avatar code");
}

}  // namespace gq::gql
