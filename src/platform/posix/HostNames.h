#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace gq::platform {

// The 8.3 system name of a host name, or none when it has no valid one:
// UTF-8 through the code page table, other bytes as they are, in upper case.
std::optional<std::string> systemNameOf(std::string_view hostName);

}  // namespace gq::platform
