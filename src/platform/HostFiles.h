#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace gq::platform {

// What the host reports when a file operation fails.
enum class FileFailure {
  FileNotFound,  // no such file, and every failure without a kind of its own
  PathNotFound,  // a folder on the path does not exist
  AccessDenied,  // the entry exists but may not be read (a folder, no permission)
  NoSuchDrive,
  // Device-level failures.
  LockConflict,    // a sharing or lock violation
  WriteProtected,
  UnknownUnit,     // a unit that the device's driver does not know
  DriveNotReady,
  UnknownMedium,   // a medium of a kind that the drive does not know
  OutOfPaper,
  WriteFault,
  DeviceNotReady,  // a character device that is not ready
  TooManyFiles,    // the process or the system has no descriptor left
  DeviceIO,        // any other device-level failure
};

enum class Sharing { Ordinary, DenyWrite };

// Attribute bits of a directory entry.
inline constexpr std::uint8_t kReadOnly = 0x01;
inline constexpr std::uint8_t kHidden = 0x02;
inline constexpr std::uint8_t kSystem = 0x04;
inline constexpr std::uint8_t kDirectory = 0x10;
inline constexpr std::uint8_t kArchive = 0x20;

struct DirectoryEntry {
  std::string name;  // the 8.3 system name, as the host entry maps to it
  std::uint8_t attributes = 0;
};

template <typename T>
using HostResult = std::variant<T, FileFailure>;
// The failure of an operation that gives nothing else; none when it succeeded.
using HostStatus = std::optional<FileFailure>;

using FileHandle = int;

// The host file system as the system sees it: drive letters, 8.3 names in
// code page 437, absolute paths "X:\DIR\NAME.EXT" with either separator.
class HostFiles {
 public:
  virtual ~HostFiles() = default;
  // The drive's current directory without leading or trailing separator
  // ("" at the root); none when the drive does not exist.
  virtual std::optional<std::string> currentDirectory(char drive) const = 0;
  // Whether names are held inside drive C:'s root: a name that would leave
  // it is a missing file or path.
  virtual bool confined() const { return false; }
  virtual HostResult<FileHandle> openForReading(std::string_view qualifiedName, Sharing sharing) = 0;
  // Reads up to size bytes; 0 at the end of the file. A failed read may
  // have filled part of `into`.
  virtual HostResult<std::size_t> read(FileHandle handle, std::uint8_t* into, std::size_t size) = 0;
  // The handle is released even when closing reports a failure.
  [[nodiscard]] virtual HostStatus close(FileHandle handle) = 0;
  virtual bool isCharacterDevice(FileHandle handle) const = 0;
  // The entries of a directory, "." and ".." first in a subdirectory, then
  // sorted by name; hidden and system entries are included with their bits.
  // A folder whose entries cannot be read fails with DeviceIO.
  virtual HostResult<std::vector<DirectoryEntry>> readDirectory(std::string_view qualifiedDirectory) = 0;
  virtual std::uint64_t freeSpace(char drive) const = 0;
};

}  // namespace gq::platform
