/*
 * Checks how a file name given by a program becomes a full DOS name, which names count as devices,
 * which errors opening a file raises, and how a number is rounded to a segment. Each test is a
 * table of inputs with the expected result or error number. The tests that need files use a Rig,
 * whose current directory is the root of drive C:, and the others call plain functions.
 */
#include <gtest/gtest.h>

#include "runtime/errors/ErrorNumbers.h"
#include "support/Errors.h"
#include "support/Rig.h"

namespace gq::test {
namespace {

// The current directory is the root of drive C: in every case.
TEST(QualifyFileName, Cases) {
  struct Case {
    std::string name;
    // Without a value no extension is added. With one, it goes only onto a name that has none of
    // its own, and a bare dot at the end already counts as one: "page1." stays PAGE1.
    std::optional<std::string_view> defaultExtension;
    std::string qualified;  // empty when an error is expected
    int error;
    // Tells whether the name itself brought an extension. One added from the default does not
    // count, so "story" with ".BAS" gives false.
    bool wildcard, extension;
  };
  // Thirteen full directories: "C:" and this are 120 characters.
  std::string deep = "\\";
  for (int i = 0; i < 13; ++i) deep += "AAAAAAAA\\";
  const std::string deepQualified = "C:" + deep;
  // A base name over eight characters without a dot is split, so ABCDEFGHI becomes ABCDEFGH.I and
  // takes no default; with a dot of its own it is an error. Longer extensions are cut to three
  // characters. Bytes above 7Fh keep their value, slashes stay as written, and ".." may not climb
  // above the root. The last four cases fix the length limit: 129 characters pass without a
  // default extension, but only 128 with one added.
  const Case cases[] = {
      {"story", std::nullopt, "C:\\STORY", 0, false, false},
      {"STORY", std::nullopt, "C:\\STORY", 0, false, false},
      {"story", ".BAS", "C:\\STORY.BAS", 0, false, false},
      {"page1.", ".BAS", "C:\\PAGE1.", 0, false, true},
      {"ABCDEFGHI", std::nullopt, "C:\\ABCDEFGH.I", 0, false, true},
      {"ABCDEFGHI", ".BAS", "C:\\ABCDEFGH.I", 0, false, true},
      {"ABCDEFGHI.TXT", std::nullopt, "", err::BadFileName, false, false},
      {"a.toolong", std::nullopt, "C:\\A.TOO", 0, false, true},
      {"STORY.\xFF", std::nullopt, "C:\\STORY.\xFF", 0, false, true},
      {"\x81\xE9t\xE9", std::nullopt, "C:\\\x81\xE9T\xE9", 0, false, false},
      {"my story", std::nullopt, "C:\\MY STORY", 0, false, false},
      {"*.*", std::nullopt, "C:\\*.*", 0, true, true},
      {"p?ge", ".BAS", "C:\\P?GE.BAS", 0, true, false},
      {"", std::nullopt, "C:\\", 0, false, false},
      {"c:x", std::nullopt, "C:\\X", 0, false, false},
      {"c:/dir/x", std::nullopt, "C:/DIR/X", 0, false, false},
      {"\\dir\\x.y", std::nullopt, "C:\\DIR\\X.Y", 0, false, true},
      {".\\x", std::nullopt, "C:\\X", 0, false, false},
      {"sub\\..\\x", std::nullopt, "C:\\X", 0, false, false},
      {"sub\\.", std::nullopt, "C:\\SUB\\", 0, false, false},
      {"sub\\..", std::nullopt, "C:\\", 0, false, false},
      {"..\\x", std::nullopt, "", err::BadFileName, false, false},
      {"...", std::nullopt, "", err::BadFileName, false, false},
      {".x", std::nullopt, "", err::BadFileName, false, false},
      {"a.b.c", std::nullopt, "", err::BadFileName, false, false},
      {"a+b", std::nullopt, "", err::BadFileName, false, false},
      {"a,b", std::nullopt, "", err::BadFileName, false, false},
      {"a\"b", std::nullopt, "", err::BadFileName, false, false},
      {"a|b", std::nullopt, "", err::BadFileName, false, false},
      {"a[b]", std::nullopt, "", err::BadFileName, false, false},
      {"ab:c", std::nullopt, "", err::BadFileName, false, false},
      {std::string("a\x01"), std::nullopt, "", err::BadFileName, false, false},
      {"d:x", std::nullopt, "", err::DeviceUnavailable, false, false},
      {"a:b", std::nullopt, "", err::DeviceUnavailable, false, false},
      {deep + "BBBBBBBB\\", std::nullopt, deepQualified + "BBBBBBBB\\", 0, false, false},  // 129
      {deep + "BBBBBBBB\\C", std::nullopt, "", err::BadFileName, false, false},             // 130
      {deep + "BBBB", ".BAS", deepQualified + "BBBB.BAS", 0, false, false},                  // 128
      {deep + "BBBBB", ".BAS", "", err::BadFileName, false, false},                         // 129
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    QualifiedName q;
    const int error = errorOf([&] { q = rig.files.qualifyFileName(ByteString(c.name), c.defaultExtension); });
    EXPECT_EQ(error, c.error);
    // After an error q still holds its default values, so there is nothing to compare.
    if (c.error != 0) continue;
    EXPECT_EQ(q.name, c.qualified);
    EXPECT_EQ(q.hasWildcard, c.wildcard);
    EXPECT_EQ(q.hasExtension, c.extension);
  }
}

// The fifth character has to be the colon, and whatever follows it is ignored. Case does not
// matter. COM3: and LPT: fail because the part before the colon must be one of the known names
// exactly.
TEST(DeviceForm, OnlyTheFirstFiveCharactersCount) {
  const std::pair<std::string, bool> cases[] = {
      {"KYBD:", true},  {"kybd:anything", true}, {"scrn:", true}, {"Cons:", true}, {"COM1:", true},
      {"COM2:", true},  {"LPT1:", true},         {"LPT2:", true}, {"LPT3:", true}, {"PIPE:", true},
      {"KYBD", false},  {"COM3:", false},        {"LPT:", false}, {"C:X", false},  {"KYBDX", false},
  };
  for (const auto& [name, device] : cases) EXPECT_EQ(isDeviceForm(ByteString(name)), device) << name;
}

TEST(OpenForReading, FailuresAndTheirNumbers) {
  Rig rig;
  rig.dir.write("THERE.TXT", "x");
  rig.dir.mkdir("SUB");
  struct Case {
    const char* name;
    int error;
  };
  // A missing file and a missing directory on the way to it give different numbers. A directory
  // opened as a file is an access error.
  const Case cases[] = {
      {"THERE.TXT", 0},
      {"there.txt", 0},
      {"MISSING.TXT", err::FileNotFound},
      {"NODIR\\X.TXT", err::PathNotFound},
      {"SUB", err::PathFileAccessError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QualifiedName q = rig.files.qualifyFileName(ByteString(c.name), std::nullopt);
    // The handle goes straight from the open into the close. When opening raises, the close is
    // never reached, so the number is that of the open.
    EXPECT_EQ(errorOf([&] { rig.files.close(rig.files.openForReading(q, platform::Sharing::Ordinary), Reader::Channel); }),
              c.error);
  }
}

// The value is rounded first, halves to the even neighbour, and then checked against -32768 to
// 65535. So 65535.5 becomes 65536 and overflows, while -32768.5 becomes -32768 and passes.
// Negative results wrap by 65536: -18432 gives 47104.
TEST(RoundToSegment, HalvesToEvenAndTheSixteenBitRange) {
  const std::pair<double, int> cases[] = {
      {-18432, 47104}, {65535.4, 65535}, {65535.5, -1}, {-32768, 32768}, {-32768.5, 32768},
      {-32768.6, -1},  {2.5, 2},         {3.5, 4},      {0, 0},          {-0.4, 0},
      {-1, 65535},     {1e30, -1},
  };
  for (const auto& [value, segment] : cases) {
    SCOPED_TRACE(value);
    // A segment is never negative, so -1 in the table stands for an expected overflow.
    if (segment < 0) {
      EXPECT_EQ(errorOf([value = value] { roundToSegment(value); }), err::Overflow);
    } else {
      EXPECT_EQ(roundToSegment(value), segment);
    }
  }
}

}  // namespace
}  // namespace gq::test
