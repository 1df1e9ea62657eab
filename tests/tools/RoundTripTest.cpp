/*
 * Turns pages of screen cells into ANSI art and back and requires the same bytes, which keeps
 * pageAsAnsi and makePage inverse to each other. The pages come from the bundled stories, loaded
 * through the viewer's runtime, and from a seeded generator. The last test compares the written
 * bytes themselves, since a mistake shared by writer and reader would survive the round trip.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "gql/AnsiWriter.h"
#include "gql/MakePage.h"
#include "platform/headless/HeadlessTerminal.h"
#include "platform/posix/PosixFiles.h"
#include "runtime/RunTime.h"
#include "tools/ArtSupport.h"

namespace gq::test {
namespace {

// The page as ANSI art, made into a page again.
gql::PageCells throughAnsi(const gql::PageCells& page) {
  gql::Notes notes;
  const gql::MadePage made = gql::makePage("page.ans", gql::pageAsAnsi(page, "PAGE", "20240101"), {}, notes);
  // The first line is read for the message only when the check fails, and then there is one.
  EXPECT_TRUE(notes.lines.empty()) << notes.lines[0];
  EXPECT_EQ(made.kind, gql::ArtKind::Ansi);
  return made.cells;
}

std::vector<std::string> demoPages() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(GQ_DEMO_DIR))
    if (entry.path().extension() == ".GQL") names.push_back(entry.path().filename().string());
  // A directory is listed in no fixed order; sorting makes each run go the same way.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(RoundTrip, EveryPageOfTheBundledStories) {
  const std::vector<std::string> names = demoPages();
  // With a wrong or empty folder the loop below would pass without testing a page.
  ASSERT_GE(names.size(), 20u);
  platform::HeadlessTerminal terminal;
  platform::MemoryStreams streams;
  platform::PosixFiles host(GQ_DEMO_DIR);
  RunTime runTime(terminal, streams, host);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // The page as the viewer reads it.
    runTime.images.loadScreenImage(ByteString(name), 0);
    gql::PageCells page{};
    std::copy(runTime.memory.visible().begin(), runTime.memory.visible().end(), page.begin());
    EXPECT_EQ(throughAnsi(page), page);
  }
}

TEST(RoundTrip, PagesOfRandomCells) {
  // The fixed seed gives the same pages each run, so the number in the trace is enough to find a
  // failing one again.
  std::mt19937 random(20240101);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int n = 0; n < 200; ++n) {
    SCOPED_TRACE(n);
    gql::PageCells page{};
    // Page 0 is a pattern that covers all 256 characters and attributes. Cell c has character c
    // mod 256 and attribute c + c / 256: cell 255 pairs 255 with 255, and cell 256 pairs 0 with 1.
    for (std::size_t i = 0; i < page.size(); ++i)
      page[i] = static_cast<std::uint8_t>(n == 0 ? (i / 2 + (i % 2) * (i / 512)) & 0xFF : byte(random));
    ASSERT_EQ(throughAnsi(page), page);
  }
}

TEST(RoundTrip, TheAnsiArtWrittenOpensAsAnEditorWouldRead) {
  // A page of two cells on blanks: what is written is plain ANSI art.
  gql::PageCells page{};
  for (std::size_t i = 0; i < page.size(); i += 2) {
    page[i] = ' ';
    page[i + 1] = 0x07;
  }
  page[0] = 'A';
  page[1] = 0x1E;  // yellow on blue
  page[2] = 0x1B;  // the glyph of the escape byte
  page[3] = 0x8C;  // bright red on black, blinking
  const std::string art = gql::pageAsAnsi(page, "PAGE", "20240101");
  // Bold stays on from the first cell, so the second adds just blink and its colours. A raw 0x1B
  // would begin a sequence, so the glyph is written by its number, 27. The other 1998 of the 2000
  // cells are blanks after a reset.
  const std::string expected = std::string("\x1B[0m\x1B[1;33;44mA\x1B[5;31;40m\x1B[=27g<\x1B[0m") +
                               std::string(1998, ' ') + "\x1B[0m\x1A";
  EXPECT_EQ(art.substr(0, expected.size()), expected);
  // The 128 bytes after the end-of-file byte 0x1A are the SAUCE record.
  EXPECT_EQ(art.size(), expected.size() + 128);
  EXPECT_EQ(art.substr(expected.size(), 7), "SAUCE00");
}

}  // namespace
}  // namespace gq::test
