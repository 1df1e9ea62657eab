#include "gql/MakePage.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "gql/AnsiArt.h"
#include "gql/BinArt.h"
#include "gql/Cp437Text.h"
#include "gql/Sauce.h"
#include "gql/XBinArt.h"

namespace gq::gql {

std::string formatsRead() { return "ANSI art, BIN, XBin"; }

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// What a SAUCE record's data and file type say; raises ArtError for a
// record of something other than text art.
std::optional<ArtKind> kindOfSauce(const Sauce& sauce) {
  switch (sauce.dataType) {
    case Sauce::Character:
      if (sauce.fileType == Sauce::Ansi || sauce.fileType == Sauce::AnsiMation) return ArtKind::Ansi;
      return ArtKind::Text;  // ASCII, RIP, HTML, source
    case Sauce::BinaryText: return ArtKind::Bin;
    case Sauce::XBin: return ArtKind::XBin;
    case Sauce::Bitmap: throw ArtError("its SAUCE record says it is a bitmap picture, not art gql reads (" + formatsRead() + ")");
    case Sauce::Vector: throw ArtError("its SAUCE record says it is a vector drawing, not art gql reads (" + formatsRead() + ")");
    case Sauce::Audio: throw ArtError("its SAUCE record says it is audio, not art gql reads (" + formatsRead() + ")");
    case Sauce::Archive: throw ArtError("its SAUCE record says it is an archive, not art gql reads (" + formatsRead() + ")");
    case Sauce::Executable: throw ArtError("its SAUCE record says it is a program, not art gql reads (" + formatsRead() + ")");
    default: return std::nullopt;
  }
}

std::optional<ArtKind> kindOfMagic(std::string_view bytes) {
  if (bytes.substr(0, 5) == "XBIN\x1A") return ArtKind::XBin;
  return std::nullopt;
}

constexpr std::string_view kEscapes = "\x1B[";

// Text and ANSI art hold few bytes below 20h other than ANSI's controls,
// and NUL hardly ever; binary files (programs, sound, pictures, archives)
// hold many: more than one in 8, or one in 16 with NUL among them as often
// as random bytes have it.
bool looksBinary(std::string_view bytes) {
  std::size_t odd = 0, zeros = 0;
  for (char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b < 0x20 && !isAnsiControl(b)) ++odd;
    if (b == 0) ++zeros;
  }
  const std::size_t n = bytes.size();
  return odd * 8 > n || (odd * 16 > n && zeros * 512 > n);
}

ArtKind chooseKind(std::string_view fileName, std::string_view bytes, const SauceSplit& split,
                   const MakeOptions& options, Notes& notes) {
  if (options.kind) return *options.kind;
  if (split.sauce)
    if (auto bySauce = kindOfSauce(*split.sauce)) return *bySauce;
  if (auto byMagic = kindOfMagic(bytes)) return *byMagic;
  std::optional<ArtKind> kind = artKindOfName(fileName);
  if (kind == ArtKind::Text && split.content.find(kEscapes) != std::string_view::npos) {
    notes.add("it holds escape sequences: read as ANSI art (--format text draws them as glyphs)");
    kind = ArtKind::Ansi;
  }
  if (!kind) kind = split.content.find(kEscapes) != std::string_view::npos ? ArtKind::Ansi : ArtKind::Text;
  if ((kind == ArtKind::Ansi || kind == ArtKind::Text) && looksBinary(split.content))
    throw ArtError("neither text nor art gql reads (" + formatsRead() + "); --format text draws it as text all the same");
  return *kind;
}

}  // namespace

std::optional<ArtKind> artKindOfName(std::string_view fileName) {
  const std::size_t dot = fileName.find_last_of('.');
  const std::size_t slash = fileName.find_last_of('/');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return std::nullopt;
  const std::string ext = lower(fileName.substr(dot + 1));
  if (ext == "ans" || ext == "ice" || ext == "cia") return ArtKind::Ansi;
  if (ext == "bin") return ArtKind::Bin;
  if (ext == "xb" || ext == "xbin") return ArtKind::XBin;
  if (ext == "txt" || ext == "asc" || ext == "nfo" || ext == "diz") return ArtKind::Text;
  return std::nullopt;
}

std::optional<ArtKind> artKindNamed(std::string_view word) {
  const std::string w = lower(word);
  if (w == "ansi" || w == "ans") return ArtKind::Ansi;
  if (w == "bin") return ArtKind::Bin;
  if (w == "xbin" || w == "xb") return ArtKind::XBin;
  if (w == "text" || w == "txt") return ArtKind::Text;
  return std::nullopt;
}

const char* artKindName(ArtKind kind) {
  switch (kind) {
    case ArtKind::Ansi: return "ANSI art";
    case ArtKind::Bin: return "BIN";
    case ArtKind::XBin: return "XBin";
    case ArtKind::Text: return "text";
  }
  return "art";
}

MadePage makePage(std::string_view fileName, std::string_view bytes, const MakeOptions& options, Notes& notes) {
  const SauceSplit split = splitSauce(bytes);
  MadePage made;
  made.kind = chooseKind(fileName, bytes, split, options, notes);
  const std::optional<Sauce>& sauce = split.sauce;
  if (sauce && sauce->otherFont() && made.kind != ArtKind::XBin)
    notes.add("drawn for the font \"" + printableText(sauce->font) + "\": the page shows the code page 437 glyphs");
  const bool ice = sauce && sauce->iceColours();
  const int sauceWidth = sauce ? sauce->width() : 0;
  const int width = options.width > 0 ? options.width : sauceWidth > 0 ? sauceWidth : 80;
  Canvas canvas(made.kind == ArtKind::Text ? Cell{' ', options.text.attr, options.text.brightBackground} : kBlankCell);
  switch (made.kind) {
    case ArtKind::Ansi: {
      // A SAUCE record's FileSize says where the art ends: a 1Ah before it is a glyph.
      std::string_view art = split.content;
      const bool sized = sauce && sauce->fileSize > 0;
      if (sized) art = art.substr(0, art.find('\x1A', std::min<std::size_t>(sauce->fileSize, art.size())));
      const AnsiSettings settings{width, ice, sized};
      // Art with a SAUCE record is code page 437; without, UTF-8 bytes are read as such.
      const TextEncoding encoding = options.text.encoding;
      if (encoding == TextEncoding::Utf8 || (encoding == TextEncoding::Detect && !sauce && isUtf8Text(art))) {
        const Cp437Decoding decoded = decodeToCp437(art);
        noteDecoding(decoded, notes);
        drawAnsi(decoded.bytes, settings, canvas, notes);
      } else {
        drawAnsi(art, settings, canvas, notes);
      }
      break;
    }
    case ArtKind::Bin: drawBin(split.content, {width, ice}, canvas, notes); break;
    case ArtKind::XBin: drawXBin(bytes, canvas, notes); break;
    case ArtKind::Text: drawText(split.content, options.text, canvas, notes); break;
  }
  made.cells = canvas.page(std::max(0, options.offset), notes);
  return made;
}

}  // namespace gq::gql
