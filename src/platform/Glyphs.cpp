/*
 * Converts between code page 437 bytes and Unicode through two fixed tables, one for codes 0 to 31
 * and one for 128 to 255. Codes 32 to 126 are plain ASCII and skip the tables, and 127 is a case
 * of its own. The way back from a character to its byte uses a map built from the forward lookup,
 * so the two directions cannot drift apart. Text and host name conversion go through that map, and
 * drawing goes through the forward lookup or its ASCII twin.
 */
#include "platform/Glyphs.h"

#include <array>
#include <unordered_map>

#include "platform/Utf8.h"

namespace gq::platform {
namespace {

constexpr char32_t kLow[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

constexpr char32_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// Look-alikes for 0..31 and 128..255.
constexpr char kAsciiLow[] = " @@vdcs*o0o%%!!*><|!Ps-|^v><L-^v";
constexpr char kAsciiHigh[] =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--24!<>"
    "###||||++||+++++"
    "+-++-+||++--|-+-"
    "+++++++++++#####"
    "aBGpSsutFTOd8fen"
    "=+><()/~o.. n2# ";
// 32 and 128 characters plus the closing zero: a dropped character would shift every look-alike
// after it.
static_assert(sizeof kAsciiLow == 33 && sizeof kAsciiHigh == 129);

}  // namespace

char32_t glyphOf(std::uint8_t code) {
  if (code < 32) return kLow[code];
  if (code == 127) return 0x2302;
  if (code < 128) return code;
  // Code 130 reads entry 2, U+00E9; the ASCII table has "e" at the same place.
  return kHigh[code - 128];
}

char asciiGlyphOf(std::uint8_t code) {
  if (code < 32) return kAsciiLow[code];
  if (code == 127) return '^';
  if (code < 128) return static_cast<char>(code);
  return kAsciiHigh[code - 128];
}

std::optional<std::uint8_t> codeOfGlyph(char32_t ch) {
  if (ch >= 32 && ch < 127) return static_cast<std::uint8_t>(ch);
  static const auto reverse = [] {
    std::unordered_map<char32_t, std::uint8_t> map;
    // Code 0 stays out because it shares the space's glyph, and a space is already answered as 32
    // above. Control characters and U+007F are no glyph's value, so they find no code here.
    for (int code = 255; code >= 1; --code) map[glyphOf(static_cast<std::uint8_t>(code))] = code;
    return map;
  }();
  auto it = reverse.find(ch);
  if (it == reverse.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> cp437OfUtf8(std::string_view utf8) {
  std::string out;
  for (std::size_t at = 0; at < utf8.size();) {
    const std::optional<char32_t> ch = decodeUtf8(utf8, at);
    if (!ch) return std::nullopt;
    // ASCII bypasses the glyph lookup, which would refuse control characters and U+007F; here they
    // keep their own value.
    const std::optional<std::uint8_t> code = *ch < 0x80 ? std::optional(static_cast<std::uint8_t>(*ch)) : codeOfGlyph(*ch);
    if (!code) return std::nullopt;
    out += static_cast<char>(*code);
  }
  return out;
}

std::optional<std::string> cp437OfHostName(std::string_view host) {
  // Only bytes that are not UTF-8 pass through raw. Valid UTF-8 with a character outside the code
  // page fails the whole name.
  auto part = [](std::string_view bytes) { return isUtf8(bytes) ? cp437OfUtf8(bytes) : std::string(bytes); };
  const std::size_t dot = host.find('.');
  std::optional<std::string> name = part(host.substr(0, dot));
  if (!name || dot == std::string_view::npos) return name;
  const std::optional<std::string> extension = part(host.substr(dot + 1));
  if (!extension) return std::nullopt;
  // The dot goes back even before an empty extension, and later dots stay inside the extension:
  // "a.b.c" splits into "a" and "b.c".
  return *name + '.' + *extension;
}

std::string glyphText(std::string_view cp437, bool utf8) {
  std::string out;
  for (char c : cp437) {
    // Where char is signed, byte 130 would be -126; the cast keeps the table index in range.
    const auto code = static_cast<std::uint8_t>(c);
    if (utf8) appendUtf8(out, glyphOf(code));
    else out += asciiGlyphOf(code);
  }
  return out;
}

}  // namespace gq::platform
