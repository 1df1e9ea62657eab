/*
 * Runs the gql site command on stories in temporary folders and checks the files it writes. Most
 * tests use the Site fixture: they change the adventure it lays out, call site() and only then
 * read the result through page(), which looks in the folder named site. keys() boils a page down
 * to its key links so that one string comparison shows both missing and surplus links, and tree()
 * does the same for whole folders. Two tests at the start check siteName and screenText directly,
 * which give file names and the text of a screen.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>

#include "gql/ScreenText.h"
#include "gql/SiteNames.h"
#include "support/ScreenData.h"
#include "support/TempDir.h"
#include "tools/RunGql.h"
#include "tools/StoryFixtures.h"

namespace gq::test {
namespace {

namespace fs = std::filesystem;

// Every file of a folder by its path inside it, with its bytes.
std::map<std::string, std::string> tree(const fs::path& root) {
  // Sorted by path, so two folders compare equal whatever order the iterator visits them in. Empty
  // folders leave no trace, and linked folders are not entered, which is the iterator's default.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file()) files[fs::relative(entry.path(), root).string()] = fileBytes(entry.path());
  return files;
}

// The keys a page has links for, and where each leads: "1>a1.html 2>a2.html ...".
std::string keys(const std::string& html) {
  // Matches links whose data-key directly follows the href, so the data-story links of the menu
  // are passed over. The re delimiter is needed because the pattern itself holds a parenthesis
  // followed by a quote.
  static const std::regex link(R"re(<a href="([^"]*)" data-key="([^"]*)")re");
  std::string found;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), link); it != std::sregex_iterator(); ++it)
    found += (found.empty() ? "" : " ") + (*it)[2].str() + ">" + (*it)[1].str();
  return found;
}

std::string textPage(const std::string& line, std::uint8_t attr = 0x1F) {
  ScreenData screen(' ', attr);
  screen.text(3, 5, line, attr);
  return screenImage(screen.bytes);
}

// Letters become lower case, so LANTERN and lantern share a file, and other bytes become _ and two
// hex digits. The underscore is escaped as well, A_B giving a_5fb, so that it cannot be taken for
// the start of an escape. The empty name gets a bare _.
TEST(SiteNames, SafeForAnyHostAndOneForNamesTheViewerTakesAsOne) {
  const struct {
    std::string name, file;
  } cases[] = {
      {"LANTERN", "lantern"}, {"lantern", "lantern"}, {"L23", "l23"},          {"A_B", "a_5fb"},
      {"\xFF", "_ff"},        {"\x80" "X", "_80x"},   {"A.B/C", "a_2eb_2fc"}, {"", "_"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(gql::siteName(c.name), c.file);
  }
}

TEST(ScreenText, TheCellsAsUnicodeWithoutTheDrawing) {
  ScreenData screen(' ', 0x07);
  screen.text(2, 3, "The \x01 lamp", 0x0E);
  screen.put(2, 20, 0xDB, 0x0E);          // a block: drawing, no text
  screen.text(4, 1, "\xB0\xB1\xB2 sea \xC4\xC4", 0x1F);
  screen.text(5, 10, "hidden", 0x11);     // blue on blue: never seen
  screen.text(6, 1, "seen blinking", 0x9E);
  screen.text(7, 1, "/ \xF9  / \xFA  *", 0x09);  // rain: no word in it
  screen.text(8, 1, "\xF9 / 1  Go on \xF9", 0x0F);
  gql::ScreenCells cells{};
  std::copy(screen.bytes.begin(), screen.bytes.end(), cells.begin());
  // Each row gives one line, even when nothing of it is left: row 1 is blank, row 5 hidden, and
  // row 7 has neither letter nor digit. Row 8 has words, so its F9h dots stay. Leading and
  // trailing blanks go, as do the blank rows after the last text.
  EXPECT_EQ(gql::screenText(cells), "\nThe \u263A lamp\n\nsea\n\nseen blinking\n\n\u2219 / 1  Go on \u2219");
}

// Every test gets its own object, and so a fresh folder with the adventure in it. site() runs
// inside that folder, which is why the story argument is a plain dot.
class Site : public ::testing::Test {
 protected:
  void SetUp() override { writeFaultyAdventure(dir); }

  Result site(const std::vector<std::string>& extra = {}, const std::string& out = "site") {
    std::vector<std::string> arguments{"site", ".", out};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return runGql(arguments, dir.path());
  }
  std::string page(const std::string& path) { return fileBytes(dir.path() / "site" / path); }

  TempDir dir;
};

TEST_F(Site, EveryKeyThatLeadsToAPageIsALinkAndNoOtherIs) {
  const Result r = site();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "site: 1 story, 12 pages\n");
  // 1, 2 and 5 lead to pages (the viewer shows one of a wrong marker); 3 to
  // a page cut short and 6 to a folder, which it cannot show; 4 to nothing.
  EXPECT_EQ(keys(page("adv/a.html")), "1>a1.html 2>a2.html 5>a5.html any>a1.html %>../menu.html q>../menu.html");
  // No key leads on from here, so there is no link for any key either; where there is one, as on
  // a.html, it goes to the same page as the first key.
  EXPECT_EQ(keys(page("adv/a2.html")), "%>a.html q>../menu.html");  // a dead end
  EXPECT_EQ(keys(page("adv/a11.html")), "1>a111.html any>a111.html %>a1.html q>../menu.html");
  // Eight characters: the ninth key makes a name the viewer refuses.
  EXPECT_EQ(keys(page("adv/a1111111.html")), "%>a111111.html q>../menu.html");
  EXPECT_EQ(keys(page("index.html")), "all>menu.html");
  for (const std::string never : {"adv/a3.html", "adv/a4.html", "adv/a6.html", "adv/a42.html",
                                  "adv/a20.html", "adv/a11111111.html"}) {
    SCOPED_TRACE(never);
    EXPECT_FALSE(fs::exists(dir.path() / "site" / never));
  }
  const std::string menu = page("menu.html");
  EXPECT_NE(menu.find(R"(<a href="adv/a.html" data-story="ADV">ADV</a>)"), std::string::npos) << menu;
  EXPECT_NE(page("adv/a1.html").find("<title>ADV, page A1 \u2014 Glimmerquill</title>"), std::string::npos);
}

TEST_F(Site, APictureIsWhatGqlExportDrawsAndBlinkingOnesAnimate) {
  // The 80h bit of 9Eh makes the page blink, and so its picture becomes a GIF. It must be written
  // before site() runs.
  dir.write("A2.GQL", textPage("Press any key", 0x9E));
  ASSERT_EQ(site().status, 0);
  ASSERT_EQ(runGql({"export", "A1.GQL", "a1.png"}, dir.path()).status, 0);
  ASSERT_EQ(runGql({"export", "A2.GQL", "a2.gif"}, dir.path()).status, 0);
  EXPECT_EQ(page("adv/a1.png"), fileBytes(dir.path() / "a1.png"));
  EXPECT_EQ(page("adv/a2.gif"), fileBytes(dir.path() / "a2.gif"));
  EXPECT_FALSE(fs::exists(dir.path() / "site/adv/a2.png"));
  // For a reader who asks for no motion, one phase.
  ASSERT_EQ(runGql({"export", "A2.GQL", "a2.png"}, dir.path()).status, 0);
  EXPECT_EQ(page("adv/a2-still.png"), fileBytes(dir.path() / "a2.png"));
  // The x delimiter is needed because the text holds a parenthesis followed by a quote, which
  // would end a plain raw string.
  EXPECT_NE(page("adv/a2.html").find(R"x(<picture><source srcset="a2-still.png" media="(prefers-reduced-motion: reduce)"><img src="a2.gif")x"),
            std::string::npos);
  EXPECT_NE(page("adv/a.html").find(R"(<link rel="prefetch" href="a2.gif">)"), std::string::npos);
}

// The HTML of a page without its text alternative, which is as long as the
// picture's text.
std::size_t withoutText(const std::string& html) {
  // alt + 6 is the first character of the text, and the next double quote is taken as its end, so
  // quotes inside the text must be escaped in the HTML.
  const std::size_t alt = html.find(" alt=\""), end = html.find('"', alt + 6);
  return html.size() - (end - alt);
}

TEST_F(Site, TheSameFolderGivesTheSameBytesAndSmallPages) {
  ASSERT_EQ(site().status, 0);
  ASSERT_EQ(site({}, "again").status, 0);
  const auto first = tree(dir.path() / "site"), second = tree(dir.path() / "again");
  EXPECT_EQ(first, second);
  for (const auto& [path, bytes] : first) {
    SCOPED_TRACE(path);
    // The hyphen is not among the allowed characters, so the list file is excepted by name.
    if (path != ".gql-site") {
      EXPECT_EQ(path.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_./"), std::string::npos);
    }
    if (path.ends_with(".html")) {
      EXPECT_LT(withoutText(bytes), 1280u);
    }
  }
}

TEST(SiteOfTheDemo, EveryPageWellUnderTwoKilobytes) {
  TempDir out;
  const Result r = runGql({"site", GQ_DEMO_DIR, (out.path() / "site").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  std::size_t pages = 0;
  for (const auto& [path, bytes] : tree(out.path() / "site")) {
    if (!path.ends_with(".html")) continue;
    SCOPED_TRACE(path);
    ++pages;
    EXPECT_LT(bytes.size(), 2048u);
  }
  // Without this, a run that wrote no pages would pass the loop unchecked.
  EXPECT_GT(pages, 10u);
}

TEST_F(Site, WritingAgainReplacesTheOldSiteAndNothingElse) {
  ASSERT_EQ(site().status, 0);
  fs::remove(dir.path() / "A2.GQL");
  // The old site's files are known from the list in .gql-site. This one is not on it and has to
  // outlive the second run, while the files of the removed A2 have to go.
  dir.write("site/notes.txt", "mine");
  const Result again = site();
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_FALSE(fs::exists(dir.path() / "site/adv/a2.html"));  // the page is gone from the story
  EXPECT_FALSE(fs::exists(dir.path() / "site/adv/a2.png"));
  EXPECT_EQ(fileBytes(dir.path() / "site/notes.txt"), "mine");
  EXPECT_EQ(keys(page("adv/a.html")), "1>a1.html 5>a5.html any>a1.html %>../menu.html q>../menu.html");

  dir.write("other/keep.txt", "keep");
  const Result refused = site({}, "other");
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("is not empty and holds no site written by gql"), std::string::npos) << refused.err;
  EXPECT_EQ(tree(dir.path() / "other").size(), 1u);
}

TEST_F(Site, NothingIsWrittenOrRemovedThroughALink) {
  TempDir elsewhere;
  elsewhere.write("notes.html", "precious");
  elsewhere.write("photo.png", "mine");
  const struct {
    std::string name;
    std::function<void(const fs::path&)> plant;
    int status;
  } cases[] = {
      {"a story's folder is a link", [&](const fs::path& out) {
         fs::create_directories(out);
         // An empty list makes the folder pass for an old site; without it the run would be
         // refused for a folder that is not empty, and the link would not be tested. dir.write
         // takes a path inside dir, hence the relative form.
         dir.write((out / ".gql-site").lexically_relative(dir.path()).string(), "");
         fs::create_directory_symlink(elsewhere.path(), out / "adv");
       }, 1},
      {"the old site's list leads through a link", [&](const fs::path& out) {
         fs::create_directories(out);
         // Two entries lead through the link x and one out of the folder. The run still succeeds,
         // but must leave those files alone.
         dir.write((out / ".gql-site").lexically_relative(dir.path()).string(), "x/notes.html\nx/photo.png\n../x.html\n");
         fs::create_directory_symlink(elsewhere.path(), out / "x");
       }, 0},
      {"the list itself is a link", [&](const fs::path& out) {
         fs::create_directories(out);
         fs::create_symlink(elsewhere.path() / "notes.html", out / ".gql-site");
       }, 1},
      {"a file of the site is a link", [&](const fs::path& out) {
         fs::create_directories(out);
         dir.write((out / ".gql-site").lexically_relative(dir.path()).string(), "");
         fs::create_symlink(elsewhere.path() / "photo.png", out / "site.css");
       }, 0},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path out = dir.path() / ("out" + std::to_string(n++));
    c.plant(out);
    const Result r = runGql({"site", ".", out.string()}, dir.path());
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(tree(elsewhere.path()), (std::map<std::string, std::string>{{"notes.html", "precious"}, {"photo.png", "mine"}}));
  }
}

TEST_F(Site, PercentDropsTheKeysLastCharacterAsTheViewerDoes) {
  // The page named by the suffix alone is where % leads from the first page,
  // and the pages its keys lead to can be read from there.
  dir.write("B.GQL", textPage("the page of the suffix alone"));
  dir.write("1B.GQL", textPage("reached from it"));
  // The first line is the starting key and the second the suffix, so the first page is DB.GQL.
  // Dropping the D leaves B.GQL, whose empty key gives the file _.html, and key 1 from there
  // reaches 1B.GQL.
  dir.write("DOUBLE.\xFF", "D\r\nB.GQL\r\n");
  dir.write("DB.GQL", textPage("the first page"));
  dir.write("NOLETTER.\xFF", "\r\nB.GQL\r\n");  // every key starts empty
  ASSERT_EQ(site().status, 0);
  EXPECT_EQ(keys(page("double/d.html")), "%>_.html q>../menu.html");
  EXPECT_EQ(keys(page("double/_.html")), "1>1.html any>1.html %>../menu.html q>../menu.html");
  EXPECT_EQ(keys(page("double/1.html")), "%>_.html q>../menu.html");
  EXPECT_EQ(keys(page("noletter/1.html")), "%>_.html q>../menu.html");
  EXPECT_NE(page("menu.html").find(R"(<a href="noletter/_.html" data-story="NOLETTER">)"), std::string::npos);
}

TEST_F(Site, OneStoryAloneStartsAgainOnQ) {
  const Result r = runGql({"site", "ADV", "one"}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::exists(dir.path() / "one/menu.html"));
  EXPECT_NE(fileBytes(dir.path() / "one/index.html").find("url=adv/a.html"), std::string::npos);
  // With no menu to go back to, both % and q on the first page lead to that page itself.
  EXPECT_EQ(keys(fileBytes(dir.path() / "one/adv/a.html")), "1>a1.html 2>a2.html 5>a5.html any>a1.html %>a.html q>a.html");
}

TEST_F(Site, StoriesTheViewerCannotStartAreLeftOutWithTheReason) {
  dir.write("BROKEN.\xFF", "B\r\n");          // one field only
  dir.write("EMPTY.\xFF", "E\r\n.GQL\r\n");   // no first page
  dir.write("\x80T.\xFF", "\x80\r\n.GQL\r\n");  // a name beyond ASCII
  dir.write("\x80.GQL", textPage("\x80\x81"));
  const Result r = site();
  // A story left out is no failure: the run ends with 0, gives the reason on err and publishes the
  // rest.
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("BROKEN: left out: the viewer refuses its descriptor (error 62"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("EMPTY: left out: its first page cannot be shown"), std::string::npos) << r.err;
  const std::string menu = page("menu.html");
  EXPECT_EQ(menu.find("data-story=\"BROKEN\""), std::string::npos);
  EXPECT_EQ(menu.find("data-story=\"EMPTY\""), std::string::npos);
  EXPECT_NE(menu.find(R"(<a href="_80t/_80.html" data-story="ÇT">ÇT</a>)"), std::string::npos) << menu;
  // Bytes 80h and 81h are Ç and ü in code page 437. textPage writes on row 3, so two empty lines
  // come before them.
  EXPECT_NE(page("_80t/_80.html").find("\n\nÇü\">"), std::string::npos);
}

TEST_F(Site, WhatCannotBePublishedSaysWhy) {
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string said;
  } cases[] = {
      {{"site", ".", "s", "--scale", "17"}, 2, "--scale takes 1 to 16"},
      {{"site", ".", "s", "--title", " "}, 2, "--title wants a text"},
      {{"site", "."}, 2, "wants a folder or a story"},
      {{"site", "NOSUCH", "s"}, 1, "the viewer refuses its descriptor (error 53"},
      {{"site", "INTRO.GQL", "s"}, 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments[1]);
    const Result r = runGql(c.arguments, dir.path());
    // 2 stands for a command line that is wrong, 1 for a run that fails. The empty text of the
    // last row is found in any output, so that row checks the status alone.
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
  }
  fs::remove(dir.path() / "INTRO.GQL");
  const Result noIntro = site();
  EXPECT_EQ(noIntro.status, 1);
  EXPECT_NE(noIntro.err.find("the viewer cannot show INTRO.GQL"), std::string::npos) << noIntro.err;
}

}  // namespace
}  // namespace gq::test
