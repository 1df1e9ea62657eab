#include "platform/terminal/ColourScheme.h"

#include "platform/terminal/ColourIndex.h"

namespace gq::platform {
namespace {

// The SGR parameters of a pen change, in the order they are sent.
template <typename Each>
void forEachParameter(const Pen& from, const Pen& to, const std::array<std::string, 16>& fg,
                      const std::array<std::string, 16>& bg, Each each) {
  static const std::string kBoldOff = "22", kReverseOff = "27", kBold = "1", kReverse = "7", kFgDefault = "39",
                           kBgDefault = "49";
  if (from.bold && !to.bold) each(kBoldOff);
  if (from.reverse && !to.reverse) each(kReverseOff);
  if (to.bold && !from.bold) each(kBold);
  if (to.reverse && !from.reverse) each(kReverse);
  if (to.fg != from.fg) each(to.fg == Pen::kDefaultColour ? kFgDefault : fg[static_cast<std::size_t>(to.fg)]);
  if (to.bg != from.bg) each(to.bg == Pen::kDefaultColour ? kBgDefault : bg[static_cast<std::size_t>(to.bg)]);
}

}  // namespace

ColourScheme::ColourScheme(ColourMode mode) : mode_(mode) {
  for (int c = 0; c < 16; ++c) {
    const auto i = static_cast<std::size_t>(c);
    const int ansi = ansiIndex(c);
    switch (mode) {
      case ColourMode::Xterm256:
        fg_[i] = "38;5;" + std::to_string(xterm256Index(c));
        bg_[i] = "48;5;" + std::to_string(xterm256Index(c));
        break;
      case ColourMode::Sixteen:
        fg_[i] = std::to_string(ansi < 8 ? 30 + ansi : 90 + ansi - 8);
        bg_[i] = std::to_string(ansi < 8 ? 40 + ansi : 100 + ansi - 8);
        break;
      case ColourMode::Eight:
        fg_[i] = std::to_string(30 + (ansi & 7));
        bg_[i] = std::to_string(40 + (ansi & 7));
        break;
      case ColourMode::Mono: break;
    }
  }
  // A changed side is told by its new colour; kColours stands for no change.
  for (std::size_t fg = 0; fg <= kColours; ++fg)
    for (std::size_t bg = 0; bg <= kColours; ++bg) {
      Pen from, to;
      if (fg < kColours) {
        to.fg = static_cast<std::int8_t>(fg) - 1;
        from.fg = to.fg == Pen::kDefaultColour ? 0 : Pen::kDefaultColour;
      }
      if (bg < kColours) {
        to.bg = static_cast<std::int8_t>(bg) - 1;
        from.bg = to.bg == Pen::kDefaultColour ? 0 : Pen::kDefaultColour;
      }
      colourChanges_[fg][bg] = compose(from, to);
      Change& change = colourChangeBytes_[fg][bg];
      change.length = static_cast<std::uint8_t>(colourChanges_[fg][bg].size());
      std::memcpy(change.bytes.data(), colourChanges_[fg][bg].data(), change.length);
    }
}

Pen ColourScheme::penOf(std::uint8_t attribute) const {
  const int fg = attribute & 15, bg = (attribute >> 4) & 7;
  Pen pen;
  switch (mode_) {
    case ColourMode::Xterm256:
    case ColourMode::Sixteen:
      pen.fg = static_cast<std::int8_t>(fg);
      pen.bg = static_cast<std::int8_t>(bg);
      break;
    case ColourMode::Eight:
      pen.fg = static_cast<std::int8_t>(fg & 7);
      pen.bg = static_cast<std::int8_t>(bg);
      pen.bold = fg >= 8;
      break;
    case ColourMode::Mono:
      pen.bold = fg >= 8;
      pen.reverse = bg != 0;
      break;
  }
  return pen;
}

const ColourScheme::Change* ColourScheme::colourChange(const Pen& from, const Pen& to) const {
  if (from.bold != to.bold || from.reverse != to.reverse) return nullptr;
  const std::size_t fg = from.fg == to.fg ? kColours : slot(to.fg);
  const std::size_t bg = from.bg == to.bg ? kColours : slot(to.bg);
  return &colourChangeBytes_[fg][bg];
}

const std::string& ColourScheme::sequence(const Pen& from, const Pen& to) const {
  if (from.bold == to.bold && from.reverse == to.reverse) {
    const std::size_t fg = from.fg == to.fg ? kColours : slot(to.fg);
    const std::size_t bg = from.bg == to.bg ? kColours : slot(to.bg);
    return colourChanges_[fg][bg];
  }
  composed_ = compose(from, to);
  return composed_;
}

std::size_t ColourScheme::changeLength(const Pen& from, const Pen& to) const {
  if (const Change* change = colourChange(from, to)) return change->length;
  return compose(from, to).size();
}

std::size_t ColourScheme::write(const Pen& from, const Pen& to, char* at) const {
  if (const Change* change = colourChange(from, to)) {
    std::memcpy(at, change->bytes.data(), change->bytes.size());
    return change->length;
  }
  const std::string& s = sequence(from, to);
  std::memcpy(at, s.data(), s.size());
  return s.size();
}

std::string ColourScheme::compose(const Pen& from, const Pen& to) const {
  std::string out;
  if (from == to) return out;
  char separator = '[';
  out += '\033';
  forEachParameter(from, to, fg_, bg_, [&](const std::string& p) {
    out += separator;
    out += p;
    separator = ';';
  });
  out += 'm';
  return out;
}

}  // namespace gq::platform
