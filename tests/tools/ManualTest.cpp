/*
 * Compares three texts that name gql's options: the usage the real binary prints for --help, the
 * manual page and the bash completions. The long options of each text are collected as sets,
 * command by command, and those in the usage must be in the other two. The comparison goes one
 * way: an option that is documented or completed but missing from the usage passes.
 */
#include <gtest/gtest.h>

#include "support/TempDir.h"
#include "support/UsageOptions.h"
#include "tools/RunGql.h"

namespace gq::test {
namespace {

// Every option a command's usage names is in that command's entry of the
// manual page and in its completions.
TEST(GqlManual, EveryOptionOfEachCommandIsDocumentedAndCompleted) {
  const std::string manual = fileBytes(GQ_DOC_DIR "/gql.1");
  const std::string completion = fileBytes(GQ_DOC_DIR "/gql.bash");
  ASSERT_FALSE(manual.empty());
  ASSERT_FALSE(completion.empty());
  for (const char* command : {"new", "make", "check", "map", "show", "export", "site"}) {
    SCOPED_TRACE(command);
    const Result help = runGql({command, "--help"});
    ASSERT_EQ(help.status, 0);
    // The ")" closes the name as in an arm of a shell case, so "make" is looked up as "make)".
    const std::string completed = lineStarting(completion, std::string(command) + ")");
    ASSERT_FALSE(completed.empty()) << "no completions for the command";
    const std::set<std::string> completes = longOptions(completed);
    const std::string entry = manualEntry(manual, command);
    ASSERT_FALSE(entry.empty()) << "no entry in gql.1";
    const std::set<std::string> documented = longOptions(entry);
    for (const std::string& option : longOptions(usageOf(help.out))) {
      EXPECT_TRUE(documented.count(option)) << option << " is not in its entry of gql.1";
      EXPECT_TRUE(completes.count(option)) << option << " is not completed";
    }
  }
}

}  // namespace
}  // namespace gq::test
