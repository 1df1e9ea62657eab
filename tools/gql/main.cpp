// gql: the story author's tool.
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstring>
#include <iostream>

#include "gql/Commands.h"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  gq::gql::OutputStyle style;
  style.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  style.colours = gq::gql::terminalColours();
  style.outIsTerminal = ::isatty(1) == 1;
  std::ios::sync_with_stdio(false);
  const int status = gq::gql::runGql(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr, style);
  std::cout.flush();
  return status;
}
