#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runtime/console/Keyboard.h"
#include "runtime/files/FileNames.h"
#include "runtime/strings/ByteString.h"

namespace gq {

enum class ChannelMode { Input, Output, Random, Append, Binary };

// Where a channel's characters come from.
enum class ChannelDevice { DiskFile, Keyboard, Screen, Console, Serial1, Serial2, Printer1, Printer2, Printer3 };

// A numbered open file.
struct Channel {
  int number = 0;
  ChannelMode mode = ChannelMode::Input;
  ChannelDevice device = ChannelDevice::DiskFile;
  platform::FileHandle handle = -1;
  bool dataAvailable = true;
  bool characterDevice = false;
  std::size_t bufferSize = 512;
  std::size_t bufferCount = 0;
  std::size_t bufferPosition = 0;
  std::vector<std::uint8_t> buffer;
  std::string qualifiedName;
};

// The open channels, and reading text fields from them.
class ChannelService {
 public:
  static constexpr int kDefaultRecordLength = -1;
  static constexpr std::uint8_t kEndOfFileByte = 0x1A;

  ChannelService(FileService& files, Keyboard& keyboard) : files_(files), keyboard_(keyboard) {}
  ~ChannelService();
  ChannelService(const ChannelService&) = delete;
  ChannelService& operator=(const ChannelService&) = delete;

  void openChannel(const ByteString& mode, int number, const ByteString& name, int recordLength);
  // One text field; what follows it stays in the channel for the next call.
  ByteString readField(int number);
  // The channels named, in order; an empty list closes every channel.
  void closeChannels(const std::vector<int>& numbers);
  void closeAllChannels();

  bool isOpen(int number) const { return channels_.count(number) != 0; }
  const Channel* channel(int number) const;

 private:
  // The next character, or none at the end of the file.
  std::optional<std::uint8_t> readChar(Channel& channel) {
    // Most characters come straight from the buffer.
    if (channel.device == ChannelDevice::DiskFile && channel.bufferPosition < channel.bufferCount &&
        channel.buffer[channel.bufferPosition] != kEndOfFileByte)
      return channel.buffer[channel.bufferPosition++];
    return readCharSlowly(channel);
  }
  std::optional<std::uint8_t> readCharSlowly(Channel& channel);
  void unreadChar(Channel& channel);
  std::optional<std::uint8_t> readKeyboardChar(Channel& channel);
  bool refill(Channel& channel);
  void close(Channel& channel);
  Channel& openInputChannel(int number, ChannelMode mode, std::optional<ChannelDevice> device,
                            const QualifiedName& name, int recordLength);

  FileService& files_;
  Keyboard& keyboard_;
  std::map<int, Channel> channels_;
};

}  // namespace gq
