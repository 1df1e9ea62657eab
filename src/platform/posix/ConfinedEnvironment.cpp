#include "platform/posix/ConfinedEnvironment.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace gq::platform {
namespace {

// ncurses: its terminfo folders, the termcap file, ~/.terminfo. glibc: the
// locale and converter folders, the message catalogues, the time zone file,
// the resolver's files. The window's libraries: fonts, X authority, their
// configuration folders.
constexpr std::string_view kPathVariables[] = {
    "TERMINFO",      "TERMINFO_DIRS",  "TERMCAP",         "HOME",          "LOCPATH",
    "GCONV_PATH",    "NLSPATH",        "LANGUAGE",        "TZ",            "TZDIR",
    "HOSTALIASES",   "LOCALDOMAIN",    "RES_OPTIONS",     "RESOLV_HOST_CONF", "MALLOC_TRACE",
    "XAUTHORITY",    "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS",
    "XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT",
    "XCURSOR_PATH",  "XLOCALEDIR",     "XKB_CONFIG_ROOT",  "TMPDIR",
};

// Libraries that read a path from any variable of their family.
constexpr std::string_view kPathPrefixes[] = {"SDL_"};

bool localeVariable(std::string_view name) { return name == "LANG" || name.starts_with("LC_"); }

// What glibc would read as a path rather than a locale's name.
bool namesAPath(std::string_view value) {
  return value.find('/') != std::string_view::npos || value.find("..") != std::string_view::npos;
}

bool dropped(std::string_view name, std::string_view value) {
  for (std::string_view path : kPathVariables)
    if (name == path) return true;
  for (std::string_view prefix : kPathPrefixes)
    if (name.starts_with(prefix)) return true;
  return localeVariable(name) && namesAPath(value);
}

}  // namespace

void dropPathVariables() {
  // The names first: unsetenv changes environ under the loop.
  std::vector<std::string> names;
  for (char** entry = environ; entry && *entry; ++entry) {
    const std::string_view pair(*entry);
    const std::size_t equals = pair.find('=');
    if (equals == std::string_view::npos) continue;
    if (dropped(pair.substr(0, equals), pair.substr(equals + 1))) names.emplace_back(pair.substr(0, equals));
  }
  for (const std::string& name : names) ::unsetenv(name.c_str());
}

}  // namespace gq::platform
