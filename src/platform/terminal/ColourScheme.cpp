/*
 * Turns cell attributes into pens and pen changes into SGR sequences. The constructor first fills
 * the parameter tables, then composes every colour-only change into one pool, so that such a
 * change is later just a lookup. Changes of bold or reverse are composed at each call. What
 * sequence returns points into the pool or into composed_, which the next composed change
 * overwrites.
 */
#include "platform/terminal/ColourScheme.h"

namespace gq::platform {
namespace {

// The SGR parameters of a pen change, in the order they are sent.
template <typename Each>
void forEachParameter(const Pen& from, const Pen& to, const std::array<std::string, 16>& fg,
                      const std::array<std::string, 16>& bg, Each each) {
  if (from.bold && !to.bold) each("22");
  if (from.reverse && !to.reverse) each("27");
  if (to.bold && !from.bold) each("1");
  if (to.reverse && !from.reverse) each("7");
  // The default colour is no index into the table, so it is tested first and gets its own
  // parameter, 39 or 49.
  auto of = [](const std::array<std::string, 16>& table, std::int8_t colour, std::string_view own) {
    return colour == Pen::kDefaultColour ? own : std::string_view(table[static_cast<std::size_t>(colour)]);
  };
  if (to.fg != from.fg) each(of(fg, to.fg, "39"));
  if (to.bg != from.bg) each(of(bg, to.bg, "49"));
}

}  // namespace

ColourScheme::ColourScheme(ColourMode mode, std::string_view reset)
    : mode_(mode), reset_(reset.size() <= kLongestReset ? reset : "\033[m") {
  for (int c = 0; c < 16; ++c) {
    fg_[static_cast<std::size_t>(c)] = sgrForeground(mode, c);
    bg_[static_cast<std::size_t>(c)] = sgrBackground(mode, c);
  }
  // A changed side is told by its new colour; kColours stands for no change.
  pool_.reserve((kColours + 1) * (kColours + 1) * 20 + 32);
  // Index 0 is the terminal's own colour and 1 to 16 are colours 0 to 15, the same numbering
  // colourChange uses.
  for (std::size_t fg = 0; fg <= kColours; ++fg)
    for (std::size_t bg = 0; bg <= kColours; ++bg) {
      Pen from, to;
      if (fg < kColours) {
        to.fg = static_cast<std::int8_t>(fg) - 1;
        // Any old colour other than the new one will do, since the sequence names only the new
        // one.
        from.fg = to.fg == Pen::kDefaultColour ? 0 : Pen::kDefaultColour;
      }
      if (bg < kColours) {
        to.bg = static_cast<std::int8_t>(bg) - 1;
        from.bg = to.bg == Pen::kDefaultColour ? 0 : Pen::kDefaultColour;
      }
      char bytes[kLongestChange];
      Change& change = colourChanges_[fg][bg];
      // The 18 * 18 sequences of at most 64 bytes take no more than 20736, so an offset fits in 16
      // bits.
      change.offset = static_cast<std::uint16_t>(pool_.size());
      change.length = static_cast<std::uint8_t>(composeInto(from, to, bytes));
      pool_.append(bytes, change.length);
    }
  pool_.append(32, '\0');  // write() copies 32 bytes from wherever a sequence starts
}

Pen ColourScheme::penOf(std::uint8_t attribute) const {
  const AttributeLook look = lookOf(mode_, attribute);
  Pen pen;
  pen.fg = static_cast<std::int8_t>(look.fg);
  pen.bg = static_cast<std::int8_t>(look.bg);
  pen.bold = look.bold;
  pen.reverse = look.reverse;
  return pen;
}

std::string_view ColourScheme::sequence(Pen from, Pen to) const {
  if (const Change* c = colourChange(from, to)) return {pool_.data() + c->offset, c->length};
  composed_ = compose(from, to);
  return composed_;
}

std::string ColourScheme::compose(Pen from, Pen to) const {
  char bytes[kLongestChange];
  return std::string(bytes, composeInto(from, to, bytes));
}

std::size_t ColourScheme::composeInto(Pen from, Pen to, char* out) const {
  // Without this, equal pens would give "\033[m", which resets everything instead of changing
  // nothing.
  if (from == to) return 0;
  std::size_t length = 0;
  // The reset drops the colours too, so the rest is composed from Pen{}: going from bold to plain
  // in colour 4 sends the reset and then colour 4 again. When the target is Pen{} itself, the
  // reset is all that is sent.
  if (!reset_.empty() && ((from.bold && !to.bold) || (from.reverse && !to.reverse))) {
    std::memcpy(out, reset_.data(), reset_.size());
    return reset_.size() + composeInto(Pen{}, to, out + reset_.size());
  }
  // The first parameter is preceded by '[' and later ones by ';', so switching on bold and reverse
  // gives "\033[1;7m".
  char separator = '[';
  out[length++] = '\033';
  forEachParameter(from, to, fg_, bg_, [&](std::string_view p) {
    out[length++] = separator;
    std::memcpy(out + length, p.data(), p.size());
    length += p.size();
    separator = ';';
  });
  out[length++] = 'm';
  return length;
}

}  // namespace gq::platform
