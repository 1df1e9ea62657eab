#pragma once
#include <string_view>

#include "runtime/console/TextConsole.h"
#include "runtime/files/FileNames.h"
#include "runtime/strings/ByteString.h"

namespace gq {

// Whether an 8.3 entry name matches an 8.3 pattern with "*" and "?", letters
// compared without regard to case.
bool matchesPattern(std::string_view pattern, std::string_view name);

// The 18-character cell of one entry: name field, extension field, marker.
std::string listingCell(std::string_view name, std::uint8_t attributes);

// Prints the entries of a directory that match a pattern, through the console.
class DirectoryLister {
 public:
  DirectoryLister(TextConsole& console, FileService& files) : console_(console), files_(files) {}

  // Raises 64, 68, 53 or a device-level failure's number.
  void listDirectory(const ByteString& pattern);

 private:
  void print(std::string_view text);

  TextConsole& console_;
  FileService& files_;
};

}  // namespace gq
