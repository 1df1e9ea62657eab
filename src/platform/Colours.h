#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace gq::platform {

// The RGB (0xRRGGBB) of an xterm-256 index of the colour cube or the grey ramp (16..255).
std::uint32_t xtermRgb(int index);

// The xterm-256 index nearest to a CGA colour (the cube and the grey ramp only,
// so the user's theme colours 0..15 never take part).
int xterm256Index(int cga);
// The ANSI colour index of a CGA colour (red and blue bits swapped); the swap
// is its own inverse.
int ansiIndex(int cga);

// The CGA colour (0..15) nearest to an RGB colour 0xRRGGBB, and whether it is
// that colour exactly.
int nearestCga(std::uint32_t rgb);
bool isCga(std::uint32_t rgb);
// The CGA colour an xterm-256 index stands for: 0..15 are the ANSI colours,
// the rest by nearness of their RGB.
int cgaOfXterm(int index);
bool xtermIsCga(int index);

// How the sixteen colours reach a terminal: their exact RGB where it has
// direct colour, the nearest xterm-256 index, the ANSI index of 16 colours,
// the low three bits and bold for bright foregrounds on 8, or bold and
// reverse video alone.
enum class ColourMode { Mono, Eight, Sixteen, Xterm256, Direct };

// What is known of a terminal's colours: a mode chosen by the user
// (GLIMMERQUILL_COLORS=direct|truecolor|24bit|256|16|8), COLORTERM, and
// terminfo's colors (0 when it has none) and RGB.
// brightCodes: the terminal takes SGR 90-97 and 100-107, so that 8 colours
// need not lean on bold to brighten.
struct TerminalColours {
  std::string_view chosen;
  std::string_view colourTerm;
  int colours = 0;
  bool rgb = false;
  bool brightCodes = false;
  // Of a family that shows direct colour and cannot be asked (st).
  bool directFamily = false;
};
ColourMode colourModeOf(const TerminalColours& terminal);
// Whether a TERM names a terminal of one of these families ("xterm" takes
// "xterm-256color"); "st" only itself and "st-…", not "stterm".
bool termOfFamily(std::string_view term, std::initializer_list<std::string_view> families);
// Whether a terminal takes the bright SGR codes: its setaf for colour 8 is
// SGR 90, or its TERM is of a family known to (xterm, rxvt, PuTTY, screen,
// tmux and the like).
bool takesBrightCodes(std::string_view term, std::string_view setafOfEight);
// Whether a terminal of this TERM shows direct colour whatever its terminfo
// says, and answers no question about it: st.
bool showsDirectColour(std::string_view term);
// Whether a user's choice names a mode (empty is no choice, so known).
bool knownColourChoice(std::string_view chosen);
// The values GLIMMERQUILL_COLORS takes, for a message.
inline constexpr std::string_view kColourChoices = "direct (or truecolor, 24bit), 256, 16 or 8";

// How a cell attribute is drawn in a mode: a CGA colour for each side (-1:
// the terminal's own) and bold and reverse video. The blink bit plays no part.
struct AttributeLook {
  int fg = -1, bg = -1;
  bool bold = false, reverse = false;
};
AttributeLook lookOf(ColourMode mode, std::uint8_t attribute);

// The SGR parameters that set a CGA colour as foreground or background in a
// mode ("38;5;130", "94", ...); empty in Mono.
std::string sgrForeground(ColourMode mode, int cga);
std::string sgrBackground(ColourMode mode, int cga);

}  // namespace gq::platform
