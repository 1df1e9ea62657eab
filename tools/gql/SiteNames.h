#pragma once
#include <string>
#include <string_view>

namespace gq::gql {

// A name of the system (code page 437) as a file name any web host serves:
// letters in lower case, digits as they are, every other byte as "_" and
// two hex digits. Two names the viewer takes as one give one file name.
std::string siteName(std::string_view cp437);

}  // namespace gq::gql
