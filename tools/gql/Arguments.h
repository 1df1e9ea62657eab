#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

namespace gq::gql {

// A subcommand's arguments: options (--name VALUE, --name=VALUE, --flag),
// then the rest in order; "--" ends the options, "-" is an argument.
struct Arguments {
  std::vector<std::string> positional;
  std::map<std::string, std::string> values;
  std::set<std::string> flags;
  bool help = false;
  std::string problem;  // what makes it a usage error

  bool has(const std::string& flag) const { return flags.count(flag) != 0; }
  const std::string* value(const std::string& option) const;
};

Arguments parseArguments(const std::vector<std::string>& arguments, const std::set<std::string>& valued,
                         const std::set<std::string>& flags);

}  // namespace gq::gql
