#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/Glyphs.h"
#include "platform/posix/PosixFiles.h"
#include "support/TempDir.h"

namespace gq::platform {
namespace {

TEST(SystemName, HostNamesAndTheirEightDotThreeForm) {
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"story", "STORY"},
      {"Cave.gql", "CAVE.GQL"},
      {"README", "README"},
      {"CAVE.\xC2\xA0", "CAVE.\xFF"},          // U+00A0 is code 255
      {"CAVE.\xFF", "CAVE.\xFF"},              // not UTF-8: the byte as it is
      {"\xC1\x81.gql", "\xC1\x81.GQL"},          // an overlong A is no UTF-8: the bytes
      {"\xED\xA0\x80.gql", "\xED\xA0\x80.GQL"},  // nor is a surrogate
      {"caf\xC3\xA9.txt", "CAF\x82.TXT"},      // e acute is code 130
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
    if (c.content.empty()) {
      EXPECT_TRUE(std::holds_alternative<FileFailure>(opened));
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<FileHandle>(opened));
    std::uint8_t buffer[16];
    HostResult<std::size_t> n = files.read(std::get<FileHandle>(opened), buffer, sizeof buffer);
    EXPECT_EQ(files.close(std::get<FileHandle>(opened)), std::nullopt);
    ASSERT_TRUE(std::holds_alternative<std::size_t>(n));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), std::get<std::size_t>(n)), c.content);
  }
}

TEST(HostFiles, ExactNameWinsOverAnotherCase) {
  test::TempDir dir;
  dir.write("STORY", "upper");
  dir.write("story", "lower");
  PosixFiles files(dir.path().string());
  HostResult<FileHandle> opened = files.openForReading("C:\\STORY", Sharing::Ordinary);
  ASSERT_TRUE(std::holds_alternative<FileHandle>(opened));
  std::uint8_t buffer[8];
  HostResult<std::size_t> n = files.read(std::get<FileHandle>(opened), buffer, sizeof buffer);
  EXPECT_EQ(files.close(std::get<FileHandle>(opened)), std::nullopt);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), std::get<std::size_t>(n)), "upper");
}

TEST(HostFiles, FifoIsNoFileAndOpeningNeverBlocks) {
  test::TempDir dir;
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
  for (int code = 1; code < 255; ++code) {
    if (code == 32) continue;
    const std::optional<std::uint8_t> back = codeOfGlyph(glyphOf(static_cast<std::uint8_t>(code)));
    ASSERT_TRUE(back) << code;
    EXPECT_EQ(*back, code);
  }
}

}  // namespace
}  // namespace gq::platform
