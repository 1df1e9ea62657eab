// gql: the story author's tool.
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <exception>
#include <iostream>

#include "gql/Commands.h"

int main(int argc, char** argv) {
  try {
    // Must come before nl_langinfo, which would otherwise report the codeset of the C locale.
    std::setlocale(LC_ALL, "");
    gq::gql::OutputStyle style;
    style.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    style.colours = gq::gql::terminalColours();
    style.outIsTerminal = ::isatty(1) == 1;
    std::ios::sync_with_stdio(false);
    int status = gq::gql::runGql(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr, style);
    // Buffered output may fail only here. The failure turns status 0 into 1, but a status already
    // nonzero is kept.
    if (!std::cout.flush()) {
      std::cerr << "gql: cannot write standard output: " << std::strerror(errno) << "\n";
      status = status == 0 ? 1 : status;
    }
    return status;
  } catch (const std::exception& e) {
    // Both handlers fall through to the final return of 1.
    std::cerr << "gql: " << e.what() << "\n";
  } catch (...) {
    std::cerr << "gql: failed\n";
  }
  return 1;
}
