#include "runtime/files/DirectoryListing.h"

#include <algorithm>
#include <array>
#include <limits>

#include "platform/Ascii.h"
#include "runtime/errors/ErrorNumbers.h"
#include "runtime/errors/RuntimeError.h"
#include "runtime/files/FileFailures.h"

namespace gq {
namespace {

constexpr std::size_t kCellWidth = 18;
constexpr std::uint8_t kNeverListed = platform::kHidden | platform::kSystem | 0x08;  // 08h: volume label
constexpr std::string_view kBytesFree = "Bytes free\r";

// A name part and an extension part, padded with blanks to 8 and 3 positions;
// a "*" makes its own and every later position of its part "?".
std::array<char, 11> splitPadded(std::string_view name, bool expandStars) {
  std::array<char, 11> out;
  out.fill(' ');
  // "." and ".." are all name part, as the directory stores them.
  const std::size_t dot = name == "." || name == ".." ? std::string_view::npos : name.find('.');
  const std::string_view parts[2] = {name.substr(0, dot),
                                     dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1)};
  const std::size_t widths[2] = {8, 3}, starts[2] = {0, 8};
  for (int p = 0; p < 2; ++p) {
    for (std::size_t i = 0; i < widths[p] && i < parts[p].size(); ++i) {
      if (expandStars && parts[p][i] == '*') {
        std::fill(out.begin() + static_cast<long>(starts[p] + i), out.begin() + static_cast<long>(starts[p] + widths[p]), '?');
        break;
      }
      out[starts[p] + i] = parts[p][i];
    }
  }
  return out;
}

}  // namespace

bool matchesPattern(std::string_view pattern, std::string_view name) {
  const std::array<char, 11> p = splitPadded(pattern, true);
  const std::array<char, 11> n = splitPadded(name, false);
  for (std::size_t i = 0; i < p.size(); ++i)
    if (p[i] != '?' && platform::upperAscii(p[i]) != platform::upperAscii(n[i])) return false;
  return true;
}

std::string listingCell(std::string_view name, std::uint8_t attributes) {
  std::string cell;
  std::size_t at = 0;
  for (int i = 0; i < 8; ++i) {
    if (at >= name.size() || name[at] == '.') cell += ' ';
    else cell += name[at++];
  }
  for (int i = 0; i < 4; ++i) {
    if (at >= name.size()) cell += ' ';
    else cell += name[at++];
  }
  cell += attributes == platform::kDirectory ? "<DIR> " : "      ";
  return cell;
}

void DirectoryLister::print(std::string_view text) {
  for (char c : text) console_.putChar(static_cast<std::uint8_t>(c));
}

void DirectoryLister::listDirectory(const ByteString& pattern) {
  // The pattern, wildcards allowed.
  QualifiedName qualified = files_.qualifyFileName(pattern, std::nullopt);
  const char drive = qualified.name[0];

  // The header: the drive's current directory.
  const std::optional<std::string> current = files_.host().currentDirectory(drive);
  if (!current) throw RuntimeError(err::DeviceUnavailable);
  print(std::string{drive, ':', '\\'} + *current);
  console_.newLine();

  // An empty last component lists everything.
  std::string& name = qualified.name;
  const std::size_t separator = name.find_last_of("\\/");
  if (separator == name.size() - 1) name += "*.*";
  const std::string directory = name.substr(0, separator + 1);
  const std::string wanted = name.substr(separator + 1);

  // The search, subdirectories included, never hidden or system entries.
  platform::HostResult<std::vector<platform::DirectoryEntry>> listed = files_.host().readDirectory(directory);
  if (auto* failure = std::get_if<platform::FileFailure>(&listed)) throw RuntimeError(searchFailureNumber(*failure));
  std::vector<platform::DirectoryEntry> matching;
  for (platform::DirectoryEntry& entry : std::get<std::vector<platform::DirectoryEntry>>(listed))
    if ((entry.attributes & kNeverListed) == 0 && matchesPattern(wanted, entry.name)) matching.push_back(std::move(entry));
  if (matching.empty()) throw RuntimeError(err::FileNotFound);

  // One cell an entry, the row ended when the next cell would not fit.
  for (const platform::DirectoryEntry& entry : matching) {
    print(listingCell(entry.name, entry.attributes));
    if (static_cast<std::size_t>(console_.cursorColumn() - 1) + kCellWidth >= console_.width()) console_.newLine();
  }
  // A new line after the entries.
  console_.newLine();

  // The free space.
  const std::uint64_t free = std::min<std::uint64_t>(files_.host().freeSpace(drive),
                                                     std::numeric_limits<std::int32_t>::max());
  console_.printNumber(static_cast<std::int32_t>(free));
  print(kBytesFree);
}

}  // namespace gq
