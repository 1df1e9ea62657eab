#include "gql/AnsiWriter.h"

#include <vector>

#include "gql/AnsiArt.h"
#include "gql/Sauce.h"
#include "platform/Colours.h"

namespace gq::gql {
namespace {

struct Looks {
  int fg = 7, bg = 0;
  bool blink = false;
  bool operator==(const Looks&) const = default;
};

Looks looksOf(std::uint8_t attr) { return {attr & 15, (attr >> 4) & 7, (attr & 0x80) != 0}; }

// The SGR that turns one look into the other, resetting only when bold or
// blink must go.
std::string transition(Looks from, const Looks& to) {
  using platform::ColourMode;
  std::vector<std::string> params;
  if ((from.fg >= 8 && to.fg < 8) || (from.blink && !to.blink)) {
    params.push_back("0");
    from = Looks{};
  }
  if (to.fg >= 8 && from.fg < 8) params.push_back("1");
  if (to.blink && !from.blink) params.push_back("5");
  // Eight colours and bold, as the art's readers have them.
  if ((to.fg & 7) != (from.fg & 7)) params.push_back(platform::sgrForeground(ColourMode::Eight, to.fg & 7));
  if (to.bg != from.bg) params.push_back(platform::sgrBackground(ColourMode::Eight, to.bg));
  std::string out = "\x1B[";
  for (std::size_t i = 0; i < params.size(); ++i) out += (i ? ";" : "") + params[i];
  return out + "m";
}

// What other programs show for a glyph that ANSI art uses as a control.
char lookAlike(std::uint8_t code) {
  switch (code) {
    case '\t': return 'o';
    case '\n': return '\x08';
    case '\r': return '\x0E';
    case 0x1A: return '>';
    default: return '<';
  }
}

}  // namespace

std::string pageAsAnsi(const PageCells& cells, std::string_view title, std::string_view date) {
  std::string art = "\x1B[0m";
  Looks current;
  for (std::size_t i = 0; i < cells.size(); i += 2) {
    const auto ch = cells[i];
    const Looks wanted = looksOf(cells[i + 1]);
    if (!(wanted == current)) {
      art += transition(current, wanted);
      current = wanted;
    }
    if (isAnsiControl(ch)) {
      art += "\x1B[=" + std::to_string(ch) + kGlyphFinal;
      art += lookAlike(ch);
    } else {
      art += static_cast<char>(ch);
    }
  }
  art += "\x1B[0m";
  Sauce sauce;
  sauce.title = std::string(title);
  sauce.date = std::string(date);
  sauce.fileSize = static_cast<std::uint32_t>(art.size());
  sauce.dataType = Sauce::Character;
  sauce.fileType = Sauce::Ansi;
  sauce.tinfo1 = 80;
  sauce.tinfo2 = 25;
  sauce.font = "IBM VGA";
  return art + '\x1A' + encodeSauce(sauce);
}

}  // namespace gq::gql
