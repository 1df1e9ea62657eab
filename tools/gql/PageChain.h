#pragma once
#include <optional>
#include <string>
#include <vector>

namespace gq::gql {

// The names of `count` pages that follow each other by key 1: the first,
// then its name with 1 after the key, and so on (C.GQL, C1.GQL, C11.GQL).
// None when a name would have more than 8 characters before the dot.
std::optional<std::vector<std::string>> pageChain(const std::string& first, std::size_t count);

}  // namespace gq::gql
