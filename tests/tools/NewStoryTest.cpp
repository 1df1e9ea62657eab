/*
 * Creates stories with gql::newStory in fresh temporary folders and looks at the result from both
 * sides: the bytes of the descriptor on disk, and the two fields the viewer's own runtime gets
 * when it reads that file for a name typed at its prompt. Names and fields that are refused must
 * come with a reason and leave the folder empty. A story that exists already needs force to be
 * replaced.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "gql/NewStory.h"
#include "platform/headless/HeadlessTerminal.h"
#include "platform/posix/PosixFiles.h"
#include "runtime/RunTime.h"
#include "support/TempDir.h"
#include "viewer/StoryRules.h"

namespace gq::test {
namespace {

// Binary mode keeps the CR LF pairs as they are on disk. A file that cannot be opened gives an
// empty string, which then differs from the bytes expected.
std::string contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The two fields as the viewer reads the story typed at its prompt.
StoryDescriptor readAsTheViewer(const TempDir& dir, const std::string& typed) {
  // The runtime's files are rooted at the test's folder, so the typed name is looked up there. It
  // is passed as raw code page 437 bytes, not as UTF-8.
  platform::HeadlessTerminal terminal;
  platform::MemoryStreams streams;
  platform::PosixFiles host(dir.path().string());
  RunTime runTime(terminal, streams, host);
  return readStoryDescriptor(runTime.channels, descriptorFileName(ByteString(typed)));
}

gql::NewStoryResult start(const TempDir& dir, const std::string& story, std::optional<std::string> letter = {},
                          std::optional<std::string> suffix = {}, bool force = false) {
  // An absent letter or suffix goes on as nullopt and gets newStory's default. An empty string is
  // a value given, and an empty letter is refused.
  return gql::newStory({(dir.path() / story).string(), letter, suffix, force});
}

TEST(NewStory, GoodNames) {
  struct Case {
    const char* what;
    std::string story;
    std::optional<std::string> letter, suffix;
    std::string file, bytes;  // the descriptor written
    // Each typed name has its letters in the other case than the file's, so the read back also
    // shows that case does not matter.
    std::string typed;        // the name typed at the viewer's prompt
    std::string letterField, suffixField, firstPage;
  };
  const Case cases[] = {
      {"the defaults", "ADV", {}, {}, "ADV.\xFF", "A\r\n.GQL\r\n", "adv", "A", ".GQL", "A.GQL"},
      {"a letter word and a suffix", "castle", "Castle", ".PIC", "castle.\xFF", "Castle\r\n.PIC\r\n", "CASTLE",
       "Castle", ".PIC", "C.PIC"},
      {"eight characters and a blank inside", "MY STORY", {}, {}, "MY STORY.\xFF", "M\r\n.GQL\r\n", "my story", "M",
       ".GQL", "M.GQL"},
      {"a letter of code page 437", "H\u00D6HLE", {}, {}, "H\x99HLE.\xFF", "H\r\n.GQL\r\n", "h\x99hle", "H", ".GQL",
       "H.GQL"},
      {"digits and signs", "2-B_$", "z", {}, "2-B_$.\xFF", "z\r\n.GQL\r\n", "2-b_$", "z", ".GQL", "Z.GQL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const gql::NewStoryResult result = start(dir, c.story, c.letter, c.suffix);
    ASSERT_TRUE(result.written) << result.problem;
    EXPECT_TRUE(result.warnings.empty());
    EXPECT_EQ(result.firstPage, c.firstPage);
    EXPECT_EQ(contents(dir.path() / c.file), c.bytes);
    const StoryDescriptor read = readAsTheViewer(dir, c.typed);
    EXPECT_EQ(read.pageKey.str(), c.letterField);
    EXPECT_EQ(read.pageSuffix.str(), c.suffixField);
  }
}

TEST(NewStory, NamesTheViewerCouldNeverOpenAreRefusedWithTheReason) {
  struct Case {
    std::string story;
    const char* reason;
  };
  const Case cases[] = {
      {"", "no name given"},
      {"Q", "Q at the prompt ends the program"},
      {"q", "Q at the prompt ends the program"},
      {"ADVENTURE", "more than 8 characters"},
      {"A.B", "a dot"},
      {"A*", "a wildcard (*)"},
      {"A?", "a wildcard (?)"},
      {"A+B", "the character \"+\" cannot be in a file name"},
      {"A,B", "the character \",\""},
      {"A;B", "the character \";\""},
      {"A=B", "the character \"=\""},
      {"A[B", "the character \"[\""},
      {"A|B", "the character \"|\""},
      {"A\"B", "the character \"\"\""},
      {"A:B", "the character \":\""},
      {"X\xC2\xB2", "the character \"\xC2\xB2\" cannot be typed at the prompt"},
      {"A\\B", "the character \"\\\""},
      {"A\x01" "B", "the character \"\u263A\""},
      {" AB", "the prompt drops blanks"},
      {"AB ", "the prompt drops blanks"},
      {"\u20AC", "no code page 437 form"},
      {"A\xFF", "no code page 437 form"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    TempDir dir;
    const gql::NewStoryResult result = start(dir, c.story);
    EXPECT_FALSE(result.written);
    EXPECT_NE(result.problem.find(c.reason), std::string::npos) << result.problem;
    // The reason has to fit on one line, whatever characters the name held.
    EXPECT_EQ(result.problem.find('\n'), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
}

TEST(NewStory, FieldsThatWouldNotReadBack) {
  struct Case {
    std::optional<std::string> letter, suffix;
    const char* reason;
  };
  // The story is ADV throughout, so the defaults are the letter A and the suffix .GQL. That is why
  // the suffix ".G+Q" is reported as A.G+Q and the letter "*" as *.GQL: those two are refused for
  // the page name they lead to, the others for what reading the field would do to it.
  const Case cases[] = {
      {"", {}, "--letter: it is empty"},
      {" A", {}, "--letter: blanks at its start or end"},
      {"A,B", {}, "--letter: a \",\" would split it"},
      {{}, ".G,Q", "--suffix: a \",\" would split it"},
      {{}, "\".GQL\"", "--suffix: a \"\"\" would split it"},
      {{}, ".GQL ", "--suffix: blanks at its start or end"},
      {{}, ".G+Q", "the viewer refuses the first page's name A.G+Q (error 64)"},
      {"*", {}, "the viewer refuses the first page's name *.GQL (error 64)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    TempDir dir;
    const gql::NewStoryResult result = start(dir, "ADV", c.letter, c.suffix);
    EXPECT_FALSE(result.written);
    EXPECT_NE(result.problem.find(c.reason), std::string::npos) << result.problem;
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
  // A suffix without a dot is written, but with a warning: A and PIC join to APIC, which has no
  // extension, so the viewer looks for APIC.BAS.
  TempDir dir;
  const gql::NewStoryResult noDot = start(dir, "ADV", {}, "PIC");
  ASSERT_TRUE(noDot.written);
  ASSERT_EQ(noDot.warnings.size(), 1u);
  EXPECT_NE(noDot.warnings[0].find("the viewer adds .BAS: the first page is APIC.BAS"), std::string::npos);
}

TEST(NewStory, AStoryThatIsThereIsReplacedOnlyWithForce) {
  TempDir dir;
  dir.write("adv.\xC2\xA0", "Old\r\n.OLD\r\n");  // the same story, in the other form of code 255
  const gql::NewStoryResult refused = start(dir, "ADV");
  EXPECT_FALSE(refused.written);
  EXPECT_NE(refused.problem.find("the story is there already"), std::string::npos) << refused.problem;
  EXPECT_EQ(contents(dir.path() / "adv.\xC2\xA0"), "Old\r\n.OLD\r\n");
  // Force has to remove the old spelling as well as write the new one. If both files stayed, one
  // story name would fit two descriptors.
  ASSERT_TRUE(start(dir, "ADV", "New", {}, true).written);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "adv.\xC2\xA0"));
  EXPECT_EQ(contents(dir.path() / "ADV.\xFF"), "New\r\n.GQL\r\n");
  EXPECT_EQ(readAsTheViewer(dir, "ADV").pageKey.str(), "New");
}

}  // namespace
}  // namespace gq::test
