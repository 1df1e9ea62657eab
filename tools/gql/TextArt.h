#pragma once
#include <cstdint>
#include <string_view>

#include "gql/Canvas.h"
#include "gql/Cp437Text.h"
#include "gql/Notes.h"

namespace gq::gql {

enum class TextEncoding { Detect, Utf8, Cp437 };

struct TextSettings {
  TextEncoding encoding = TextEncoding::Detect;  // UTF-8 when the bytes are that, else CP437
  std::uint8_t attr = 0x07;                      // every cell's colours
  bool brightBackground = false;                 // the colours meant a bright background
  bool endByteIsArt = false;                     // 1Ah is a glyph (the text was cut where it ends)
};

// Says what reading UTF-8 as code page 437 lost.
void noteDecoding(const Cp437Decoding& decoding, Notes& notes);

// Plain text: one row a line (CR LF, LF or CR), a tab to the next stop of 8,
// lines not wrapped. The byte 1Ah ends the text unless it is drawn.
void drawText(std::string_view text, const TextSettings& settings, Canvas& canvas, Notes& notes);

}  // namespace gq::gql
