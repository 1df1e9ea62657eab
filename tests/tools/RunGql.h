#pragma once
#include "support/RunBinary.h"

namespace gq::test {

// Runs the gql binary in a folder with no terminal.
inline Result runGql(const std::vector<std::string>& arguments, const std::filesystem::path& directory = ".",
                     const std::vector<std::string>& environment = {}) {
  return runBinary(GQ_BINARY, arguments, directory, environment);
}

}  // namespace gq::test
