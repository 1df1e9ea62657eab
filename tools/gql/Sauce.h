#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gq::gql {

// The 128-byte SAUCE record that text-art editors append to a file (after
// the byte 1Ah and an optional block of comment lines).
struct Sauce {
  enum DataType : std::uint8_t {
    None = 0, Character = 1, Bitmap = 2, Vector = 3, Audio = 4, BinaryText = 5, XBin = 6, Archive = 7, Executable = 8
  };
  enum CharacterType : std::uint8_t { Ascii = 0, Ansi = 1, AnsiMation = 2, PcBoard = 4, Avatar = 5, TundraDraw = 8 };
  static constexpr std::uint8_t kIceColours = 0x01;  // TFlags: bright backgrounds instead of blink

  std::string title, author, group, date;  // date: CCYYMMDD
  std::uint32_t fileSize = 0;
  std::uint8_t dataType = None;
  std::uint8_t fileType = 0;
  std::uint16_t tinfo1 = 0, tinfo2 = 0, tinfo3 = 0, tinfo4 = 0;
  std::uint8_t comments = 0;
  std::uint8_t flags = 0;
  std::string font;  // TInfoS

  bool iceColours() const { return flags & kIceColours; }
  // The width in characters the record gives, 0 when none.
  int width() const;
  // Whether the art was drawn for a font other than the PC's code page 437.
  bool otherFont() const;
};

// A file's content with its SAUCE record and comments taken off.
struct SauceSplit {
  std::string_view content;
  std::optional<Sauce> sauce;
};

SauceSplit splitSauce(std::string_view file);

// The record's 128 bytes.
std::string encodeSauce(const Sauce& sauce);

}  // namespace gq::gql
