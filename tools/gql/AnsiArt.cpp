#include "gql/AnsiArt.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/Colours.h"

namespace gq::gql {
namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kEndOfFile = 0x1A;
constexpr int kMaxParameter = 65535;
constexpr int kLongestLine = 1 << 24;  // a line's cells are counted up to this

// The colours and looks SGR sets.
struct SgrState {
  int fg = 7, bg = 0;  // CGA colours 0..15
  bool bold = false, blink = false, brightBackground = false, reverse = false, conceal = false;

  Cell cell(std::uint8_t ch) const {
    int f = fg | (bold ? 8 : 0), b = bg | (brightBackground ? 8 : 0);
    // Reverse swaps the colours and leaves the intensity with the foreground.
    if (reverse) {
      const int swappedFg = (b & 7) | (f & 8), swappedBg = (f & 7) | (b & 8);
      f = swappedFg;
      b = swappedBg;
    }
    if (conceal) f = b;
    const bool bright = b >= 8;
    return {ch, static_cast<std::uint8_t>((f & 15) | (b & 7) << 4 | (blink || bright ? 0x80 : 0)), bright};
  }
};

struct Sequence {
  char prefix = 0;  // a private marker: < = > ?
  std::vector<int> params;
  char final = 0;
  std::string_view text;

  // A parameter, or the default when it is missing.
  int at(std::size_t i, int fallback) const { return i < params.size() && params[i] >= 0 ? params[i] : fallback; }
  // A count: missing or 0 is 1.
  int count(std::size_t i = 0) const { return std::max(1, at(i, 1)); }
};

class Interpreter {
 public:
  Interpreter(Canvas& canvas, Notes& notes, const AnsiSettings& settings)
      : canvas_(canvas),
        notes_(notes),
        width_(std::max(1, settings.width)),
        ice_(settings.iceColours),
        endByteIsArt_(settings.endByteIsArt) {}

  void run(std::string_view art) {
    art_ = art;
    std::size_t i = 0;
    while (i < art.size()) {
      const auto b = static_cast<std::uint8_t>(art[i]);
      if (b == kEndOfFile && !endByteIsArt_) break;
      if (b == kEsc) {
        i = escape(i);
        continue;
      }
      if (b == '\r') {
        // A line end when LF follows; alone it is skipped, as art renderers do.
        if (i + 1 < art.size() && art[i + 1] == '\n') ++i;
        else {
          glyph_.reset();
          ++i;
          continue;
        }
      }
      if (b == '\r' || b == '\n') lineFeed();
      else if (b == '\t') tab();
      else print(b);
      ++i;
    }
    report();
  }

 private:
  // Writing the last column moves to the next row at once, as DOS does.
  void print(std::uint8_t b) {
    const std::uint8_t code = glyph_.value_or(b);
    glyph_.reset();
    canvas_.put(row_, column_, sgr_.cell(code));
    if (lineCells_ >= 0 && (wrap_ || column_ < width_)) lineCells_ = std::min(lineCells_ + 1, kLongestLine);
    if (column_ < width_) ++column_;
    else if (wrap_) moveTo(row_ + 1, 1);
  }

  // A line's cells as if nothing wrapped, to tell art wider than the width;
  // a line that ends at the end of the art says nothing of that. At width N
  // a line of N cells and its line end take two rows.
  void lineEnds() {
    if (lineCells_ > 0) {
      ++endedLines_;
      if (lineCells_ > width_) {
        ++longLines_;
        longest_ = std::max(longest_, lineCells_);
      }
    }
    lineCells_ = 0;
  }

  void lineFeed() {
    glyph_.reset();
    lineEnds();
    moveTo(row_ + 1, 1);
  }

  void tab() {
    glyph_.reset();
    const int stop = (column_ - 1) / 8 * 8 + 9;
    forward(stop - column_, false);
  }

  // Forward by n; a cursor move (not a tab) past the last column is marked.
  void forward(int n, bool cursorMove) {
    if (lineCells_ >= 0) {
      if (cursorMove && column_ + n > width_ && lineCells_ + n > width_) movedPast_ = true;
      lineCells_ = std::min(lineCells_ + n, kLongestLine);
    }
    moveTo(row_, column_ + n);
  }

  void moveTo(int row, int column) {
    row_ = std::clamp(row, 1, Canvas::kMaxRows + 1);
    column_ = std::clamp(column, 1, width_);
  }
  // A cursor move: the line is no longer measured.
  void move(int row, int column) {
    lineCells_ = -1;
    moveTo(row, column);
  }

  // ESC at i; gives where the text goes on.
  std::size_t escape(std::size_t i) {
    const std::size_t j = i + 1;
    if (j >= art_.size()) return cutShort();
    const auto c = static_cast<std::uint8_t>(art_[j]);
    if (c == '[') return controlSequence(i, j + 1);
    if (c == ']' || c == 'P' || c == '_' || c == '^' || c == 'X') return controlString(j + 1);
    if (c == '7') {
      saved_ = {row_, column_};
      return j + 1;
    }
    if (c == '8') {
      restore();
      return j + 1;
    }
    if (c >= 0x20 && c <= 0x2F) {  // a character set chosen: ESC ( B
      std::size_t k = j;
      while (k < art_.size() && art_[k] >= 0x20 && art_[k] <= 0x2F) ++k;
      return k < art_.size() ? k + 1 : cutShort();
    }
    if (c >= 0x30 && c <= 0x7E) {
      unknown(art_.substr(i, 2));
      return j + 1;
    }
    ++broken_;  // ESC before a control or a glyph: the ESC alone is dropped
    return j;
  }

  std::size_t cutShort() {
    cutShort_ = true;
    return art_.size();
  }

  // OSC, DCS and the like run to BEL or ESC \.
  std::size_t controlString(std::size_t k) {
    for (; k < art_.size(); ++k) {
      if (art_[k] == '\a') return k + 1;
      if (static_cast<std::uint8_t>(art_[k]) == kEsc && k + 1 < art_.size() && art_[k + 1] == '\\') return k + 2;
    }
    return cutShort();
  }

  std::size_t controlSequence(std::size_t start, std::size_t k) {
    Sequence seq;
    if (k < art_.size() && std::string_view("<=>?").find(art_[k]) != std::string_view::npos) seq.prefix = art_[k++];
    int current = -1;
    for (; k < art_.size(); ++k) {
      const char c = art_[k];
      if (c >= '0' && c <= '9') {
        current = std::min(kMaxParameter, (current < 0 ? 0 : current) * 10 + (c - '0'));
      } else if (c == ';' || c == ':') {
        seq.params.push_back(current);
        current = -1;
      } else if (c < 0x3C || c > 0x3F) {
        break;
      }
    }
    seq.params.push_back(current);
    while (k < art_.size() && art_[k] >= 0x20 && art_[k] <= 0x2F) ++k;
    if (k >= art_.size()) return cutShort();
    const char final = art_[k];
    if (final < 0x40 || final > 0x7E) {
      ++broken_;  // the byte that broke it is text again
      return k;
    }
    seq.final = final;
    seq.text = art_.substr(start, k + 1 - start);
    return perform(seq, k + 1);
  }

  // Runs a control sequence; gives where the text goes on.
  std::size_t perform(const Sequence& s, std::size_t next) {
    if (s.prefix) {
      privateSequence(s);
      return next;
    }
    switch (s.final) {
      case 'A': move(row_ - s.count(), column_); break;
      case 'B': move(row_ + s.count(), column_); break;
      case 'C': forward(s.count(), true); break;
      case 'D': move(row_, column_ - s.count()); break;
      case 'E': move(row_ + s.count(), 1); break;
      case 'F': move(row_ - s.count(), 1); break;
      case 'G': move(row_, s.count()); break;
      case 'd': move(s.count(), column_); break;
      case 'H':
      case 'f': move(s.count(0), s.count(1)); break;
      case 'J': eraseScreen(s.at(0, 0)); break;
      case 'K': eraseLine(s.at(0, 0)); break;
      case 'X': canvas_.fill(row_, column_, column_ + s.count() - 1, sgr_.cell(' ')); break;
      case 'm': graphicRendition(s.params); break;
      case 's': saved_ = {row_, column_}; break;
      case 'u': restore(); break;
      case 't': trueColour(s); break;
      case 'M':
      case 'N': return music(s, next);
      case 'n':
      case 'r':
      case 'c': break;  // reports and scroll regions draw nothing
      default: unknown(s.text); break;
    }
    return next;
  }

  void privateSequence(const Sequence& s) {
    if (s.prefix == '=' && s.final == kGlyphFinal) {
      if (s.at(0, 256) < 256) glyph_ = static_cast<std::uint8_t>(s.at(0, 0));
      return;
    }
    if (s.final != 'h' && s.final != 'l') return;  // other private modes draw nothing
    const bool on = s.final == 'h';
    for (int p : s.params) {
      if (p == 7) wrap_ = on;
      if (p == 33 && s.prefix == '?') ice_ = on;
    }
  }

  void restore() {
    if (saved_) move(saved_->first, saved_->second);
  }

  // The screen is 25 rows: below the cursor it reaches row 25 at most, above
  // it the 24 rows before.
  void eraseScreen(int how) {
    const Cell blank = sgr_.cell(' ');
    if (how == 2 || how == 3) {
      // ANSI.SYS clears and goes home.
      canvas_.clear();
      if (!(blank == canvas_.blank()))
        for (int r = 1; r <= 25; ++r) canvas_.fill(r, 1, width_, blank);
      move(1, 1);
    } else if (how == 0) {
      canvas_.fill(row_, column_, width_, blank);
      for (int r = row_ + 1; r <= 25; ++r) canvas_.fill(r, 1, width_, blank);
    } else if (how == 1) {
      for (int r = std::max(1, row_ - 24); r < row_; ++r) canvas_.fill(r, 1, width_, blank);
      canvas_.fill(row_, 1, column_, blank);
    }
  }

  void eraseLine(int how) {
    const Cell blank = sgr_.cell(' ');
    if (how == 0) canvas_.fill(row_, column_, width_, blank);
    else if (how == 1) canvas_.fill(row_, 1, column_, blank);
    else if (how == 2) canvas_.fill(row_, 1, width_, blank);
  }

  void graphicRendition(const std::vector<int>& params) {
    for (std::size_t i = 0; i < params.size(); ++i) {
      const int p = std::max(0, params[i]);
      if (p == 0) sgr_ = SgrState{};
      else if (p == 1) sgr_.bold = true;
      else if (p == 5 || p == 6) (ice_ ? sgr_.brightBackground : sgr_.blink) = true;
      else if (p == 7) sgr_.reverse = true;
      else if (p == 8) sgr_.conceal = true;
      else if (p == 21 || p == 22) sgr_.bold = false;
      else if (p == 25) sgr_.blink = sgr_.brightBackground = false;
      else if (p == 27) sgr_.reverse = false;
      else if (p == 28) sgr_.conceal = false;
      else if (p >= 30 && p <= 37) sgr_.fg = platform::ansiIndex(p - 30);
      else if (p == 39) sgr_.fg = 7;
      else if (p >= 40 && p <= 47) sgr_.bg = platform::ansiIndex(p - 40);
      else if (p == 49) sgr_.bg = 0;
      else if (p >= 90 && p <= 97) sgr_.fg = platform::ansiIndex(p - 90) + 8;
      else if (p >= 100 && p <= 107) sgr_.bg = platform::ansiIndex(p - 100) + 8;
      else if (p == 38 || p == 48) i += extendedColour(params, i, p == 38 ? sgr_.fg : sgr_.bg);
    }
  }

  // 38;5;n or 38;2;r;g;b (and the same with 48); gives the parameters it used.
  std::size_t extendedColour(const std::vector<int>& params, std::size_t i, int& colour) {
    auto value = [&](std::size_t k) { return k < params.size() ? std::clamp(params[k], 0, 255) : 0; };
    if (i + 1 >= params.size()) return 0;
    if (params[i + 1] == 5) {
      const int index = value(i + 2);
      colour = platform::cgaOfXterm(index);
      if (!platform::xtermIsCga(index)) ++approximated_;
      return 2;
    }
    if (params[i + 1] == 2) {
      setRgb(colour, static_cast<std::uint32_t>(value(i + 2) << 16 | value(i + 3) << 8 | value(i + 4)));
      return 4;
    }
    return 1;
  }

  void setRgb(int& colour, std::uint32_t rgb) {
    colour = platform::nearestCga(rgb);
    if (!platform::isCga(rgb)) ++approximated_;
  }

  // PabloDraw's ESC [ 0;R;G;B t (background) and ESC [ 1;R;G;B t (foreground).
  void trueColour(const Sequence& s) {
    if (s.params.size() != 4 || s.at(0, 9) > 1) return unknown(s.text);
    auto part = [&](std::size_t k) { return static_cast<std::uint32_t>(std::clamp(s.at(k, 0), 0, 255)); };
    setRgb(s.at(0, 0) == 1 ? sgr_.fg : sgr_.bg, part(1) << 16 | part(2) << 8 | part(3));
  }

  // BBS music: ESC [ M (or N), notes, and the byte 0Eh.
  std::size_t music(const Sequence& s, std::size_t next) {
    if (s.params.size() == 1 && s.params[0] < 0) {
      for (std::size_t k = next; k < art_.size() && k < next + 512; ++k) {
        const auto b = static_cast<std::uint8_t>(art_[k]);
        if (b == 0x0E) {
          ++music_;
          return k + 1;
        }
        if (b < 0x20 || b >= 0x80) break;
      }
    }
    unknown(s.text);  // delete lines, which art never needs
    return next;
  }

  void unknown(std::string_view text) {
    if (unknownCount_++ < 3) {
      std::string shown;
      for (char c : text) {
        if (static_cast<std::uint8_t>(c) == kEsc) shown += "ESC";
        else shown += c;
      }
      unknownExamples_ += (unknownExamples_.empty() ? "" : ", ") + shown;
    }
  }

  void report() {
    auto count = [](int n, const char* one, const char* many) {
      return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    if (unknownCount_)
      notes_.add(count(unknownCount_, "escape sequence", "escape sequences") + " not understood and skipped (" +
                 unknownExamples_ + (unknownCount_ > 3 ? ", ..." : "") + ")");
    if (broken_) notes_.add(count(broken_, "broken escape sequence", "broken escape sequences") + " skipped");
    if (cutShort_) notes_.add("the art ends inside an escape sequence");
    if (music_) notes_.add(count(music_, "piece", "pieces") + " of ANSI music skipped");
    if (wider())
      notes_.add(count(longLines_, "line runs", "lines run") + " past column " + std::to_string(width_) +
                 (longLines_ == 1 ? " and wraps onto the next row (--width " : " and wrap onto the next row (--width ") +
                 std::to_string(longest_ + 1) + (longLines_ == 1 ? " draws it on one row)" : " draws them on one row each)"));
    if (approximated_)
      notes_.add(count(approximated_, "colour", "colours") + " outside the sixteen made the nearest of them");
  }

  // Art drawn for 80 columns fills rows without line ends, so a line longer
  // than the width alone proves nothing. Wider art shows in a move past the
  // last column, or in most lines being longer, yet short of two rows.
  bool wider() const {
    if (longLines_ == 0) return false;
    return movedPast_ || (longLines_ * 2 > endedLines_ && longest_ < 2 * width_);
  }

  Canvas& canvas_;
  Notes& notes_;
  std::string_view art_;
  const int width_;
  bool ice_;
  const bool endByteIsArt_;
  bool wrap_ = true;
  int row_ = 1, column_ = 1;
  SgrState sgr_;
  std::optional<std::pair<int, int>> saved_;
  std::optional<std::uint8_t> glyph_;
  int unknownCount_ = 0, broken_ = 0, music_ = 0, approximated_ = 0;
  int lineCells_ = 0;  // the line's cells so far, -1 after a move
  int endedLines_ = 0, longLines_ = 0, longest_ = 0;
  bool movedPast_ = false;
  bool cutShort_ = false;
  std::string unknownExamples_;
};

}  // namespace

bool isAnsiControl(std::uint8_t byte) {
  return byte == '\t' || byte == '\n' || byte == '\r' || byte == kEndOfFile || byte == kEsc;
}

void drawAnsi(std::string_view art, const AnsiSettings& settings, Canvas& canvas, Notes& notes) {
  Interpreter(canvas, notes, settings).run(art);
}

}  // namespace gq::gql
