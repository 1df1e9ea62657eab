#pragma once
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace gq::test {

// The long options a piece of text names ("--font-size"), with a manual
// page's escapes ("\-\-font\-size") read as the dashes they print.
inline std::set<std::string> longOptions(std::string text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '-')) plain += text[i];
  std::set<std::string> options;
  static const std::regex option("--[a-z0-9][a-z0-9-]*");
  for (auto it = std::sregex_iterator(plain.begin(), plain.end(), option); it != std::sregex_iterator(); ++it)
    options.insert(it->str());
  return options;
}

// The usage of a --help text: its lines up to the first empty one.
inline std::string usageOf(const std::string& help) {
  const std::size_t end = help.find("\n\n");
  return help.substr(0, end);
}

// The line of a bash completion script that starts with `start`.
inline std::string lineStarting(const std::string& text, const std::string& start) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.find_first_not_of(' ') != std::string::npos && line.substr(line.find_first_not_of(' ')).rfind(start, 0) == 0)
      return line;
  return "";
}

// A manual page's entry (from one .TP to the next) whose first line, a
// macro's words, begins with `word`.
inline std::string manualEntry(const std::string& manual, const std::string& word) {
  std::size_t at = 0;
  while ((at = manual.find("\n.TP\n", at)) != std::string::npos) {
    at += 5;
    const std::size_t lineEnd = manual.find('\n', at);
    std::string first = manual.substr(at, lineEnd - at);
    first = first.substr(std::min(first.find(' '), first.size()));  // past the macro
    const std::size_t start = first.find_first_not_of(" \"");
    if (start != std::string::npos && first.compare(start, word.size(), word) == 0 &&
        (start + word.size() == first.size() || first[start + word.size()] == ' ' ||
         first[start + word.size()] == '"'))
      return manual.substr(at, manual.find("\n.TP\n", at) - at);
  }
  return "";
}

}  // namespace gq::test
