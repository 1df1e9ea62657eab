/*
 * Tests FrameWriter from two sides with random but repeatable pictures. In the first test Frames
 * makes a picture, the writer turns it into bytes, Emulated feeds these to libvterm, and
 * expectShown compares the emulated screen with the picture under several terminal setups. The
 * second test looks only at the number of bytes and holds each frame to the cost that
 * runLengthBound works out. In both, the writer's output is taken after each frame, so that the
 * next one is judged by its own bytes.
 */
#include <gtest/gtest.h>
#include <vterm.h>

#include <functional>
#include <random>
#include <string>

#include "platform/Glyphs.h"
#include "platform/TerminalFixtures.h"
#include "platform/Colours.h"
#include "platform/terminal/FrameWriter.h"

namespace gq::platform {
namespace {

// What the writer sends, fed to libvterm: after every frame the emulated
// terminal must show that frame, cell by cell, and nothing around it.
class Emulated {
 public:
  // UTF-8 is switched on before any input, since the writer's glyphs may be several bytes long.
  // The hard reset gives the screen a defined blank state before cells are read.
  Emulated(int rows, int columns) : rows_(rows), columns_(columns), vt_(vterm_new(rows, columns)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
  }
  ~Emulated() { vterm_free(vt_); }
  void feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
  VTermScreenCell cell(int row, int column) const {
    VTermScreenCell c{};
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &c);
    return c;
  }
  int rows() const { return rows_; }
  int columns() const { return columns_; }

 private:
  int rows_, columns_;
  // Owned here and freed by the destructor; screen_ belongs to it and is freed along with it.
  VTerm* vt_;
  VTermScreen* screen_;
};

// Gives -1 for the default colour and otherwise the palette index expected in this mode, in the
// same numbering as shownColour, so the two can be compared directly.
int terminalColour(ColourMode mode, std::int8_t colour) {
  if (colour == Pen::kDefaultColour) return -1;
  return mode == ColourMode::Xterm256 ? xterm256Index(colour) : ansiIndex(colour);
}

int shownColour(const VTermColor& c, bool foreground) {
  // The default flag is tested first because a default colour also carries an indexed or RGB
  // value. A direct RGB colour gives -2, which is no palette index.
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  return VTERM_COLOR_IS_INDEXED(&c) ? c.indexed.idx : -2;
}

// Frames with what pictures have: runs of one pen, blank stretches, busy
// corners, and small changes from one frame to the next.
class Frames {
 public:
  // The scheme and the glyph codes are kept by reference and must outlive this object. A fixed
  // seed makes a failing step repeatable.
  Frames(const ColourScheme& scheme, const GlyphCodes& glyphs, unsigned seed)
      : scheme_(scheme), glyphs_(glyphs), random_(seed) {
    frame_.fill(FrameCell{glyphs.canonical(' '), Pen{}});
  }
  // Strokes are painted over the previous picture, so successive frames differ only in part. The
  // result refers to the one stored frame, which the next call changes; copy it to keep it.
  const Frame& next() {
    const int strokes = pick(1, 12);
    for (int s = 0; s < strokes; ++s) {
      const int row = pick(0, kRows - 1), first = pick(0, kColumns - 1);
      // About half the strokes are 1 to 7 cells long, the others may reach across the row. The end
      // is clamped to the last column: first 70 with 30 + 4 added would be 104 and becomes 79.
      const int last = std::min(kColumns - 1, first + pick(0, 1) * pick(0, 79) + pick(0, 6));
      const auto attr = static_cast<std::uint8_t>(pick(0, 255));
      const int kind = pick(0, 3);
      const int height = pick(1, 4);
      for (int r = row; r < std::min(kRows, row + height); ++r)
        for (int c = first; c <= last; ++c) {
          // Kinds 0 and 3 keep the blank, kind 3 with a new attribute in each cell; kind 1 takes
          // any code, and kind 2 mixes codes 0 and 0xB1.
          std::uint8_t code = ' ';
          if (kind == 1) code = static_cast<std::uint8_t>(pick(0, 255));
          if (kind == 2) code = static_cast<std::uint8_t>(pick(0, 1) ? 0 : 0xB1);
          const auto a = kind == 3 ? static_cast<std::uint8_t>(pick(0, 255)) : attr;
          frame_[static_cast<std::size_t>(r * kColumns + c)] = {glyphs_.canonical(code), scheme_.penOf(a)};
        }
    }
    return frame_;
  }

 private:
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  const ColourScheme& scheme_;
  const GlyphCodes& glyphs_;
  std::mt19937 random_;
  Frame frame_;
};

struct TerminalSetup {
  const char* name;
  int rows, columns;
  ColourMode mode;
  bool utf8;
  std::function<void(Capabilities&)> terminal;
};

// Walks the whole emulated screen, not just the picture, so stray output in the margins is found
// too. The step serves only the messages.
void expectShown(const Emulated& vt, const Frame& frame, const TerminalSetup& setup, Position origin, int step) {
  for (int row = 0; row < vt.rows(); ++row)
    for (int column = 0; column < vt.columns(); ++column) {
      const VTermScreenCell c = vt.cell(row, column);
      // libvterm reports a cell that holds no character as 0, which looks the same as a space.
      const char32_t glyph = c.chars[0] ? c.chars[0] : U' ';
      const int r = row - origin.row, col = column - origin.column;
      const bool inside = r >= 0 && r < kRows && col >= 0 && col < kColumns;
      if (!inside) {
        ASSERT_EQ(glyph, U' ') << "margin " << row << "," << column << " frame " << step;
        ASSERT_EQ(shownColour(c.bg, false), -1) << "margin " << row << "," << column << " frame " << step;
        continue;
      }
      const FrameCell& want = frame[static_cast<std::size_t>(r * kColumns + col)];
      const char32_t wantGlyph = setup.utf8 ? glyphOf(want.glyph) : static_cast<char32_t>(asciiGlyphOf(want.glyph));
      ASSERT_EQ(glyph, wantGlyph) << r << "," << col << " frame " << step;
      ASSERT_EQ(shownColour(c.fg, true), terminalColour(setup.mode, want.pen.fg))
          << r << "," << col << " frame " << step;
      ASSERT_EQ(shownColour(c.bg, false), terminalColour(setup.mode, want.pen.bg))
          << r << "," << col << " frame " << step;
      ASSERT_EQ(c.attrs.bold != 0, want.pen.bold) << r << "," << col << " frame " << step;
      ASSERT_EQ(c.attrs.reverse != 0, want.pen.reverse) << r << "," << col << " frame " << step;
    }
}

TEST(FrameWriterOnAnEmulator, EveryFrameIsShownAsWanted) {
  const TerminalSetup setups[] = {
      {"xterm-256color, 80x25", 25, 80, ColourMode::Xterm256, true, [](Capabilities&) {}},
      {"centred in 100x30", 30, 100, ColourMode::Xterm256, true, [](Capabilities&) {}},
      {"centred in 81x26", 26, 81, ColourMode::Xterm256, true, [](Capabilities&) {}},
      {"no back colour erase, sixteen colours", 25, 80, ColourMode::Sixteen, true,
       [](Capabilities& caps) { caps.backColourErase = false; }},
      {"eight colours, ASCII", 25, 80, ColourMode::Eight, false, [](Capabilities&) {}},
      {"mono", 25, 80, ColourMode::Mono, true, [](Capabilities&) {}},
      {"no erase, no line end, no column move", 25, 80, ColourMode::Xterm256, true,
       [](Capabilities& caps) {
         caps.eraseChars.clear();
         caps.clearToLineEnd.clear();
         caps.columnAddress.clear();
       }},
  };
  for (const TerminalSetup& setup : setups) {
    SCOPED_TRACE(setup.name);
    Capabilities caps = test::xtermCapabilities();
    setup.terminal(caps);
    const ColourScheme scheme(setup.mode);
    const GlyphCodes glyphs(setup.utf8);
    FrameWriter writer(caps, scheme, glyphs);
    // Integer division puts an odd spare row or column at the bottom or right: 26 by 81 gives
    // origin 0,0, while 30 by 100 gives 2,10.
    const Position origin{(setup.rows - kRows) / 2, (setup.columns - kColumns) / 2};
    writer.cleared(origin, setup.rows, setup.columns);
    Emulated vt(setup.rows, setup.columns);
    Frames frames(scheme, glyphs, 7);
    for (int step = 0; step < 300; ++step) {
      const Frame& frame = frames.next();
      writer.draw(frame);
      // Every third frame leaves the cursor somewhere else, at 3,21 after step 3, so the next draw
      // cannot count on it being where drawing ended.
      if (step % 3 == 0) writer.placeCursor(step % kRows, step * 7 % kColumns);
      vt.feed(writer.output());
      writer.takeOutput();
      // A fatal assertion leaves only expectShown; this wrapper ends the test as well, at the
      // first wrong frame.
      ASSERT_NO_FATAL_FAILURE(expectShown(vt, frame, setup, origin, step));
    }
  }
}

// The run-length bound of a change on xterm-256color: for each run of changed
// cells in a row an absolute move, an SGR at each change of foreground or
// background naming only the side that changed, the glyphs in UTF-8.
std::size_t runLengthBound(const Frame& before, const Frame& after, const GlyphCodes& glyphs) {
  std::size_t bytes = 0;
  // No palette index is -2, so the first changed cell of each frame pays for both colours.
  int fg = -2, bg = -2;
  auto digits = [](int n) { return std::to_string(n).size(); };
  for (int row = 0; row < kRows; ++row)
    for (int column = 0, inRun = 0; column < kColumns; ++column) {
      const std::size_t i = static_cast<std::size_t>(row * kColumns + column);
      if (before[i] == after[i]) {
        inRun = 0;
        continue;
      }
      // ESC, bracket and final letter make 3 bytes, and column 0 is left out. Row 4, column 9 is
      // sent as 5;10 and costs 3 + 1 + 1 + 2 = 7.
      if (!inRun) bytes += 3 + digits(row + 1) + (column ? 1 + digits(column + 1) : 0);
      inRun = 1;
      const int f = xterm256Index(after[i].pen.fg), b = xterm256Index(after[i].pen.bg);
      // The 5 bytes are "38;5;" or "48;5;". Foreground 15 with background 4 costs 3 + 7 + 1 + 6 =
      // 17 when both change.
      const std::size_t fgBytes = 5 + digits(f), bgBytes = 5 + digits(b);
      if (f != fg && b != bg) bytes += 3 + fgBytes + 1 + bgBytes;
      else if (f != fg) bytes += 3 + fgBytes;
      else if (b != bg) bytes += 3 + bgBytes;
      fg = f;
      bg = b;
      bytes += glyphs.bytes(after[i].glyph).size();
    }
  return bytes;
}

TEST(FrameWriterOnAnEmulator, EachChangeWithinTheRunLengthBound) {
  const Capabilities caps = test::xtermCapabilities();
  const ColourScheme scheme(ColourMode::Xterm256);
  const GlyphCodes glyphs(true);
  FrameWriter writer(caps, scheme, glyphs);
  Frames frames(scheme, glyphs, 11);
  Frame before = writer.shown();
  // The first frame starts from the terminal's own colours, which every
  // frame drawn since then has left behind.
  for (int step = 0; step < 500; ++step) {
    Frame frame = frames.next();
    // The bound prices colours by palette number, which the default colour lacks, so such cells
    // get the pen of attribute 0x07. This alters a copy; the generator's own frame keeps its
    // default pens.
    for (FrameCell& cell : frame)
      if (cell.pen.fg == Pen::kDefaultColour) cell.pen = scheme.penOf(0x07);
    writer.draw(frame);
    const std::size_t reset = step == 0 ? std::string(test::kReset).size() : 0;
    const std::size_t bound = runLengthBound(before, frame, glyphs) + reset;
    ASSERT_LE(writer.output().size(), bound) << "frame " << step;
    writer.takeOutput();
    before = frame;
  }
}

}  // namespace
}  // namespace gq::platform
