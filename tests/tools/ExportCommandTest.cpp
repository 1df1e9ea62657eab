/*
 * Runs the gql binary's export command in a temporary folder and decodes the PNG or GIF it writes
 * to check size and single pixels. Most tests use page(), whose yellow block on blue makes the
 * edges of the first cell easy to find. The others cover the replacement font, the contact sheet
 * of a story, and the error lines and exit statuses of pages or options that export refuses.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/image/Decoded.h"
#include "support/ScreenData.h"
#include "support/TempDir.h"
#include "tools/RunGql.h"

namespace gq::test {
namespace {

// Blue everywhere, a yellow block at the top left; optionally blinking.
std::string page(std::uint8_t blink = 0) {
  ScreenData screen(' ', 0x10);
  // DBh fills its whole cell, so any pixel of it shows the foreground, yellow. With a blink of 80h
  // the attribute 1Eh becomes 9Eh.
  screen.put(1, 1, 0xDB, static_cast<std::uint8_t>(0x1E | blink));
  return screenImage(screen.bytes);
}

TEST(GqlExport, APageAsAPngAndABlinkingPageAsAGif) {
  TempDir dir;
  dir.write("P.GQL", page());
  dir.write("B.GQL", page(0x80));
  const Result png = runGql({"export", "P.GQL", "p.png"}, dir.path());
  EXPECT_EQ(png.status, 0) << png.err;
  const Rgb still = readPng((dir.path() / "p.png").string());
  // Cells of 9 by 16 pixels: 80 * 9 = 720 and 25 * 16 = 400. The corner pixels read below depend
  // on this size.
  ASSERT_EQ(still.width, 720);
  ASSERT_EQ(still.height, 400);
  EXPECT_EQ(still.at(0, 0), 0xFFFF55u);      // the block's first pixel, in yellow
  EXPECT_EQ(still.at(719, 399), 0x0000AAu);  // the blue background

  const Result scaled = runGql({"export", "P.GQL", "s.png", "--scale", "2", "--8px"}, dir.path());
  EXPECT_EQ(scaled.status, 0) << scaled.err;
  // 80 columns of 8 pixels, doubled, are 1280.
  EXPECT_EQ(readPng((dir.path() / "s.png").string()).width, 1280);

  const Result gif = runGql({"export", "B.GQL", "b.gif"}, dir.path());
  EXPECT_EQ(gif.status, 0) << gif.err;
  const Animation blinking = readGif((dir.path() / "b.gif").string());
  ASSERT_EQ(blinking.frames.size(), 2u);
  EXPECT_EQ(blinking.frames[0].at(0, 0), 0xFFFF55u);
  EXPECT_EQ(blinking.frames[1].at(0, 0), 0x0000AAu);  // the off phase: the background alone

  // A PNG can hold one phase alone, so the export succeeds with a hint about .gif. With --still
  // the single phase is asked for and the hint must not appear.
  const Result onePhase = runGql({"export", "B.GQL", "b.png"}, dir.path());
  EXPECT_EQ(onePhase.status, 0);
  EXPECT_NE(onePhase.err.find("name the file .gif for the animation"), std::string::npos);
  EXPECT_EQ(runGql({"export", "B.GQL", "c.png", "--still"}, dir.path()).err, "");
}

TEST(GqlExport, AnotherFontSetsTheCellsHeight) {
  TempDir dir;
  dir.write("P.GQL", page());
  struct Case {
    std::vector<std::string> options;
    int width, height;
  };
  // The page height is 25 times that of the font: 14 gives 350, 8 gives 200 and 16 gives 400. The
  // PSF font brings its own height, so its case has no --font-size.
  const Case cases[] = {
      {{"--font", "/usr/share/fonts/pc/Px_IBM_EGA8.ttf", "--font-size", "14"}, 720, 350},
      {{"--font", "/usr/share/fonts/pc/Px_IBM_CGA.ttf", "--font-size", "8", "--8px"}, 640, 200},
      {{"--font", "/usr/share/consolefonts/default8x16.psf.gz"}, 720, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options[1]);
    std::vector<std::string> arguments = {"export", "P.GQL", "f.png"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const Result r = runGql(arguments, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    // A font that was asked for and found earns no remark.
    EXPECT_EQ(r.err, "");
    const Rgb picture = readPng((dir.path() / "f.png").string());
    EXPECT_EQ(picture.width, c.width);
    EXPECT_EQ(picture.height, c.height);
    // The block fills its cell: the last line of the first cell is yellow, the next line blue.
    EXPECT_EQ(picture.at(0, c.height / 25 - 1), 0xFFFF55u);
    EXPECT_EQ(picture.at(0, c.height / 25), 0x0000AAu);
  }
}

TEST(GqlExport, WithoutFontsPcTheConsoleFontStandsInAndALineSaysSo) {
  TempDir dir;
  dir.write("P.GQL", page());
  // Stays empty: it is what gets mounted over the font folder.
  std::filesystem::create_directory(dir.path() / "empty");
  // fonts-pc's folder hidden behind an empty one, in a mount namespace of the run's own.
  const char* unshare = "/usr/bin/unshare";
  // Creating a mount namespace needs rights that a container or plain user may lack, so the test
  // is skipped there instead of failing.
  if (runBinary(unshare, {"-m", "true"}).status != 0) GTEST_SKIP() << "unshare -m is not allowed here";
  // With sh -c the first argument after the script becomes $0, here the gql binary, and the rest
  // become $@. The exec therefore runs gql with its own arguments once the mount is in place.
  const std::string hide = "mount --bind empty /usr/share/fonts/pc && exec \"$0\" \"$@\"";
  for (const std::string width : {"9", "8"}) {
    SCOPED_TRACE(width);
    std::vector<std::string> arguments = {"-m", "sh", "-c", hide, GQ_BINARY, "export", "P.GQL", "alone.png"};
    // The reference picture names the console font outright; both runs must give the same pixels.
    std::vector<std::string> console = {"export", "P.GQL", "console.png", "--font", "/usr/share/consolefonts/default8x16.psf.gz"};
    if (width == "8") arguments.push_back("--8px"), console.push_back("--8px");
    const Result r = runBinary(unshare, arguments, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, std::string("gql: the VGA font /usr/share/fonts/pc/Px_IBM_VGA") + width +
                         ".ttf is missing (Debian package fonts-pc): drawn in "
                         "/usr/share/consolefonts/default8x16.psf.gz\n");
    ASSERT_EQ(runGql(console, dir.path()).status, 0);
    const Rgb alone = readPng((dir.path() / "alone.png").string());
    EXPECT_EQ(alone.width, width == "8" ? 640 : 720);
    EXPECT_EQ(alone.pixels, readPng((dir.path() / "console.png").string()).pixels);
  }
}

// T9.GQL is in the folder but holds no page, so the sheet counts two. Its width lies between 1440
// and 2160, which means two pages side by side with some room around them.
TEST(GqlExport, AStoryAsAContactSheet) {
  TempDir dir;
  dir.write("TWO.\xFF", "T\r\n.GQL\r\n");
  dir.write("T.GQL", page());
  dir.write("T1.GQL", page());
  dir.write("T9.GQL", "not a page");
  const Result r = runGql({"export", "TWO", "--sheet", "sheet.png"}, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "sheet.png: 2 pages\n");
  const Rgb sheet = readPng((dir.path() / "sheet.png").string());
  EXPECT_GT(sheet.width, 2 * 720);
  EXPECT_LT(sheet.width, 3 * 720);
  EXPECT_GT(sheet.height, 400);
}

// A page reaches export as it reaches show: by the viewer's own path, with
// one wording for each fault.
TEST(GqlExport, APageTheViewerCannotShowFailsAsShowFails) {
  TempDir dir;
  dir.write("SHORT.GQL", screenImage(std::vector<std::uint8_t>(10, 0), 4000));
  dir.write("MARK.GQL", screenImage(std::vector<std::uint8_t>(4000, 0x41), 4000, 0x00));
  dir.write("LONGNAME9.GQL", page());
  dir.mkdir("DIR.GQL");
  // The names cover a file that is absent, damaged contents, a name over 8 characters, a folder
  // and a name without an extension.
  for (const std::string name : {"NONE.GQL", "SHORT.GQL", "MARK.GQL", "LONGNAME9.GQL", "DIR.GQL", "NODOT"}) {
    SCOPED_TRACE(name);
    // A picture left by an earlier name would make the check for x.png below meaningless.
    std::filesystem::remove(dir.path() / "x.png");
    const Result exported = runGql({"export", name, "x.png"}, dir.path());
    const Result shown = runGql({"show", name}, dir.path());
    // The wording is not spelled out here: export has to agree with show, whatever show says.
    EXPECT_EQ(exported.err, shown.err);
    EXPECT_EQ(exported.status, shown.status);
    // The picture exists exactly when the export reported success, so a failure leaves no file
    // behind.
    EXPECT_EQ(std::filesystem::exists(dir.path() / "x.png"), exported.status == 0);
  }
}

TEST(GqlExport, FailuresNameTheFile) {
  TempDir dir;
  dir.write("SHORT.GQL", screenImage(std::vector<std::uint8_t>(10, 0), 4000));
  dir.write("P.GQL", page());
  // One MiB above the limit of 16 that the message names.
  dir.write("HUGE.ANS", std::string(17 * 1024 * 1024, 'x'));
  ASSERT_EQ(mkfifo((dir.path() / "FIFO.GQL").c_str(), 0600), 0);  // never opened: nobody writes to it
  // Reading /dev/zero would never reach an end, so the link must be turned away before its
  // contents are read.
  std::filesystem::create_symlink("/dev/zero", dir.path() / "ZERO.GQL");
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string err;
  };
  // Status 1 is for a file or story that fails, 2 for a wrong command line. A.GQL is not created,
  // so its cases also show that options are judged before the page is looked for.
  const Case cases[] = {
      {{"export", "NONE.GQL", "x.png"}, 1, "gql: NONE.GQL: "},
      {{"export", "SHORT.GQL", "x.png"}, 1, "gql: SHORT.GQL: "},
      {{"export", "NOSTORY", "--sheet", "x.png"}, 1, "gql: "},
      {{"export", "A.GQL"}, 2, "gql export: "},
      {{"export", "A.GQL", "x.png", "--scale", "0"}, 2, "gql export: --scale takes 1 to 16"},
      {{"export", "A.GQL", "x.png", "--font-size", "14"}, 2, "gql export: --font-size is the size of a --font"},
      {{"export", "A.GQL", "x.png", "--font", "F.TTF", "--font-size", "7"}, 2, "gql export: --font-size takes 8 to 32"},
      {{"export", "P.GQL", "x.png", "--font", "/usr/share/fonts/pc/Px_IBM_MDA.ttf"}, 1,
       "gql: P.GQL: /usr/share/fonts/pc/Px_IBM_MDA.ttf is not a PSF font; a TrueType or OpenType font needs its "
       "height in pixels"},
      {{"export", "A", "B", "--sheet", "x.png"}, 2, "gql export: "},
      // What is no file the viewer never opens: no such page to it.
      {{"export", "FIFO.GQL", "x.png"}, 1, "gql: FIFO.GQL: the viewer cannot show it: no such page (error 53"},
      {{"export", "ZERO.GQL", "x.png"}, 1, "gql: ZERO.GQL: the viewer cannot show it: no such page (error 53"},
      {{"make", "ZERO.GQL", "Z.GQL"}, 1, "gql: ZERO.GQL: cannot read it: it is not a regular file"},
      {{"make", "HUGE.ANS", "Z.GQL"}, 1, "gql: HUGE.ANS: cannot read it: larger than 16 MiB"},
  };
  for (const Case& c : cases) {
    // Every case needs at least two arguments for this label.
    SCOPED_TRACE(c.arguments[1]);
    const Result r = runGql(c.arguments, dir.path());
    EXPECT_EQ(r.status, c.status);
    // rfind with position 0 matches at the start alone, so err may be just the beginning of the
    // message.
    EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

}  // namespace
}  // namespace gq::test
