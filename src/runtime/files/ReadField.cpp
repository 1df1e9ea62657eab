// Reading one text field from a channel.
#include <new>

#include "runtime/errors/ErrorNumbers.h"
#include "runtime/errors/RuntimeError.h"
#include "runtime/files/Channels.h"
#include "runtime/strings/ItemReader.h"

namespace gq {
namespace {

constexpr std::size_t kPieceLength = 255;
constexpr std::size_t kMaxFieldLength = 32766;

// The collected characters, joined in pieces of 255.
class FieldText {
 public:
  explicit FieldText(std::string start = {}) : text_(std::move(start)) {}
  void add(std::uint8_t c) {
    if (c == 0) return;  // never collected
    piece_ += static_cast<char>(c);
    if (piece_.size() == kPieceLength) join();
  }
  ByteString value() {
    join();
    return std::get<ByteString>(parseItem(ByteString(text_), 0, ItemKind::Text).value);
  }

 private:
  void join() {
    if (text_.size() + piece_.size() > kMaxFieldLength + (quoted() ? 1 : 0))
      throw RuntimeError(err::IllegalFunctionCall);
    try {
      text_ += piece_;
    } catch (const std::bad_alloc&) {
      throw RuntimeError(err::OutOfStringSpace);
    }
    piece_.clear();
  }
  bool quoted() const { return !text_.empty() && text_[0] == '"'; }

  std::string text_;
  std::string piece_;
};

}  // namespace

ByteString ChannelService::readField(int number) {
  // An open channel in input mode; each other mode has its error.
  auto it = number < 1 || number > 255 ? channels_.end() : channels_.find(number);
  if (it == channels_.end()) throw RuntimeError(err::BadFileNameOrNumber);
  Channel& channel = it->second;
  switch (channel.mode) {
    case ChannelMode::Output:
    case ChannelMode::Append: throw RuntimeError(err::InputPastEnd);
    case ChannelMode::Binary: throw RuntimeError(err::BadFileMode);
    case ChannelMode::Random: throw RuntimeError(err::FieldOverflow);  // no record to read from
    case ChannelMode::Input: break;
  }
  const bool diskFile = channel.device == ChannelDevice::DiskFile;
  // A carriage return is taken with a line feed directly after it, on a disk file.
  auto takeLineEnd = [&] {
    if (!diskFile) return;
    const std::optional<std::uint8_t> next = readChar(channel);
    if (next && *next != '\n') unreadChar(channel);
  };

  // Blanks before the field.
  std::optional<std::uint8_t> c;
  do c = readChar(channel);
  while (c && *c == ' ');
  if (!c) throw RuntimeError(err::InputPastEnd);

  // A quoted field: everything up to the closing quote.
  if (*c == '"') {
    FieldText text("\"");
    for (c = readChar(channel); c && *c != '"'; c = readChar(channel)) text.add(*c);
    if (c) {
      do c = readChar(channel);
      while (c && *c == ' ');
      if (c && *c == '\r') takeLineEnd();
      else if (c && *c != ',') unreadChar(channel);
    }
    return text.value();
  }

  // An unquoted field: up to a comma, a carriage return or the end.
  FieldText text;
  bool afterLineFeed = false;
  for (; c; c = readChar(channel)) {
    if (*c == ',') break;
    if (*c == '\r' && !afterLineFeed) {
      takeLineEnd();
      break;
    }
    afterLineFeed = *c == '\n';
    if (*c != '\n' && *c != '\r') text.add(*c);
  }
  return text.value();
}

}  // namespace gq
