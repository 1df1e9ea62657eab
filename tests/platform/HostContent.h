/*
 * Reads a file to its end through the HostFiles interface, so that tests can compare its content
 * or its failure in one expression.
 */
#pragma once
#include <string>
#include <string_view>

#include "platform/HostFiles.h"

namespace gq::platform {

// The whole content of a file opened through the host, or its failure.
inline HostResult<std::string> contentOf(HostFiles& files, std::string_view name) {
  HostResult<FileHandle> opened = files.openForReading(name, Sharing::DenyWrite);
  if (auto* failure = std::get_if<FileFailure>(&opened)) return *failure;
  std::string content;
  // Small on purpose of no limit: longer content is gathered over several reads, until one returns
  // zero bytes.
  std::uint8_t buffer[64];
  for (;;) {
    HostResult<std::size_t> n = files.read(std::get<FileHandle>(opened), buffer, sizeof buffer);
    // The handle is closed on this way out too, and the read's failure is the one reported.
    if (auto* failure = std::get_if<FileFailure>(&n)) {
      (void)files.close(std::get<FileHandle>(opened));
      return *failure;
    }
    if (std::get<std::size_t>(n) == 0) break;
    content.append(reinterpret_cast<char*>(buffer), std::get<std::size_t>(n));
  }
  // A failing close outweighs the content already read.
  if (HostStatus closed = files.close(std::get<FileHandle>(opened))) return *closed;
  return content;
}

}  // namespace gq::platform
