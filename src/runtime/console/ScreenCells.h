#pragma once
#include "runtime/console/DisplayMemory.h"
#include "runtime/console/TextScreen.h"

namespace gq {

// The display model over display memory: the cursor moves, blanks and scrolls
// that the text console and its display output share.
class ScreenCells {
 public:
  explicit ScreenCells(DisplayMemory& memory) : memory_(memory) {}
  ScreenCells(const ScreenCells&) = delete;
  ScreenCells& operator=(const ScreenCells&) = delete;

  TextScreen& screen() { return screen_; }
  const TextScreen& screen() const { return screen_; }
  DisplayMemory& memory() { return memory_; }

  // Puts the logical cursor there as it is, and hides the shown one.
  void moveCursor(int row, int column);
  // Moves the logical cursor, kept on the screen (column 81: a wrap pending).
  void setCursor(int row, int column);
  // A row of blanks in the current colours.
  void blankRow(int row);
  // Row 25: the key line when it is shown, else blanks; the cursor stays.
  void drawRow25();
  // The viewport blanked, row 25 drawn, the cursor at the viewport's top.
  void clear();
  // The viewport one row up, its last row blanked.
  void scrollViewport();
  // The whole screen one row up, row 25 included, its last row blanked in 07h.
  void scrollWholeScreen();

 private:
  DisplayMemory& memory_;
  TextScreen screen_;
};

}  // namespace gq
