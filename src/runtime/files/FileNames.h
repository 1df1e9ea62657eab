#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/DosNames.h"
#include "platform/HostFiles.h"
#include "runtime/errors/RuntimeError.h"
#include "runtime/files/FileFailures.h"
#include "runtime/strings/ByteString.h"

namespace gq {

struct QualifiedName {
  std::string name;  // "X:\PATH\NAME.EXT", at most 129 bytes
  bool hasWildcard = false;
  bool hasExtension = false;
};

// A name of the device form: five characters or more, the fifth a colon, the
// first four one of the device names.
bool isDeviceForm(const ByteString& name);
// The device a name of the device form names.
std::optional<platform::Device> deviceOf(const ByteString& name);

// The file services' one name check and the host behind it.
class FileService {
 public:
  explicit FileService(platform::HostFiles& host) : host_(host) {}

  QualifiedName qualifyFileName(const ByteString& name,
                                std::optional<std::string_view> defaultExtension) const;
  // Opens an existing file for reading; raises 76, 70, 75, 53 or the
  // number of another device-level failure.
  platform::FileHandle openForReading(const QualifiedName& name, platform::Sharing sharing);
  // The same, the error given back instead of thrown.
  std::variant<platform::FileHandle, RuntimeError> openOrGiveBack(const QualifiedName& name, platform::Sharing sharing);
  // Reads up to size bytes, 0 at the end of the file; a failure raises the
  // number that readFailureNumber gives it.
  std::size_t read(platform::FileHandle handle, std::uint8_t* into, std::size_t size, Reader reader);
  // Closes the file; a failure raises as a failing read does, and the handle
  // is released all the same.
  void close(platform::FileHandle handle, Reader reader);

  platform::HostFiles& host() { return host_; }

 private:
  platform::HostFiles& host_;
};

}  // namespace gq
