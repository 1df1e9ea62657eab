/*
 * Sorts a subcommand's words into positionals, valued options and flags, going by the two name
 * sets passed in. A bad word doesn't throw: the first problem is kept, parsing goes on, and the
 * caller has to look at it.
 */
#include "gql/Arguments.h"

namespace gq::gql {

const std::string* Arguments::value(const std::string& option) const {
  auto it = values.find(option);
  return it == values.end() ? nullptr : &it->second;
}

Arguments parseArguments(const std::vector<std::string>& arguments, const std::set<std::string>& valued,
                         const std::set<std::string>& flags) {
  Arguments parsed;
  bool options = true;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    // Positionals don't end the options: a known flag after a file name is still a flag.
    if (!options || a.size() < 2 || a[0] != '-') {
      parsed.positional.push_back(a);
      continue;
    }
    if (a == "--") {
      options = false;
      continue;
    }
    if (a == "--help" || a == "-h") {
      parsed.help = true;
      continue;
    }
    const std::size_t equals = a.find('=');
    const std::string name = a.substr(0, equals);
    if (valued.count(name)) {
      // "--name=" gives an empty value. Without "=", the next word is taken even if it starts with
      // a dash.
      if (equals != std::string::npos) parsed.values[name] = a.substr(equals + 1);
      else if (i + 1 < arguments.size()) parsed.values[name] = arguments[++i];
      else if (parsed.problem.empty()) parsed.problem = name + " wants a value";
    } else if (flags.count(name) && equals == std::string::npos) {
      parsed.flags.insert(name);
    } else if (parsed.problem.empty()) {
      parsed.problem = "no option " + a;
    }
  }
  return parsed;
}

}  // namespace gq::gql
