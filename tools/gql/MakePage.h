#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gql/Canvas.h"
#include "gql/Notes.h"
#include "gql/TextArt.h"

namespace gq::gql {

enum class ArtKind { Ansi, Bin, XBin, Text, PcBoard, Avatar, ArtWorx, IceDraw, Tundra };

// The kind a file name's extension says (.ANS, .BIN, .XB, .TXT, .PCB, .AVT, .ADF, .IDF, .TND ...).
std::optional<ArtKind> artKindOfName(std::string_view fileName);
// The kind a word names: ansi, bin, xbin, text, pcboard, avatar, artworx, icedraw, tundra.
std::optional<ArtKind> artKindNamed(std::string_view word);
const char* artKindName(ArtKind kind);
// The art formats read besides text, for a message: "ANSI art, BIN, ...".
std::string formatsRead();

struct MakeOptions {
  std::optional<ArtKind> kind;  // none: from the content, the name, the SAUCE record
  int offset = 0;               // rows of taller art skipped above the page
  int width = 0;                // where ANSI art wraps and BIN rows end; 0: SAUCE's or 80
  TextSettings text;            // the encoding counts for ANSI art too
  bool all = false;             // every 25 rows from the offset on, a page each
};

struct MadePage {
  PageCells cells{};              // the page, or with `all` the first
  std::vector<PageCells> pages;   // with `all`: every page, in order
  ArtKind kind = ArtKind::Ansi;
};

// The page a piece of art makes; every loss is noted. Raises ArtError for
// art that cannot be read at all.
MadePage makePage(std::string_view fileName, std::string_view bytes, const MakeOptions& options, Notes& notes);

}  // namespace gq::gql
