/*
 * Turns a typed file name into a full upper-case DOS path and opens, reads and closes files
 * through the host, raising host failures as runtime errors. qualifyFileName picks the drive and
 * base path, then feeds the rest one character at a time to a Qualifier, which cuts components to
 * 8.3, resolves dots and checks the length. The resulting QualifiedName is what the open calls
 * take; the handle they return goes to read and close.
 */
#include "runtime/files/FileNames.h"

#include <utility>

#include "platform/Ascii.h"
#include "platform/DosNames.h"
#include "runtime/errors/ErrorNumbers.h"
#include "runtime/errors/RuntimeError.h"

namespace gq {
namespace {

constexpr std::size_t kMaxQualified = 129;

bool isSeparator(char c) { return c == '\\' || c == '/'; }

[[noreturn]] void badName() { throw RuntimeError(err::BadFileName); }

enum class State { Start, Dot, DotDot, Name, Extension };

// Builds the qualified name one character at a time, after the drive and the
// base path ("X:\" and the current directory, or "X:" for an absolute path).
class Qualifier {
 public:
  // Confined, a ".." at the root names a missing path instead of a bad name.
  Qualifier(std::string base, bool confined) : out_(std::move(base)), confined_(confined) { startComponent(); }

  // A separator ends the component. After a dot component it is not appended, because resolveDots
  // has already cut the path back to just behind an earlier separator.
  void take(char c) {
    if (isSeparator(c)) {
      if (!resolveDots()) append(c);
      startComponent();
      return;
    }
    // One dot may start an extension, and one or two may form a whole component. A third leading
    // dot or a second dot in a name, as in "A.B.C", is a bad name.
    if (c == '.') {
      if (state_ == State::Start) state_ = State::Dot;
      else if (state_ == State::Dot) state_ = State::DotDot;
      else if (state_ == State::Name) startExtension();
      else badName();
      append(c);
      return;
    }
    // Only a separator or the end may follow a leading dot, so ".A" is refused.
    if (state_ == State::Dot || state_ == State::DotDot) badName();
    if (platform::notInNames(c)) badName();
    if (c == '*' || c == '?') hasWildcard_ = true;
    if (state_ == State::Start) state_ = State::Name;
    // A ninth character moves into the extension: "LONGFILENAME" becomes "LONGFILE.NAM" and the
    // final E is dropped. A typed dot after that counts as a second one and is refused.
    if (state_ == State::Name && count_ == 8) {
      append('.');
      startExtension();
    }
    if (state_ == State::Extension && count_ == 4) return;  // the extension is full: dropped
    append(platform::upperAscii(c));
    ++count_;
  }

  QualifiedName finish() {
    if (resolveDots()) startComponent();
    return {out_, hasWildcard_, hasExtension_};
  }

 private:
  // The limit applies while the path is being built, so a path can be too long even if a later
  // ".." would have shortened it.
  void append(char c) {
    out_ += c;
    if (out_.size() > kMaxQualified) badName();
  }

  // Clearing the flags here makes the result describe the last component only: "A.B\C" has no
  // extension and can still receive the default one.
  void startComponent() {
    componentStart_ = out_.size();
    state_ = State::Start;
    hasWildcard_ = hasExtension_ = false;
    count_ = 0;
  }

  void startExtension() {
    state_ = State::Extension;
    hasExtension_ = true;
    // The dot itself is counted, so a full extension stands at 4.
    count_ = 1;
  }

  // A "." component is removed with its separator, ".." with the component
  // before it; ".." at the root is a bad name. True when the component was one.
  bool resolveDots() {
    if (state_ == State::Dot) {
      out_.resize(componentStart_);
      return true;
    }
    if (state_ != State::DotDot) return false;
    if (componentStart_ <= kRootEnd) {
      if (confined_) throw RuntimeError(err::PathNotFound);
      badName();
    }
    // Starts at the separator before the ".." and walks back over the parent's name. With
    // "C:\A\.." componentStart_ is 5, start goes from 4 to 3, and "C:\" remains.
    std::size_t start = componentStart_ - 1;
    while (start > kRootEnd && !isSeparator(out_[start - 1])) --start;
    out_.resize(start);
    return true;
  }

  static constexpr std::size_t kRootEnd = 3;  // just after "X:\"
  std::string out_;
  bool confined_;
  std::size_t componentStart_ = 0;
  State state_ = State::Start;
  bool hasWildcard_ = false;
  bool hasExtension_ = false;
  int count_ = 0;
};

}  // namespace

std::optional<platform::Device> deviceOf(const ByteString& name) {
  const std::optional<platform::DeviceName> device = platform::deviceOfName(name.view());
  if (!device) return std::nullopt;
  return device->device;
}

bool isDeviceForm(const ByteString& name) { return platform::deviceOfName(name.view()).has_value(); }

QualifiedName FileService::qualifyFileName(const ByteString& name,
                                           std::optional<std::string_view> defaultExtension) const {
  std::string_view rest = name.view();
  char drive = 'C';
  if (rest.size() >= 2 && rest[1] == ':') {
    drive = platform::upperAscii(rest[0]);
    rest.remove_prefix(2);
  }
  // The braces build a two-character string such as "C:"; with parentheses the letter would be
  // taken as a repeat count.
  std::string base{drive, ':'};
  if (rest.empty() || !isSeparator(rest[0])) {
    std::optional<std::string> current = host_.currentDirectory(drive);
    if (!current) throw RuntimeError(err::DeviceUnavailable);
    base += '\\';
    base += *current;
    // An empty current directory leaves "X:\", which already ends in a separator and must not get
    // a second.
    if (base.back() != '\\') base += '\\';
  }
  // The base goes into the Qualifier without passing through append, so its length is checked
  // here.
  if (base.size() > kMaxQualified) badName();
  Qualifier q(base, host_.confined());
  for (char c : rest) q.take(c);
  QualifiedName result = q.finish();
  // A bare trailing dot counts as an extension: "NAME." stays as it is, while "NAME" gets the
  // default.
  if (defaultExtension && !result.hasExtension) {
    result.name += *defaultExtension;
    if (result.name.size() > kMaxQualified - 1) badName();  // 128 with the extension
  }
  return result;
}

platform::FileHandle FileService::openForReading(const QualifiedName& name, platform::Sharing sharing) {
  std::variant<platform::FileHandle, RuntimeError> opened = openOrGiveBack(name, sharing);
  if (auto* error = std::get_if<RuntimeError>(&opened)) throw *error;
  return std::get<platform::FileHandle>(opened);
}

std::variant<platform::FileHandle, RuntimeError> FileService::openOrGiveBack(const QualifiedName& name,
                                                                              platform::Sharing sharing) {
  platform::HostResult<platform::FileHandle> opened = host_.openForReading(name.name, sharing);
  if (auto* failure = std::get_if<platform::FileFailure>(&opened)) return RuntimeError(openFailureNumber(*failure));
  return std::get<platform::FileHandle>(opened);
}

std::size_t FileService::read(platform::FileHandle handle, std::uint8_t* into, std::size_t size, Reader reader) {
  platform::HostResult<std::size_t> result = host_.read(handle, into, size);
  if (auto* failure = std::get_if<platform::FileFailure>(&result))
    throw RuntimeError(readFailureNumber(*failure, reader, host_.isCharacterDevice(handle)));
  return std::get<std::size_t>(result);
}

void FileService::close(platform::FileHandle handle, Reader reader) {
  // Asked before the close, while the handle still stands for an open file; the answer chooses
  // between 57 and 75 for a channel.
  const bool characterDevice = host_.isCharacterDevice(handle);
  if (platform::HostStatus failure = host_.close(handle))
    throw RuntimeError(readFailureNumber(*failure, reader, characterDevice));
}

}  // namespace gq
