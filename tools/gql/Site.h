#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/strings/ByteString.h"

namespace gq::gql {

// A site that cannot be written, saying why.
class SiteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SiteOptions {
  int scale = 2;                    // the largest scale the pictures are shown at, 1..16
  std::string title = "Glimmerquill";  // UTF-8
};

struct SiteSummary {
  std::size_t stories = 0;
  std::size_t pages = 0;            // HTML pages written
  std::vector<std::string> notes;   // stories left out, and why
};

// Writes the static web site of a story folder: the intro, the menu and every
// page the keys reach of every story the menu lists; or of one story alone.
// `out` must be new, empty, or a site written before (whose files are
// replaced). The same folder gives the same bytes.
SiteSummary writeSite(const std::filesystem::path& folder, const std::optional<ByteString>& story,
                      const std::filesystem::path& out, const SiteOptions& options);

}  // namespace gq::gql
