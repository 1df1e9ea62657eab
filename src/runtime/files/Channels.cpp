#include "runtime/files/Channels.h"

#include "platform/Signals.h"
#include "runtime/errors/ErrorNumbers.h"
#include "runtime/errors/ProgramEnd.h"
#include "runtime/errors/RuntimeError.h"

namespace gq {
namespace {

constexpr std::size_t kDefaultBufferSize = 512;

ChannelMode modeOf(const ByteString& mode) {
  if (mode.empty()) throw RuntimeError(err::BadFileMode);
  switch (mode[0] & ~0x20) {
    case 'I': return ChannelMode::Input;
    case 'O': return ChannelMode::Output;
    case 'R': return ChannelMode::Random;
    case 'A': return ChannelMode::Append;
    case 'B': return ChannelMode::Binary;
    default: throw RuntimeError(err::BadFileMode);
  }
}

struct DeviceRule {
  platform::Device name;
  std::optional<ChannelDevice> device;  // none: PIPE, which has no device
  std::initializer_list<ChannelMode> modes;
};

// The devices and the modes each accepts. This host has no serial ports.
const DeviceRule kDeviceRules[] = {
    {platform::Device::Keyboard, ChannelDevice::Keyboard, {ChannelMode::Input}},
    {platform::Device::Screen, ChannelDevice::Screen, {ChannelMode::Output, ChannelMode::Random}},
    {platform::Device::Console, ChannelDevice::Console, {ChannelMode::Output}},
    {platform::Device::Printer1, ChannelDevice::Printer1, {ChannelMode::Output, ChannelMode::Random}},
    {platform::Device::Printer2, ChannelDevice::Printer2, {ChannelMode::Output, ChannelMode::Random}},
    {platform::Device::Printer3, ChannelDevice::Printer3, {ChannelMode::Output, ChannelMode::Random}},
};

const DeviceRule* deviceRule(platform::Device name) {
  for (const DeviceRule& rule : kDeviceRules)
    if (rule.name == name) return &rule;
  return nullptr;
}

}  // namespace

ChannelService::~ChannelService() {
  for (auto& [number, channel] : channels_)
    if (channel.handle >= 0) (void)files_.host().close(channel.handle);
}

const Channel* ChannelService::channel(int number) const {
  auto it = channels_.find(number);
  return it == channels_.end() ? nullptr : &it->second;
}

void ChannelService::openChannel(const ByteString& modeText, int number, const ByteString& name,
                                 int recordLength) {
  // The mode by its first letter.
  const ChannelMode mode = modeOf(modeText);
  // A name is needed.
  if (name.empty()) throw RuntimeError(err::BadFileNameOrNumber);
  // A device is used as named; any other name is qualified.
  const std::optional<platform::Device> deviceName = deviceOf(name);
  QualifiedName qualified;
  if (!deviceName) {
    qualified = files_.qualifyFileName(name, std::nullopt);
    if (qualified.hasWildcard) throw RuntimeError(err::BadFileName);
  }
  // The number, free and in range; the record length, when given.
  if (number < 1 || number > 255) throw RuntimeError(err::BadFileNameOrNumber);
  if (isOpen(number)) throw RuntimeError(err::FileAlreadyOpen);
  if (recordLength != kDefaultRecordLength && recordLength < 1) throw RuntimeError(err::IllegalFunctionCall);
  // A device and its modes.
  std::optional<ChannelDevice> device;
  if (deviceName) {
    const DeviceRule* rule = deviceRule(*deviceName);
    if (!rule) throw RuntimeError(err::DeviceUnavailable);
    bool accepted = false;
    for (ChannelMode m : rule->modes) accepted = accepted || m == mode;
    if (!accepted) throw RuntimeError(err::BadFileMode);
    device = rule->device;
  }
  openInputChannel(number, mode, device, qualified, recordLength);
}

Channel& ChannelService::openInputChannel(int number, ChannelMode mode, std::optional<ChannelDevice> device,
                                          const QualifiedName& name, int recordLength) {
  Channel channel;
  channel.number = number;
  channel.mode = mode;
  if (device) {
    // Nothing is ever written: a device opened for output only takes the number.
    channel.device = *device;
    channel.characterDevice = true;
    channel.bufferSize = 2;  // one key
  } else {
    // The viewer only reads: files are never created or written.
    if (mode != ChannelMode::Input) throw RuntimeError(err::PathFileAccessError);
    // A file's buffer: the record length when one is given.
    channel.bufferSize = recordLength == kDefaultRecordLength ? kDefaultBufferSize : static_cast<std::size_t>(recordLength);
    channel.handle = files_.openForReading(name, platform::Sharing::Ordinary);
    channel.qualifiedName = name.name;
    if (files_.host().isCharacterDevice(channel.handle)) {
      channel.characterDevice = true;
      channel.bufferSize = 1;
    }
  }
  try {
    channel.buffer.resize(channel.bufferSize);
    return channels_.emplace(number, std::move(channel)).first->second;
  } catch (const std::bad_alloc&) {
    if (channel.handle >= 0) (void)files_.host().close(channel.handle);
    throw RuntimeError(err::OutOfMemory);
  }
}

bool ChannelService::refill(Channel& channel) {
  // A long read still yields to a request to end the program.
  if (platform::endRequested()) endProgram();
  const std::size_t count = files_.read(channel.handle, channel.buffer.data(), channel.bufferSize, Reader::Channel);
  if (count == 0) {
    channel.dataAvailable = false;
    return false;
  }
  channel.bufferCount = count;
  channel.bufferPosition = 0;
  return true;
}

std::optional<std::uint8_t> ChannelService::readKeyboardChar(Channel& channel) {
  if (channel.bufferPosition == channel.bufferCount) {
    const ByteString key = keyboard_.nextKey().text();
    for (std::size_t i = 0; i < key.size(); ++i) channel.buffer[i] = key[i];
    channel.bufferCount = key.size();
    channel.bufferPosition = 0;
  }
  return channel.buffer[channel.bufferPosition++];
}

std::optional<std::uint8_t> ChannelService::readCharSlowly(Channel& channel) {
  if (channel.device == ChannelDevice::Keyboard) return readKeyboardChar(channel);
  if (channel.device != ChannelDevice::DiskFile) return std::nullopt;
  if (!channel.dataAvailable) return std::nullopt;
  if (channel.bufferPosition == channel.bufferCount && !refill(channel)) return std::nullopt;
  const std::uint8_t byte = channel.buffer[channel.bufferPosition++];
  if (byte == kEndOfFileByte && !channel.characterDevice) {
    // The end of the file for good, whatever follows.
    --channel.bufferPosition;
    channel.dataAvailable = false;
    return std::nullopt;
  }
  return byte;
}

void ChannelService::unreadChar(Channel& channel) { --channel.bufferPosition; }

// The record is released and the number freed even when the host's close fails.
void ChannelService::close(Channel& channel) {
  const platform::FileHandle handle = channel.handle;
  channels_.erase(channel.number);
  if (handle >= 0) files_.close(handle, Reader::Channel);
}

void ChannelService::closeChannels(const std::vector<int>& numbers) {
  if (numbers.empty()) return closeAllChannels();
  for (int number : numbers)
    if (auto it = channels_.find(number); it != channels_.end()) close(it->second);
}

// Every channel is closed; the first failure is raised after the last close.
void ChannelService::closeAllChannels() {
  std::optional<RuntimeError> failure;
  while (!channels_.empty()) {
    try {
      close(channels_.begin()->second);
    } catch (const RuntimeError& error) {
      if (!failure) failure = error;
    }
  }
  if (failure) throw *failure;
}

}  // namespace gq
