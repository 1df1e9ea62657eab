#pragma once
#include <string>

namespace gq::test {

// What the terminal must show for each code page 437 byte, written out by hand
// (0 shows as a blank, 255 as a no-break space).
inline std::u32string expectedGlyphs() {
  std::u32string table = U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
  for (char32_t c = 32; c < 127; ++c) table += c;
  table += U"⌂";
  table += U"ÇüéâäàåçêëèïîìÄÅ"
           U"ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
           U"áíóúñÑªº¿⌐¬½¼¡«»"
           U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
           U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧"
           U"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
           U"αßΓπΣσµτΦΘΩδ∞φε∩"
           U"≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
  return table;
}

}  // namespace gq::test
