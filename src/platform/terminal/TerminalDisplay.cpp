#include "platform/terminal/TerminalDisplay.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/Signals.h"

namespace gq::platform {
namespace {

// How long a write at the end waits for a terminal that takes nothing.
constexpr int kEndingWriteWaitMs = 1000;

// All of it, unless the terminal is gone or the program is asked to end.
void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR && !endRequested()) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && !terminalHungUp()) {
      // At the end a terminal that takes nothing for that long is taken as gone.
      pollfd p{fd, POLLOUT, 0};
      const int ready = poll(&p, 1, endRequested() ? kEndingWriteWaitMs : -1);
      if (ready == 0) {
        noteHangUp();
        return;
      }
      if (ready < 0 && errno != EINTR) return;
    } else {
      return;
    }
  }
}

}  // namespace

TerminalDisplay::TerminalDisplay(int fd, Capabilities caps, ColourMode colours, bool utf8, bool linuxConsole)
    : fd_(fd),
      caps_(std::move(caps)),
      scheme_(schemeFor(colours)),
      utf8_(utf8),
      glyphs_(utf8),
      writer_(caps_, scheme_, glyphs_),
      linuxConsole_(linuxConsole),
      look_(linuxConsole) {
  listPens();
}

// Attributes end alone where the terminal can, else by its full reset.
ColourScheme TerminalDisplay::schemeFor(ColourMode colours) const {
  return ColourScheme(colours, caps_.endsAttributesAlone ? std::string_view() : std::string_view(caps_.resetAttributes));
}

void TerminalDisplay::listPens() {
  for (std::size_t attr = 0; attr < pens_.size(); ++attr) pens_[attr] = scheme_.penOf(static_cast<std::uint8_t>(attr));
}

void TerminalDisplay::setCursorLook(const CursorLook& look) {
  look_ = look;
  sentShape_.reset();  // the shape is sent again with the cursor, as the colour is
  show();
}

void TerminalDisplay::redrawAs(ColourMode colours, bool utf8) {
  if (colours == scheme_.mode() && utf8 == utf8_) return;
  // The writer keeps references to the scheme and the glyphs: both are replaced in place.
  scheme_ = schemeFor(colours);
  utf8_ = utf8;
  glyphs_ = GlyphCodes(utf8);
  listPens();
  // The frame holds its glyphs as the old table's codes and its pens as the old scheme's.
  if (presented_)
    for (int row = 0; row < kRows; ++row) renderRow(row);
  writer_.resetPen();
  writer_.add(caps_.clearScreen);
  cleared(rows_, columns_);
}

void TerminalDisplay::cleared(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  fits_ = rows >= kRows && columns >= kColumns;
  const Position origin = fits_ ? Position{(rows - kRows) / 2, (columns - kColumns) / 2} : Position{};
  writer_.cleared(origin, rows, columns);
  noticeShown_ = false;
  sentShape_.reset();
  dirty_ = kAllRows;
  forgetBlinkPhases();
  show();
}

void TerminalDisplay::resumed() {
  cursorShown_.reset();
  sentShape_.reset();
  forgetBlinkPhases();
  look_.forget();
}

std::string TerminalDisplay::shellCursor() const {
  return (shapeChanged_ ? look_.shapeBack() : std::string()) + look_.colourBack() + caps_.showCursor;
}

void TerminalDisplay::present(VisibleCells cells, const CursorState& cursor) {
  // Only the rows whose cells changed are rendered and compared with what is shown.
  constexpr std::size_t kRowBytes = 2 * kColumns;
  bool changed = !presented_ || !(cursor_ == cursor);
  for (int row = 0; row < kRows; ++row) {
    const std::size_t at = static_cast<std::size_t>(row) * kRowBytes;
    if (presented_ && std::memcmp(cells_.data() + at, cells.data() + at, kRowBytes) == 0) continue;
    std::memcpy(cells_.data() + at, cells.data() + at, kRowBytes);
    renderRow(row);
    changed = true;
  }
  if (changed) forgetBlinkPhases();
  cursor_ = cursor;
  presented_ = true;
  show();
}

void TerminalDisplay::renderRow(int row) {
  const std::uint8_t blank = glyphs_.canonical(' ');
  const std::size_t first = static_cast<std::size_t>(row * kColumns);
  std::uint8_t blinking = 0;
  for (int column = 0; column < kColumns; ++column) {
    const std::uint8_t code = cells_[2 * (first + column)], attr = cells_[2 * (first + column) + 1];
    FrameCell& cell = frame_[first + column];
    cell.glyph = (attr & 0x80) && !blinkOn_ ? blank : glyphs_.canonical(code);
    cell.pen = pens_[attr];
    if (attr & 0x80) blinkingColumns_[row][blinking++] = static_cast<std::uint8_t>(column);
  }
  blinkingCount_ += blinking - blinkingInRow_[row];
  blinkingInRow_[row] = blinking;
  blinkingRows_ = blinking ? blinkingRows_ | rowBit(row) : blinkingRows_ & ~rowBit(row);
  dirty_ |= rowBit(row);
}

void TerminalDisplay::blink() {
  blinkOn_ = !blinkOn_;
  // Only the blinking cells are visited.
  const std::uint8_t blank = glyphs_.canonical(' ');
  for (int row = 0; row < kRows; ++row) {
    if (!(blinkingRows_ & rowBit(row))) continue;
    const std::size_t first = static_cast<std::size_t>(row * kColumns);
    for (int i = 0; i < blinkingInRow_[row]; ++i) {
      const std::size_t cell = first + blinkingColumns_[row][i];
      frame_[cell].glyph = blinkOn_ ? glyphs_.canonical(cells_[2 * cell]) : blank;
    }
    dirty_ |= rowBit(row);
  }
  BlinkPhase& phase = phases_[blinkOn_ ? 1 : 0];
  const FrameWriter::State before = writer_.state();
  if (phase.known && phase.before == before && writer_.output().empty()) {
    writeAll(fd_, phase.bytes);
    writer_.assume(frame_, dirty_, phase.after);
    dirty_ = 0;
    return;
  }
  const std::optional<bool> shown = cursorShown_;
  const std::optional<CursorShape> shape = sentShape_;
  compose();
  // Only a phase that leaves the cursor's look as it was is sent again as it is.
  phase.known = fits_ && presented_ && cursorShown_ == shown && sentShape_ == shape;
  if (phase.known) {
    phase.bytes.assign(writer_.output());
    phase.before = before;
    phase.after = writer_.state();
  }
  send();
}

void TerminalDisplay::release() {
  writer_.resetPen();
  send();
}

void TerminalDisplay::leave() {
  writer_.resetPen();
  if (shapeChanged_) writer_.add(look_.shapeBack());
  writer_.add(look_.colourBack());
  if (cursorShown_ != true) writer_.add(caps_.showCursor);
  cursorShown_ = true;
  send();
}

void TerminalDisplay::show() {
  compose();
  send();
}

void TerminalDisplay::compose() {
  if (!fits_) {
    if (!noticeShown_) {
      std::string notice = "Glimmerquill needs a terminal of 80x25; this one is " + std::to_string(columns_) + "x" +
                           std::to_string(rows_) + ".";
      notice.resize(std::min(notice.size(), static_cast<std::size_t>(std::max(columns_, 0))));
      writer_.text({0, 0}, notice);
      noticeShown_ = true;
    }
  } else if (presented_) {
    writer_.draw(frame_, dirty_);
    dirty_ = 0;
  }
  showCursor();
}

void TerminalDisplay::showCursor() {
  if (!fits_ || !cursor_.visible) {
    if (cursorShown_ != false) writer_.add(caps_.hideCursor);
    cursorShown_ = false;
    return;
  }
  writer_.placeCursor(std::clamp(cursor_.row, 1, kRows) - 1, std::clamp(cursor_.column, 1, kColumns) - 1);
  if (cursorShown_ != true) {
    writer_.add(caps_.showCursor);
    sentShape_.reset();  // showing the cursor may give it the terminal's own shape again
  }
  cursorShown_ = true;
  colourCursor();
  if (sentShape_ != cursor_.shape && look_.sendsShape(cursor_.shape, shapeChanged_)) {
    const bool insert = cursor_.shape == CursorShape::Insert;
    writer_.add(linuxConsole_ ? (insert ? "\033[?4c" : "\033[?2c") : (insert ? "\033[1 q" : "\033[3 q"));
    sentShape_ = cursor_.shape;
    shapeChanged_ = true;
  }
}

// The colour of the glyph under the cursor, where the terminal takes one.
void TerminalDisplay::colourCursor() {
  const std::size_t cell = static_cast<std::size_t>((std::clamp(cursor_.row, 1, kRows) - 1) * kColumns +
                                                    std::clamp(cursor_.column, 1, kColumns) - 1);
  writer_.add(look_.colourFor(cells_[2 * cell + 1] & 15));
}

void TerminalDisplay::send() {
  // A suspend or a crash gives the shell the cursor as the end would.
  if (std::string cursor = shellCursor(); cursor != shellCursorSet_) {
    setShellCursor(cursor);
    shellCursorSet_ = std::move(cursor);
  }
  if (!writer_.output().empty()) writeAll(fd_, writer_.output());
  writer_.takeOutput();
}

}  // namespace gq::platform
