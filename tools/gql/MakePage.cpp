/*
 * Turns the bytes of an art file into one screen page, or into several. makePage splits off a
 * SAUCE record, then chooseKind settles the format from the caller's option, the record, the first
 * bytes, the name and the content, in that order. The draw function for that format fills one
 * Canvas, and the pages are cut from it last. Notes collects what the user should hear on the way,
 * while art that is refused ends in an ArtError.
 */
#include "gql/MakePage.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "gql/AnsiArt.h"
#include "gql/BbsArt.h"
#include "gql/BinArt.h"
#include "gql/CellArt.h"
#include "gql/Cp437Text.h"
#include "gql/Sauce.h"
#include "gql/XBinArt.h"

namespace gq::gql {

// The refusals below quote this list, so a new ArtKind belongs here as well as in the two lookups
// and artKindName.
std::string formatsRead() {
  return "ANSI art, PCBoard, Avatar, BIN, XBin, ArtWorx, iCE Draw, TundraDraw";
}

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  // The cast comes first because tolower is undefined for negative values, which bytes from 80h up
  // are where char is signed.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// What a SAUCE record's data and file type say; raises ArtError for a
// record of something other than text art.
std::optional<ArtKind> kindOfSauce(const Sauce& sauce) {
  switch (sauce.dataType) {
    case Sauce::Character:
      if (sauce.fileType == Sauce::Ansi || sauce.fileType == Sauce::AnsiMation) return ArtKind::Ansi;
      if (sauce.fileType == Sauce::PcBoard) return ArtKind::PcBoard;
      if (sauce.fileType == Sauce::Avatar) return ArtKind::Avatar;
      if (sauce.fileType == Sauce::TundraDraw) return ArtKind::Tundra;
      return ArtKind::Text;  // ASCII, RIP, HTML, source
    case Sauce::BinaryText: return ArtKind::Bin;
    case Sauce::XBin: return ArtKind::XBin;
    case Sauce::Bitmap: throw ArtError("its SAUCE record says it is a bitmap picture, not art gql reads (" + formatsRead() + ")");
    case Sauce::Vector: throw ArtError("its SAUCE record says it is a vector drawing, not art gql reads (" + formatsRead() + ")");
    case Sauce::Audio: throw ArtError("its SAUCE record says it is audio, not art gql reads (" + formatsRead() + ")");
    case Sauce::Archive: throw ArtError("its SAUCE record says it is an archive, not art gql reads (" + formatsRead() + ")");
    case Sauce::Executable: throw ArtError("its SAUCE record says it is a program, not art gql reads (" + formatsRead() + ")");
    // A data type not listed is no error: chooseKind then goes on to the first bytes and the name.
    default: return std::nullopt;
  }
}

std::optional<ArtKind> kindOfMagic(std::string_view bytes) {
  if (bytes.substr(0, 5) == "XBIN\x1A") return ArtKind::XBin;
  if (bytes.substr(0, kTundraMagic.size()) == kTundraMagic) return ArtKind::Tundra;
  // The literal is in two parts because a hex escape takes every hex digit after it: in one piece,
  // the 1 would become part of the escape. A file shorter than a magic gives a shorter substr,
  // which compares unequal.
  if (bytes.substr(0, 4) == "\x04" "1.4") return ArtKind::IceDraw;
  return std::nullopt;
}

constexpr std::string_view kEscapes = "\x1B[";

// An @X code with two hex digits: PCBoard art.
bool holdsPcBoardColours(std::string_view bytes) {
  // The search resumes one byte further on, so a false start hides nothing: in "@X@X1F" the code
  // at 0 fails, since @ is no hex digit, and the one at 2 matches. A code cut short by the end of
  // the bytes does not count.
  for (std::size_t at = bytes.find("@X"); at != std::string_view::npos; at = bytes.find("@X", at + 1))
    if (at + 3 < bytes.size() && std::isxdigit(static_cast<unsigned char>(bytes[at + 2])) &&
        std::isxdigit(static_cast<unsigned char>(bytes[at + 3])))
      return true;
  return false;
}

// The kind the content shows: escapes, @X codes, Avatar's ^V^A, or text.
ArtKind kindOfContent(std::string_view content) {
  // The order decides mixed art: a file with both escapes and @X codes is read as ANSI art.
  if (content.find(kEscapes) != std::string_view::npos) return ArtKind::Ansi;
  if (holdsPcBoardColours(content)) return ArtKind::PcBoard;
  if (content.find("\x16\x01") != std::string_view::npos) return ArtKind::Avatar;
  return ArtKind::Text;
}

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
  // Multiplying avoids the rounding of a division. Of 1,000 bytes, 126 odd ones are enough alone
  // (1,008 > 1,000) and 125 are not; with 63 odd ones, two NULs are needed (1,024 > 1,000). Empty
  // input is not binary, as 0 > 0 is false.
  return odd * 8 > n || (odd * 16 > n && zeros * 512 > n);
}

ArtKind chooseKind(std::string_view fileName, std::string_view bytes, const SauceSplit& split,
                   const MakeOptions& options, Notes& notes) {
  // The caller's choice returns before every test, which is why --format text can draw a file that
  // would be refused below.
  if (options.kind) return *options.kind;
  if (split.sauce)
    if (auto bySauce = kindOfSauce(*split.sauce)) return *bySauce;
  if (auto byMagic = kindOfMagic(bytes)) return *byMagic;
  std::optional<ArtKind> kind = artKindOfName(fileName);
  if (kind == ArtKind::Text && split.content.find(kEscapes) != std::string_view::npos) {
    notes.add("it holds escape sequences: read as ANSI art (--format text draws them as glyphs)");
    kind = ArtKind::Ansi;
  }
  if (!kind) kind = kindOfContent(split.content);
  // Only a kind taken from the name or the content gets here, and only ANSI art and text are
  // tested: a .BIN file may hold control bytes in plenty.
  if ((kind == ArtKind::Ansi || kind == ArtKind::Text) && looksBinary(split.content))
    throw ArtError("neither text nor art gql reads (" + formatsRead() + "); --format text draws it as text all the same");
  return *kind;
}

}  // namespace

std::optional<ArtKind> artKindOfName(std::string_view fileName) {
  const std::size_t dot = fileName.find_last_of('.');
  const std::size_t slash = fileName.find_last_of('/');
  // A dot before the last slash belongs to a folder: "art.d/hall" has no extension. Only the last
  // extension counts, so "hall.ans.txt" is text.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return std::nullopt;
  const std::string ext = lower(fileName.substr(dot + 1));
  if (ext == "ans" || ext == "ice" || ext == "cia") return ArtKind::Ansi;
  if (ext == "bin") return ArtKind::Bin;
  if (ext == "xb" || ext == "xbin") return ArtKind::XBin;
  if (ext == "pcb") return ArtKind::PcBoard;
  if (ext == "avt") return ArtKind::Avatar;
  if (ext == "adf") return ArtKind::ArtWorx;
  if (ext == "idf") return ArtKind::IceDraw;
  if (ext == "tnd") return ArtKind::Tundra;
  if (ext == "txt" || ext == "asc" || ext == "nfo" || ext == "diz") return ArtKind::Text;
  return std::nullopt;
}

// Upper and lower case are alike, and the usual extension works beside the full word. An unknown
// word gives nothing, which leaves the complaint to the caller.
std::optional<ArtKind> artKindNamed(std::string_view word) {
  const std::string w = lower(word);
  if (w == "ansi" || w == "ans") return ArtKind::Ansi;
  if (w == "bin") return ArtKind::Bin;
  if (w == "xbin" || w == "xb") return ArtKind::XBin;
  if (w == "pcboard" || w == "pcb") return ArtKind::PcBoard;
  if (w == "avatar" || w == "avt") return ArtKind::Avatar;
  if (w == "artworx" || w == "adf") return ArtKind::ArtWorx;
  if (w == "icedraw" || w == "idf") return ArtKind::IceDraw;
  if (w == "tundra" || w == "tundradraw" || w == "tnd") return ArtKind::Tundra;
  if (w == "text" || w == "txt") return ArtKind::Text;
  return std::nullopt;
}

const char* artKindName(ArtKind kind) {
  switch (kind) {
    case ArtKind::Ansi: return "ANSI art";
    case ArtKind::Bin: return "BIN";
    case ArtKind::XBin: return "XBin";
    case ArtKind::Text: return "text";
    case ArtKind::PcBoard: return "PCBoard art";
    case ArtKind::Avatar: return "Avatar art";
    case ArtKind::ArtWorx: return "ArtWorx art";
    case ArtKind::IceDraw: return "iCE Draw art";
    case ArtKind::Tundra: return "TundraDraw art";
  }
  // Reached only by a value outside the enumerators, so the result is never null.
  return "art";
}

MadePage makePage(std::string_view fileName, std::string_view bytes, const MakeOptions& options, Notes& notes) {
  const SauceSplit split = splitSauce(bytes);
  MadePage made;
  made.kind = chooseKind(fileName, bytes, split, options, notes);
  const std::optional<Sauce>& sauce = split.sauce;
  const bool ownFont = made.kind == ArtKind::XBin || made.kind == ArtKind::ArtWorx || made.kind == ArtKind::IceDraw;
  if (sauce && sauce->otherFont() && !ownFont)
    notes.add("drawn for the font \"" + printableText(sauce->font) + "\": the page shows the code page 437 glyphs");
  const bool ice = sauce && sauce->iceColours();
  const int sauceWidth = sauce ? sauce->width() : 0;
  // Zero means not given at both steps: a record's width of 132 wins over the 80, and --width 100
  // wins over both.
  const int width = options.width > 0 ? options.width : sauceWidth > 0 ? sauceWidth : 80;
  // Text starts on cells in its own colours, so the parts it leaves empty have its background too.
  Canvas canvas(made.kind == ArtKind::Text ? Cell{' ', options.text.attr, options.text.brightBackground} : kBlankCell);
  // A SAUCE record's FileSize says where the art ends: a 1Ah before it is a glyph.
  std::string_view art = split.content;
  const bool sized = sauce && sauce->fileSize > 0;
  // The search for 1Ah starts at the recorded size: with a size of 100, a 1Ah at 40 stays in the
  // art and one at 100 ends it. When none follows, find gives npos and substr keeps everything.
  if (sized) art = art.substr(0, art.find('\x1A', std::min<std::size_t>(sauce->fileSize, art.size())));
  switch (made.kind) {
    case ArtKind::Ansi: {
      const AnsiSettings settings{width, ice, sized};
      // Art with a SAUCE record is code page 437; without, UTF-8 bytes are read as such.
      const TextEncoding encoding = options.text.encoding;
      // An encoding asked for wins over a record. Plain ASCII goes the other way, with the same
      // bytes either way. Decoding leaves one byte a character, so drawAnsi gets code page 437 in
      // both cases.
      if (encoding == TextEncoding::Utf8 || (encoding == TextEncoding::Detect && !sauce && isUtf8Text(art))) {
        const Cp437Decoding decoded = decodeToCp437(art);
        noteDecoding(decoded, notes);
        drawAnsi(decoded.bytes, settings, canvas, notes);
      } else {
        drawAnsi(art, settings, canvas, notes);
      }
      break;
    }
    // The binary formats take split.content and not art, since 1Ah can be ordinary data in them.
    // XBin alone is given the whole file.
    case ArtKind::Bin: drawBin(split.content, {width, ice}, canvas, notes); break;
    case ArtKind::XBin: drawXBin(bytes, canvas, notes); break;
    case ArtKind::Text: {
      TextSettings text = options.text;
      text.endByteIsArt = sized;
      drawText(art, text, canvas, notes);
      break;
    }
    case ArtKind::PcBoard: drawPcBoard(art, {width, ice, sized}, canvas, notes); break;
    case ArtKind::Avatar: drawAvatar(art, {width, ice, sized}, canvas, notes); break;
    case ArtKind::ArtWorx: drawArtWorx(split.content, canvas, notes); break;
    case ArtKind::IceDraw: drawIceDraw(split.content, canvas, notes); break;
    case ArtKind::Tundra: drawTundra(split.content, width, canvas, notes); break;
  }
  if (options.all) {
    // A negative offset counts as 0. The call to front relies on pages giving at least one page.
    made.pages = canvas.pages(std::max(0, options.offset), notes);
    made.cells = made.pages.front();
  } else {
    made.cells = canvas.page(std::max(0, options.offset), notes);
  }
  return made;
}

}  // namespace gq::gql
