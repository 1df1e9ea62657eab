/*
 * Compares the long options in the program's usage text with those in the manual page and the bash
 * completion file. The check runs one way: an option that only those two files name goes
 * unnoticed.
 */
#include <gtest/gtest.h>

#include "support/RunBinary.h"
#include "support/TempDir.h"
#include "support/UsageOptions.h"

namespace gq::test {
namespace {

// Every option the usage names is in the manual page and the completions.
TEST(ViewerManual, EveryOptionIsDocumentedAndCompleted) {
  const Result help = runBinary(GQ_BINARY, {"--help"});
  ASSERT_EQ(help.status, 0);
  const std::set<std::string> usage = longOptions(usageOf(help.out));
  // An empty set would let the loop pass unchecked.
  ASSERT_TRUE(usage.count("--window")) << help.out;
  const std::set<std::string> documented = longOptions(fileBytes(GQ_DOC_DIR "/glimmerquill.1"));
  const std::set<std::string> completes = longOptions(fileBytes(GQ_DOC_DIR "/glimmerquill.bash"));
  for (const std::string& option : usage) {
    EXPECT_TRUE(documented.count(option)) << option << " is not in glimmerquill.1";
    EXPECT_TRUE(completes.count(option)) << option << " is not completed";
  }
}

}  // namespace
}  // namespace gq::test
