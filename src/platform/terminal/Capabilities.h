#pragma once
#include <string>
#include <string_view>

namespace gq::platform {

// What the terminal can do, as its terminfo entry says: the strings the
// presentation sends (empty when the terminal lacks one) and three flags.
struct Capabilities {
  std::string cursorAddress;    // cup: row, column
  std::string columnAddress;    // hpa: column
  std::string rowAddress;       // vpa: row
  std::string cursorRight;      // cuf1
  std::string parmRight;        // cuf: how far
  std::string cursorLeft;       // cub1
  std::string parmLeft;         // cub: how far
  std::string cursorDown;       // cud1
  std::string parmDown;         // cud: how far
  std::string cursorUp;         // cuu1
  std::string parmUp;           // cuu: how far
  std::string carriageReturn;   // cr
  std::string cursorHome;       // home
  std::string eraseChars;       // ech: how many
  std::string clearToLineEnd;   // el
  std::string hideCursor;       // civis
  std::string showCursor;       // cnorm
  std::string resetAttributes;  // sgr0
  std::string clearScreen;      // clear
  std::string resetCursorStyle; // Se: the terminal's own cursor shape
  bool setsCursorColour = false; // Cs: the cursor colour can be set
  // Bold and reverse can be ended alone (SGR 22, 27): rmso ends standout by
  // itself, not with a reset of everything as a VT100's does.
  bool endsAttributesAlone = true;
  bool autoMargins = false;     // am: writing the last column moves to the next row
  bool lateWrap = false;        // xenl: ... only when the next glyph comes
  bool backColourErase = false; // bce: erasing paints the current background
};

// Whether an rmso (without padding) ends standout alone; none does not.
bool endsStandoutAlone(std::string_view rmso);

// The capabilities of the terminal ncurses has set up.
Capabilities readTerminfo();

// A parameterised capability with its parameters filled in.
std::string formatCapability(const std::string& capability, int first, int second = 0);

// The string without its padding delays ($<5>, $<2*/>): a pseudo-terminal
// needs none.
std::string withoutPadding(std::string_view capability);

}  // namespace gq::platform
