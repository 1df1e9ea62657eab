#pragma once
#include <string>
#include <vector>

namespace gq::gql {

// What a step lost or doubted, one line each, for standard error.
struct Notes {
  std::vector<std::string> lines;
  void add(std::string line) { lines.push_back(std::move(line)); }
};

}  // namespace gq::gql
