#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gq::platform {

// The 8.3 system name of a host name, or none when it has no valid one: the
// name as cp437OfHostName reads it, in upper case.
std::optional<std::string> systemNameOf(std::string_view hostName);

// The host forms of a system name, most wanted first: in upper case, then in
// lower case, each as the code page's bytes, in UTF-8, with only the part
// before the dot in UTF-8, and with only the extension in UTF-8. Only forms
// whose system name is this one, each once.
std::vector<std::string> usualHostForms(std::string_view systemName);

// Whether host name a is wanted before b, both of one system name: the usual
// forms in their order, then every other name in byte order. The one wanted
// first is the one the folder's listing shows and its name opens.
bool wantedBefore(std::string_view a, std::string_view b);

}  // namespace gq::platform
