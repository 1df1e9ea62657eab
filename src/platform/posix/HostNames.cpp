#include "platform/posix/HostNames.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <tuple>

#include "platform/Ascii.h"
#include "platform/DosNames.h"
#include "platform/Glyphs.h"
#include "platform/Utf8.h"

namespace gq::platform {
namespace {

bool isAscii(std::string_view part) {
  return std::all_of(part.begin(), part.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A part of a system name in UTF-8: ASCII as it is, other codes by their glyph.
std::string utf8OfPart(std::string_view part) {
  std::string out;
  for (char c : part) {
    const auto code = static_cast<std::uint8_t>(c);
    if (code < 0x80) out += c;
    else appendUtf8(out, glyphOf(code));
  }
  return out;
}

// How a part is written: as bytes, in UTF-8 (an ASCII part is both).
enum class Written { Bytes, Utf8 };
bool writtenAs(std::string_view part, Written how) {
  return isAscii(part) || isUtf8(part) == (how == Written::Utf8);
}

// The ways of writing the two parts, in the order they are wanted.
constexpr std::array<std::pair<Written, Written>, 4> kWritings = {{
    {Written::Bytes, Written::Bytes},
    {Written::Utf8, Written::Utf8},
    {Written::Utf8, Written::Bytes},
    {Written::Bytes, Written::Utf8},
}};

std::pair<std::string_view, std::string_view> partsOf(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return {name, {}};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

// 0 when no letter is in lower case, 1 when none is in upper case, else 2.
int letterCase(std::string_view name) {
  const bool lower = std::any_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
  const bool upper = std::any_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  return !lower ? 0 : !upper ? 1 : 2;
}

// The place of a host name among the usual forms; past them all when it is none.
std::size_t rankOf(std::string_view hostName) {
  const int letters = letterCase(hostName);
  if (letters == 2) return 2 * kWritings.size();
  const auto [base, extension] = partsOf(hostName);
  for (std::size_t i = 0; i < kWritings.size(); ++i)
    if (writtenAs(base, kWritings[i].first) && writtenAs(extension, kWritings[i].second))
      return static_cast<std::size_t>(letters) * kWritings.size() + i;
  return 2 * kWritings.size();
}

}  // namespace

std::optional<std::string> systemNameOf(std::string_view hostName) {
  std::optional<std::string> name = cp437OfHostName(hostName);
  if (!name || name->empty()) return std::nullopt;
  const std::size_t dot = name->find('.');
  const std::size_t baseLength = dot == std::string::npos ? name->size() : dot;
  if (baseLength == 0 || baseLength > 8) return std::nullopt;
  if (dot != std::string::npos) {
    const std::size_t extLength = name->size() - dot - 1;
    if (extLength == 0 || extLength > 3 || name->find('.', dot + 1) != std::string::npos) return std::nullopt;
  }
  for (std::size_t i = 0; i < name->size(); ++i) {
    const char c = (*name)[i];
    if (i == dot) continue;
    if (notInNames(c) || kWildcards.find(c) != std::string_view::npos ||
        kFolderSeparators.find(c) != std::string_view::npos || c == '.')
      return std::nullopt;
  }
  return upperAscii(*name);
}

std::vector<std::string> usualHostForms(std::string_view systemName) {
  std::vector<std::string> forms;
  const auto [base, extension] = partsOf(systemName);
  const bool dotted = systemName.find('.') != std::string_view::npos;
  for (bool lower : {false, true}) {
    for (const auto& [baseWritten, extensionWritten] : kWritings) {
      auto write = [](std::string_view part, Written how) {
        return how == Written::Bytes ? std::string(part) : utf8OfPart(part);
      };
      std::string form = write(base, baseWritten);
      if (dotted) form += '.' + write(extension, extensionWritten);
      if (lower) std::transform(form.begin(), form.end(), form.begin(), lowerAscii);
      if (std::find(forms.begin(), forms.end(), form) == forms.end() && systemNameOf(form) == systemName)
        forms.push_back(std::move(form));
    }
  }
  return forms;
}

bool wantedBefore(std::string_view a, std::string_view b) {
  return std::make_tuple(rankOf(a), a) < std::make_tuple(rankOf(b), b);
}

}  // namespace gq::platform
