/*
 * Translates SAUCE records between bytes and the Sauce struct. splitSauce works backwards from the
 * end of the file: the record, then the comment block, then the end-of-file byte, each step moving
 * the end of the content. encodeSauce writes the same field offsets but neither the comment lines
 * nor the byte 1Ah, which are left to its caller.
 */
#include "gql/Sauce.h"

namespace gq::gql {
namespace {

constexpr std::size_t kRecord = 128;
constexpr std::size_t kCommentLine = 64;

// Low byte first: 50h 00h gives 80. The casts to unsigned keep a byte of 80h or more from
// spreading its sign into the high byte.
std::uint16_t word(std::string_view at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(at[0]) | static_cast<std::uint8_t>(at[1]) << 8);
}

std::uint32_t dword(std::string_view at) {
  return static_cast<std::uint32_t>(word(at)) | static_cast<std::uint32_t>(word(at.substr(2))) << 16;
}

// A field padded with blanks (or zeros) on the right, without them.
std::string field(std::string_view at) {
  std::size_t end = at.size();
  while (end > 0 && (at[end - 1] == ' ' || at[end - 1] == '\0')) --end;
  return std::string(at.substr(0, end));
}

// Cuts or pads to exactly the width, because a field of another length would shift those after it.
void putField(std::string& out, std::string_view text, std::size_t width, char pad) {
  std::string f(text.substr(0, width));
  f.resize(width, pad);
  out += f;
}

void putWord(std::string& out, std::uint16_t w) {
  out += static_cast<char>(w & 0xFF);
  out += static_cast<char>(w >> 8);
}

}  // namespace

int Sauce::width() const {
  // For this type the file type byte holds half the width: 80 means 160 columns.
  if (dataType == BinaryText) return fileType * 2;
  if (dataType == Character || dataType == XBin) return tinfo1;
  return 0;
}

bool Sauce::otherFont() const {
  if (font.empty()) return false;
  // "IBM VGA", "IBM EGA43", "IBM VGA 437" ...: the PC's own glyphs.
  if (font.rfind("IBM ", 0) != 0) return true;
  // Searching from 4 skips the blank after IBM: "IBM VGA 850" leaves "850" and counts as another
  // font, while "IBM VGA" has no second blank and does not.
  const std::size_t blank = font.find(' ', 4);
  return blank != std::string::npos && font.substr(blank + 1) != "437";
}

SauceSplit splitSauce(std::string_view file) {
  // The content is a view into the caller's bytes, which must outlive the split.
  SauceSplit split{file, std::nullopt};
  if (file.size() < kRecord) return split;
  const std::string_view record = file.substr(file.size() - kRecord);
  if (record.substr(0, 5) != "SAUCE") return split;
  Sauce s;
  s.title = field(record.substr(7, 35));
  s.author = field(record.substr(42, 20));
  s.group = field(record.substr(62, 20));
  s.date = field(record.substr(82, 8));
  s.fileSize = dword(record.substr(90, 4));
  s.dataType = static_cast<std::uint8_t>(record[94]);
  s.fileType = static_cast<std::uint8_t>(record[95]);
  s.tinfo1 = word(record.substr(96));
  s.tinfo2 = word(record.substr(98));
  s.tinfo3 = word(record.substr(100));
  s.tinfo4 = word(record.substr(102));
  s.comments = static_cast<std::uint8_t>(record[104]);
  s.flags = static_cast<std::uint8_t>(record[105]);
  s.font = field(record.substr(106, 22));
  std::size_t end = file.size() - kRecord;
  // Two comment lines make 5 + 128 = 133 bytes; without the COMNT mark exactly there, the count is
  // ignored and the bytes stay content.
  const std::size_t block = 5 + kCommentLine * s.comments;
  if (s.comments > 0 && end >= block && file.substr(end - block, 5) == "COMNT") end -= block;
  // The end-of-file byte that comes before the record, unless FileSize counts it.
  if (end > 0 && file[end - 1] == '\x1A' && s.fileSize != end) --end;
  split.content = file.substr(0, end);
  split.sauce = s;
  return split;
}

std::string encodeSauce(const Sauce& s) {
  std::string out = "SAUCE00";
  putField(out, s.title, 35, ' ');
  putField(out, s.author, 20, ' ');
  putField(out, s.group, 20, ' ');
  putField(out, s.date, 8, ' ');
  putWord(out, static_cast<std::uint16_t>(s.fileSize & 0xFFFF));
  putWord(out, static_cast<std::uint16_t>(s.fileSize >> 16));
  out += static_cast<char>(s.dataType);
  out += static_cast<char>(s.fileType);
  putWord(out, s.tinfo1);
  putWord(out, s.tinfo2);
  putWord(out, s.tinfo3);
  putWord(out, s.tinfo4);
  out += static_cast<char>(s.comments);
  out += static_cast<char>(s.flags);
  putField(out, s.font, 22, '\0');
  return out;
}

}  // namespace gq::gql
