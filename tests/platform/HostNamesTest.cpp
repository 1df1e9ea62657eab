/*
 * Checks how names on the host become upper-case names of eight and three characters in code page
 * 437, and how such a name finds its host file again. The first tests use the name functions
 * alone; the HostFiles tests create real files in a temporary folder and open or list them through
 * PosixFiles. Both sides have to agree on the order of preference, since several host names can
 * stand for one system name. The last test checks the code page table underneath.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/Glyphs.h"
#include "HostContent.h"
#include "platform/posix/PosixFiles.h"
#include "support/TempDir.h"

namespace gq::platform {
namespace {

TEST(SystemName, HostNamesAndTheirEightDotThreeForm) {
  // Only ASCII letters are raised to upper case: e acute stays 82h and does not become 90h, the
  // code of E acute. No value means that the host name has no system name, because a part is too
  // long or empty, there is a second dot, or a character is not allowed or has no code.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"story", "STORY"},
      {"Cave.gql", "CAVE.GQL"},
      {"README", "README"},
      {"CAVE.\xC2\xA0", "CAVE.\xFF"},          // U+00A0 is code 255
      {"CAVE.\xFF", "CAVE.\xFF"},              // not UTF-8: the byte as it is
      {"\xC1\x81.gql", "\xC1\x81.GQL"},          // an overlong A is no UTF-8: the bytes
      {"\xED\xA0\x80.gql", "\xED\xA0\x80.GQL"},  // nor is a surrogate
      {"caf\xC3\xA9.txt", "CAF\x82.TXT"},      // e acute is code 130
      {"CAF\xC3\x89.\xFF", "CAF\x90.\xFF"},     // each part on its own: E acute in UTF-8, FFh as it is
      {"caf\xC3\xA9.\xFF", "CAF\x82.\xFF"},
      {"CAF\xC3\x89.\xC2\xA0", "CAF\x90.\xFF"},
      {"CAF\x90.\xC2\xA0", "CAF\x90.\xFF"},
      {"dup.\xFF", "DUP.\xFF"},
      {"\xC3\x89\xC1.\xFF", "\xC3\x89\xC1.\xFF"},  // no UTF-8 before the dot: bytes
      {"longername.txt", std::nullopt},
      {"a.text", std::nullopt},
      {"a.b.c", std::nullopt},
      {".hidden", std::nullopt},
      {"trail.", std::nullopt},
      {"a+b", std::nullopt},
      {"sm\xE2\x82\xAC", std::nullopt},        // the euro sign has no code
      {"12345678.123", "12345678.123"},
      {"my file", "MY FILE"},
  };
  for (const auto& [host, system] : cases) EXPECT_EQ(systemNameOf(host), system) << host;
}

TEST(HostFiles, LookupMatchesCaseAndPrefersTheExactName) {
  test::TempDir dir;
  dir.write("lower.gql", "l");
  dir.write("CAVE.\xC2\xA0", "nbsp");
  dir.write("Sub/Inner.txt", "inner");
  PosixFiles files(dir.path().string());
  struct Case {
    const char* name;
    std::string content;  // empty: no such file
  };
  const Case cases[] = {
      {"C:\\LOWER.GQL", "l"},
      {"C:\\CAVE.\xFF", "nbsp"},
      {"C:\\SUB\\INNER.TXT", "inner"},
      {"C:/SUB/INNER.TXT", "inner"},
      {"C:\\MISSING", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostResult<FileHandle> opened = files.openForReading(c.name, Sharing::DenyWrite);
    // A case without content expects the open to fail, so there is no handle to read or close.
    if (c.content.empty()) {
      EXPECT_TRUE(std::holds_alternative<FileFailure>(opened));
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<FileHandle>(opened));
    std::uint8_t buffer[16];
    HostResult<std::size_t> n = files.read(std::get<FileHandle>(opened), buffer, sizeof buffer);
    // Closed before the assertion on the read, which would leave the test and keep the handle
    // open.
    EXPECT_EQ(files.close(std::get<FileHandle>(opened)), std::nullopt);
    ASSERT_TRUE(std::holds_alternative<std::size_t>(n));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), std::get<std::size_t>(n)), c.content);
  }
}

TEST(SystemName, TheUsualHostFormsInTheOrderWanted) {
  // The order is the preference: upper case before lower, and within each the plain bytes, then
  // UTF-8 in both parts, then the two mixtures. A name without letters or high codes has just one
  // form. In the lower-case forms E acute keeps its capital, since e acute would be code 82h and
  // so another name.
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"A1.GQL", {"A1.GQL", "a1.gql"}},
      {"12345678.123", {"12345678.123"}},
      {"Y.\xFF", {"Y.\xFF", "Y.\xC2\xA0", "y.\xFF", "y.\xC2\xA0"}},
      {"CAF\x90.\xFF",
       {"CAF\x90.\xFF", "CAF\xC3\x89.\xC2\xA0", "CAF\xC3\x89.\xFF", "CAF\x90.\xC2\xA0", "caf\x90.\xFF",
        "caf\xC3\x89.\xC2\xA0", "caf\xC3\x89.\xFF", "caf\x90.\xC2\xA0"}},
      {"\xC3\x89", {"\xE2\x94\x9C\xC3\xAB"}},  // these codes as bytes would be UTF-8 for another name
      {"TOOLONGNAME", {}},
  };
  for (const auto& [system, forms] : cases) {
    EXPECT_EQ(usualHostForms(system), forms) << system;
    // Going back must give the same system name. This is why C3h 89h has no form as plain bytes:
    // they would be read as E acute, code 90h.
    for (const std::string& form : forms) EXPECT_EQ(systemNameOf(form), system) << form;
  }
}

// Host files that are one system name are listed once, and that name opens
// the one listed: its attributes and its content are the same file's.
TEST(HostFiles, OneSystemNameIsListedOnceAndOpensTheEntryListed) {
  // The cases need a file system that keeps names apart by case and accepts bytes that are not
  // UTF-8.
  struct Case {
    std::vector<std::string> files, folders;
    std::string listed;    // the system name, listed once
    std::string opens;     // the content the name opens; empty: a folder
  };
  // The winner follows the order of usualHostForms: the upper-case name in UTF-8 comes before the
  // lower-case one with the byte FFh, and a folder wins over a file if its form comes first.
  const Case cases[] = {
      {{"dup.\xFF", "DUP.\xFF"}, {}, "DUP.\xFF", "DUP.\xFF"},
      {{"Y.\xFF", "Y.\xC2\xA0"}, {}, "Y.\xFF", "Y.\xFF"},
      {{"y.\xFF", "Y.\xC2\xA0"}, {}, "Y.\xFF", "Y.\xC2\xA0"},
      {{"CAF\xC3\x89.\xFF"}, {}, "CAF\x90.\xFF", "CAF\xC3\x89.\xFF"},
      {{"dup.\xFF"}, {"DUP.\xFF"}, "DUP.\xFF", ""},
      {{"DUP.\xFF"}, {"dup.\xFF"}, "DUP.\xFF", "DUP.\xFF"},
      {{"Y.\xC2\xA0"}, {"Y.\xFF"}, "Y.\xFF", ""},  // the code page's byte before UTF-8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.files.front());
    test::TempDir dir;
    // The content is the host name itself, so what is read tells which of the files was opened.
    for (const std::string& name : c.files) dir.write(name, name);
    for (const std::string& name : c.folders) dir.mkdir(name);
    PosixFiles files(dir.path().string());
    HostResult<std::vector<DirectoryEntry>> listed = files.readDirectory("C:\\");
    ASSERT_TRUE(std::holds_alternative<std::vector<DirectoryEntry>>(listed));
    const std::vector<DirectoryEntry>& entries = std::get<std::vector<DirectoryEntry>>(listed);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, c.listed);
    // A folder must be listed with exactly the directory attribute, and a file must not be.
    EXPECT_EQ(entries[0].attributes == kDirectory, c.opens.empty());
    // Opening a folder as a file is refused, so that failure stands for the folder having won.
    // Both branches name the result type because a failure and a string have no common type of
    // their own.
    const HostResult<std::string> expected =
        c.opens.empty() ? HostResult<std::string>(FileFailure::AccessDenied) : HostResult<std::string>(c.opens);
    EXPECT_EQ(contentOf(files, "C:\\" + c.listed), expected);
  }
}

TEST(HostFiles, ExactNameWinsOverAnotherCase) {
  test::TempDir dir;
  dir.write("STORY", "upper");
  dir.write("story", "lower");
  PosixFiles files(dir.path().string());
  // The two files differ only in case, and the content read below shows which one was chosen.
  HostResult<FileHandle> opened = files.openForReading("C:\\STORY", Sharing::Ordinary);
  ASSERT_TRUE(std::holds_alternative<FileHandle>(opened));
  std::uint8_t buffer[8];
  HostResult<std::size_t> n = files.read(std::get<FileHandle>(opened), buffer, sizeof buffer);
  EXPECT_EQ(files.close(std::get<FileHandle>(opened)), std::nullopt);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), std::get<std::size_t>(n)), "upper");
}

TEST(HostFiles, FifoIsNoFileAndOpeningNeverBlocks) {
  test::TempDir dir;
  // Opening a FIFO for reading normally waits for a writer, and there is none here, so such an
  // open would hang the test.
  ASSERT_EQ(::mkfifo((dir.path() / "PIPE.GQL").c_str(), 0600), 0);
  PosixFiles files(dir.path().string());
  HostResult<FileHandle> opened = files.openForReading("C:\\PIPE.GQL", Sharing::DenyWrite);
  ASSERT_TRUE(std::holds_alternative<FileFailure>(opened));
  EXPECT_EQ(std::get<FileFailure>(opened), FileFailure::FileNotFound);
}

// The bytes C1h 81h are an overlong A, no UTF-8: the name is those bytes.
TEST(HostFiles, AnOverlongFormIsNoCharacter) {
  test::TempDir dir;
  dir.write("\xC1\x81.GQL", "overlong");
  PosixFiles files(dir.path().string());
  // A lenient decoder would turn C1h 81h into the letter A and find the file under this name.
  EXPECT_TRUE(std::holds_alternative<FileFailure>(files.openForReading("C:\\A.GQL", Sharing::Ordinary)));
  HostResult<FileHandle> opened = files.openForReading("C:\\\xC1\x81.GQL", Sharing::Ordinary);
  ASSERT_TRUE(std::holds_alternative<FileHandle>(opened));
  EXPECT_EQ(files.close(std::get<FileHandle>(opened)), std::nullopt);
}

TEST(Glyphs, CodePageTable) {
  const std::pair<int, char32_t> cases[] = {
      {0, U' '},       {1, U'\u263A'}, {7, U'\u2022'}, {13, U'\u266A'}, {31, U'\u25BC'}, {32, U' '},
      {65, U'A'},      {127, U'\u2302'}, {128, U'\u00C7'}, {176, U'\u2591'}, {219, U'\u2588'},
      {225, U'\u00DF'}, {254, U'\u25A0'}, {255, U'\u00A0'},
  };
  for (const auto& [code, glyph] : cases) EXPECT_EQ(glyphOf(static_cast<std::uint8_t>(code)), glyph) << code;
  // Going from code to glyph and back must return the same code. 32 is left out because 0 has the
  // same glyph, and one glyph can lead back to only one of them.
  for (int code = 1; code < 255; ++code) {
    if (code == 32) continue;
    const std::optional<std::uint8_t> back = codeOfGlyph(glyphOf(static_cast<std::uint8_t>(code)));
    ASSERT_TRUE(back) << code;
    EXPECT_EQ(*back, code);
  }
}

}  // namespace
}  // namespace gq::platform
