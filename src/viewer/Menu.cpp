// The story menu: the screen every story is chosen from.
#include "viewer/Viewer.h"

namespace gq {

// Draws the screen piece by piece at fixed positions, setting the colour before each piece that
// changes it, and leaves by returning Prompt.
ResumePoint Viewer::menu() {
  // Lives until the function returns, so the drawing and the listing both fall within it.
  StretchScope inMenu(stretch::Menu);
  TextConsole& console = services_.console;
  console.clearScreen();
  console.locateCursor(2, 35);
  console.setColors(2, 0);
  console.printString("Glimmerquill");
  console.locateCursor(3, 1);
  console.setColors(1, 0);
  console.printString(repeatFirstChar(79, "="));
  console.locateCursor(4, 37);
  console.setColors(3, 0);
  console.printString("Q to Quit");
  console.setColors(7, 0);
  state_.stage = Stage::Catalogue;
  console.locateCursor(9, 1);
  services_.listing.listDirectory(joinStrings("*.", repeatChar(1, 255)));
  // Row 9, where the listing began, is overwritten with 78 spaces, so this has to follow the
  // listing.
  console.locateCursor(9, 1);
  console.printString(repeatChar(78, 32));
  console.locateCursor(8, 24);
  console.setColors(6, 0);
  console.printString("Availiable stories on this drive");
  console.locateCursor(19, 1);
  console.setColors(1, 0);
  console.printString(repeatFirstChar(78, "="));
  console.setColors(6, 0);
  console.locateCursor(20, 28);
  console.printString("Press <Q> anytime to return here");
  // Puts back colours 7 and 0, so later text does not take on the footer's.
  console.setColors(7, 0);
  return ResumePoint::Prompt;
}

}  // namespace gq
