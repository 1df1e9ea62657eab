/*
 * Types kitty protocol key events at the program through an emulated terminal and checks what
 * appears on the screen, how often it beeps and how it exits. A temporary story folder supplies
 * the pages, and small helpers bring a session to the prompt or to the first page before a test
 * sends its keys. The key lists are shared, so the same key can be checked at the prompt, where it
 * may be refused or ignored, and on a page, where it must arrive. Tests that run many keys through
 * one session depend on order: they put the line or the page back before the next key.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/KeyboardChecks.h"
#include "e2e/PtySession.h"
#include "e2e/Screens.h"
#include "support/ScreenData.h"
#include "support/TempDir.h"

// The keyboard on a terminal that speaks the kitty keyboard protocol: the
// emulated terminal answers the start-up question and the tests type the
// protocol's key events.
namespace gq::test {
namespace {

const std::string kPush = "\033[>5u", kPop = "\033[<u";
// The walk test leaves the story at this depth because the folder holds no page below it. Keeping
// it to one digit also means that no "DEPTH n" label is the beginning of another.
constexpr int kLastDepth = 7;  // a page key of eight characters

// In the bodies passed here, a number after the semicolon is one plus the modifier bits (Shift 1,
// Alt 2, Ctrl 4). So "99;5u" is Ctrl+C, "97;3u" is Alt+A and "9;2u" is Shift+Tab.
std::string csi(const std::string& body) { return "\033[" + body; }
// The Esc key as a complete event. A bare escape byte could also be the start of a longer
// sequence; this form ends at its "u".
const std::string kEsc = csi("27u");

// An intro and two stories of the same pages, WALK and QK: the page of depth
// n is P and n ones, the key 2 on the first page leads to TWO.
struct Folder {
  Folder() {
    dir.write("INTRO.GQL", screenImage(ScreenData(' ', 0x07).bytes));
    dir.write("WALK.\xFF", "P\r\n.GQL\r\n");
    dir.write("QK.\xFF", "P\r\n.GQL\r\n");
    // The bound is inclusive: depth 0 adds no ones and gives P.GQL, depth 2 gives P11.GQL, and
    // depth 7 gives P1111111.GQL.
    for (int depth = 0; depth <= kLastDepth; ++depth) {
      ScreenData page('.', 0x07);
      page.text(1, 1, "DEPTH " + std::to_string(depth), 0x0F);
      dir.write("P" + std::string(static_cast<std::size_t>(depth), '1') + ".GQL", screenImage(page.bytes));
    }
    // This page is reached only when 2 is the first key on the first page, so seeing it proves
    // that nothing before the 2 was taken as a key.
    ScreenData two('.', 0x07);
    two.text(1, 1, "TWO", 0x0F);
    dir.write("P2.GQL", screenImage(two.bytes));
  }
  // The tests declare the Folder ahead of the session, so the session is destroyed first and its
  // directory outlives it.
  TempDir dir;
};

PtyOptions kitty() {
  PtyOptions options;
  options.answers = Answers::Kitty;
  return options;
}

// The prompt is 20 characters long and starts in column 30, so the answer's first cell is column
// 50, the column the tests read. The x is the key that leaves the intro.
bool atPrompt(PtySession& s) {
  if (!captionShown(s)) return false;
  s.send("x");
  const bool shown = s.waitForText(6, 30, "Enter Story to Run? ");
  s.settle();
  return shown;
}

bool onFirstPage(PtySession& s) {
  if (!atPrompt(s)) return false;
  s.send("walk\r");
  return s.waitForText(1, 1, "DEPTH 0");
}


// Compares whole code points. The text helpers work on plain strings, where a glyph such as ☺
// reads as "?", too coarse for the cases that type control characters.
std::u32string glyphs(const PtySession& s, int row, int column, int length) {
  std::u32string out;
  for (int i = 0; i < length; ++i) out += s.cell(row, column + i).glyph;
  return out;
}


TEST(KittyKeyboard, SwitchedOnOnTheProgramsScreenAndOffBeforeLeavingIt) {
  Folder f;
  PtySession s(f.dir.path(), kitty());
  ASSERT_TRUE(atPrompt(s));
  EXPECT_EQ(sequences(s), std::vector{kPush});
  s.send("q\r");
  EXPECT_EQ(s.waitExit(), 0);
  EXPECT_EQ(sequences(s), (std::vector{kPush, kPop}));
  EXPECT_FALSE(s.altScreen());
  // The protocol keeps separate keyboard modes for the main and alternate screens, so a pop sent
  // after leaving would act on the wrong one. A missing pop gives npos, the largest value, and
  // fails here as well.
  EXPECT_LT(s.output().rfind(kPop), s.output().rfind("\033[?1049l"));
}

// Typed at once, Esc and a letter are two keys: Esc erases the answer.
TEST(KittyKeyboard, EscThenALetterTypedAtOnceAreTwoKeys) {
  Folder f;
  PtySession s(f.dir.path(), kitty());
  ASSERT_TRUE(atPrompt(s));
  const std::size_t before = s.output().size();
  // Everything goes out in one write, so no pause separates Esc from the Q; with a bare escape
  // byte the pair would read as Alt+Q. The blanks expected after "Qk" show that abc was erased and
  // not just typed over.
  s.send("abc" + kEsc + "Qk");
  EXPECT_TRUE(s.waitForText(6, 50, "Qk   ")) << s.text(6, 50, 5);
  s.send("\r");
  EXPECT_TRUE(s.waitForText(1, 1, "DEPTH 0"));  // the story QK
  EXPECT_EQ(beeps(s, before), 0u);
}

TEST(KittyKeyboard, CtrlPauseAndCtrlCAtThePromptAreBreak) {
  for (const std::string& key : {csi("57362;5u"), csi("99;5u")}) {
    SCOPED_TRACE(key.substr(1));
    Folder f;
    PtySession s(f.dir.path(), kitty());
    ASSERT_TRUE(atPrompt(s));
    s.send("abc");
    ASSERT_TRUE(s.waitForText(6, 50, "abc"));
    s.send(key);
    ASSERT_TRUE(s.waitForText(6, 30, "Enter Story to Run? abc*Break*"));
    ASSERT_TRUE(s.waitForText(7, 1, "Hit any key to return to system"));
    EXPECT_FALSE(s.waitExit(std::chrono::milliseconds(400)).has_value());  // it waits for a key
    s.send(csi("32u"));
    EXPECT_EQ(s.waitExit(), 0);
    EXPECT_EQ(sequences(s), (std::vector{kPush, kPop}));
  }
}

// Each editing key of the line editor, typed as the protocol's events, from
// an empty line.
TEST(KittyKeyboard, TheLineEditorsKeys) {
  // The length of the expected text decides how many cells are compared. A trailing blank
  // therefore checks erasure: "bc " after Del on "abc" fails if the old third cell keeps its c.
  struct Case {
    const char* name;
    std::string keys;
    std::u32string shown;  // from the answer's first cell
  };
  const std::string left = csi("D"), home = csi("H");
  // Typing replaces the character under the cursor unless Ins is on: Left after "abc" puts the
  // cursor on c, and X gives "abX". Tab moves to the answer's ninth cell, hence six blanks between
  // "ab" and X. The euro sign's literal is split before "b" because b is a hex digit and would be
  // read as part of the escape.
  const Case cases[] = {
      {"text in UTF-8", "ab\xC3\xA9", U"abé"},
      {"a character code page 437 has not is dropped", "a\xE2\x82\xAC" "b", U"ab"},
      {"Left", "abc" + left + "X", U"abX"},
      {"Right at the end types a blank", "ab" + csi("C") + "X", U"ab X"},
      {"Home", "abc" + home + "X", U"Xbc"},
      {"the keypad's Home", "abc" + csi("57423u") + "X", U"Xbc"},
      {"End", "abc" + home + csi("F") + "X", U"abcX"},
      {"Shift+Left", "abc" + csi("1;2D") + "X", U"abX"},
      {"Ctrl+Left", "ab cd" + csi("1;5D") + "X", U"ab Xd"},
      {"Ctrl+Right", "ab cd" + home + csi("1;5C") + "X", U"ab Xd"},
      {"Del", "abc" + home + csi("3~"), U"bc "},
      {"the keypad's Del", "abc" + home + csi("57426u"), U"bc "},
      {"Ins", "ac" + left + csi("2~") + "b", U"abc"},
      {"Backspace", "abc\x7f", U"ab "},
      {"Backspace as an event", "abc" + csi("127u"), U"ab "},
      {"Tab", "ab\tX", U"ab      X"},
      {"Tab as an event", "ab" + csi("9u") + "X", U"ab      X"},
      {"the keypad's digits", csi("57400u") + csi("57401u"), U"12"},
      {"Esc", "abc" + kEsc + "X", U"X  "},
      {"Ctrl+A is a character", "a" + csi("97;5u") + "b", U"a☺b"},
      {"Ctrl+Z is a character", "a" + csi("122;5u") + "b", U"a→b"},
      {"Ctrl+Backspace is the character 127", "a" + csi("127;5u"), U"a⌂"},
      {"Ctrl+Space is a blank", "a" + csi("32;5u") + "b", U"a b"},
      {"Ctrl+B", "ab cd" + csi("98;5u") + "X", U"ab Xd"},
      {"Ctrl+E", "ab cd" + csi("1;5D") + csi("101;5u"), U"ab   "},
      {"Ctrl+End", "ab cd" + csi("1;5D") + csi("1;5F"), U"ab   "},
      {"Ctrl+F", "ab cd" + home + csi("102;5u") + "X", U"ab Xd"},
      {"Ctrl+H", "abc" + csi("104;5u"), U"ab "},
      {"Ctrl+I", "ab" + csi("105;5u") + "X", U"ab      X"},
      {"Ctrl+J does nothing", "ab" + csi("106;5u") + "c", U"abc"},
      {"Ctrl+Enter does nothing", "ab" + csi("13;5u") + "c", U"abc"},
      {"Ctrl+K", "abc" + csi("107;5u") + "X", U"Xbc"},
      {"Ctrl+N", "abc" + home + csi("110;5u") + "X", U"abcX"},
      {"Ctrl+R", "ac" + left + csi("114;5u") + "b", U"abc"},
      {"Ctrl+U", "abc" + csi("117;5u") + "X", U"X  "},
      {"Ctrl+[", "abc" + csi("91;5u") + "X", U"X  "},
      {"Ctrl+\\", "abc" + home + csi("92;5u") + "X", U"aXc"},
      {"Ctrl+]", "abc" + csi("93;5u") + "X", U"abX"},
  };
  Folder f;
  PtySession s(f.dir.path(), kitty());
  ASSERT_TRUE(atPrompt(s));
  const std::size_t before = s.output().size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int length = static_cast<int>(c.shown.size());
    s.send(c.keys);
    EXPECT_TRUE(s.waitFor([&] { return glyphs(s, 6, 50, length) == c.shown; })) << s.text(6, 50, length);
    // All cases share one session, so Esc must empty the line and end insert mode. Waiting for the
    // blanks keeps the next case from matching leftover text.
    s.send(kEsc);
    ASSERT_TRUE(s.waitForText(6, 50, std::string(static_cast<std::size_t>(length), ' ')));
  }
  EXPECT_EQ(beeps(s, before), 0u);
  s.send(csi("116;5u"));  // Ctrl+T shows the key line
  EXPECT_TRUE(s.waitForText(25, 1, "1       2       3"));
  s.send(csi("116;5u"));
  EXPECT_TRUE(s.waitForText(25, 1, "                 "));
  EXPECT_EQ(s.cursorShape(), 2);  // the underline: Ins and Ctrl+R switched back by Esc
}

TEST(KittyKeyboard, EveryFormOfEnterFinishesTheLine) {
  // The forms are a plain carriage return, Enter as an event, the keypad's Enter and Ctrl+M. For
  // the one-byte form, substr(1) in the trace is a valid empty string.
  for (const std::string& enter : {std::string("\r"), csi("13u"), csi("57414u"), csi("109;5u")}) {
    SCOPED_TRACE(enter.substr(1));
    Folder f;
    PtySession s(f.dir.path(), kitty());
    ASSERT_TRUE(atPrompt(s));
    s.send("q" + enter);
    EXPECT_EQ(s.waitExit(), 0);
  }
}

// The extended keys of the table: Alt with F1..F12, F1..F12 with Shift, Ctrl and Alt.
std::vector<std::string> modifiedFunctionKeys() {
  // The % marks where the modifier goes. F3 uses the "13;%~" form, since an ending in R would look
  // like a cursor position report.
  const std::string shapes[] = {"1;%P", "1;%Q", "13;%~", "1;%S", "15;%~", "17;%~",
                                "18;%~", "19;%~", "20;%~", "21;%~", "23;%~", "24;%~"};
  std::vector<std::string> out;
  // The inner loop copies each shape before replacing its %, so the placeholder is still there for
  // the next modifier. Twelve shapes and three modifiers give 36 keys.
  for (const char* modifier : {"2", "5", "3"})
    for (std::string shape : shapes) out.push_back(csi(shape.replace(shape.find('%'), 1, modifier)));
  return out;
}

std::vector<std::string> altLetters() {
  std::vector<std::string> out;
  // A letter is sent as its lower-case code, so the list runs from "97;3u" to "122;3u".
  for (int letter = 'a'; letter <= 'z'; ++letter) out.push_back(csi(std::to_string(letter) + ";3u"));
  return out;
}

const std::vector<std::string> kFunctionKeys = {csi("P"),   csi("Q"),   csi("13~"), csi("S"),
                                                csi("15~"), csi("17~"), csi("18~"), csi("19~"),
                                                csi("20~"), csi("21~"), csi("23~"), csi("24~")};
// Ignored at the prompt without a sound.
const std::vector<std::string> kSilentKeys = {
    csi("5~"),     csi("6~"),     csi("5;5~"),   csi("57361;5u"), csi("57421u"), csi("57422u"),
    csi("49;3u"),  csi("50;3u"),  csi("51;3u"),  csi("52;3u"),    csi("53;3u"),  csi("54;3u"),
    csi("55;3u"),  csi("56;3u"),  csi("57;3u"),  csi("48;3u"),    csi("45;3u"),  csi("61;3u")};
// Refused at the prompt with a beep.
const std::vector<std::string> kRefusedKeys = {csi("A"),     csi("B"),     csi("57419u"), csi("57420u"),
                                               csi("1;5H"),  csi("6;5~"),  csi("103;5u"), csi("108;5u"),
                                               csi("54;6u"), csi("45;6u"), csi("50;5u"),  csi("9;2u")};

TEST(KittyKeyboard, RefusedKeysBeepAndIgnoredOnesDoNot) {
  Folder f;
  PtySession s(f.dir.path(), kitty());
  ASSERT_TRUE(atPrompt(s));
  s.send("ab");
  ASSERT_TRUE(s.waitForText(6, 50, "ab"));
  std::vector<std::string> refused = kRefusedKeys;
  for (const auto& more : {altLetters(), modifiedFunctionKeys()}) refused.insert(refused.end(), more.begin(), more.end());
  // Refused keys go one at a time, each waiting for its own beep. The wait accepts a higher count,
  // so a key that beeps twice is caught by the exact comparison at the end.
  std::size_t expected = beeps(s);
  for (const std::string& key : refused) {
    SCOPED_TRACE(key.substr(1));
    s.send(key);
    ++expected;
    EXPECT_TRUE(s.waitFor([&] { return beeps(s) >= expected; }));
  }
  const std::size_t before = s.output().size();
  for (const std::string& key : kFunctionKeys) s.send(key);
  for (const std::string& key : kSilentKeys) s.send(key);
  // The c is a marker: input is handled in order, so once it shows, the silent keys before it have
  // been dealt with and the beep count is final. "abc" also shows that none of them typed anything
  // or moved the cursor.
  s.send("c");
  EXPECT_TRUE(s.waitForText(6, 50, "abc  "));
  EXPECT_EQ(beeps(s, before), 0u);
  EXPECT_EQ(beeps(s), expected);
}

// On a page every key that arrives takes the first branch; the walk goes
// down one page a key, back to the first page by the menu.
TEST(KittyKeyboard, EveryExtendedKeyOfTheTableArrivesOnAPage) {
  std::vector<std::string> keys = {
      csi("H"),      csi("A"),      csi("5~"),     csi("D"),      csi("C"),      csi("F"),      csi("B"),
      csi("6~"),     csi("2~"),     csi("3~"),     csi("57423u"), csi("57419u"), csi("57421u"), csi("57417u"),
      csi("57418u"), csi("57424u"), csi("57420u"), csi("57422u"), csi("57425u"), csi("57426u"), csi("57361;5u"),
      csi("1;5D"),   csi("1;5C"),   csi("1;5F"),   csi("6;5~"),   csi("1;5H"),   csi("5;5~"),   csi("9;2u"),
      csi("50;5u"),  kEsc,          csi("13u"),    csi("9u"),     csi("127u"),   csi("97;5u"),  csi("57400u")};
  for (const auto& more : {kFunctionKeys, modifiedFunctionKeys(), altLetters(), kSilentKeys})
    keys.insert(keys.end(), more.begin(), more.end());
  Folder f;
  PtySession s(f.dir.path(), kitty());
  ASSERT_TRUE(onFirstPage(s));
  int depth = 0;
  for (const std::string& key : keys) {
    SCOPED_TRACE(key.substr(1));
    // Seven keys lead from depth 0 to depth 7; before the eighth, q returns to the prompt and the
    // story is started again. Since q leaves the page, it cannot itself be one of the tested keys.
    if (depth == kLastDepth) {
      s.send("q");
      ASSERT_TRUE(s.waitForText(6, 30, "Enter Story to Run? "));
      s.send("walk\r");
      ASSERT_TRUE(s.waitForText(1, 1, "DEPTH 0"));
      depth = 0;
    }
    s.send(key);
    ASSERT_TRUE(s.waitForText(1, 1, "DEPTH " + std::to_string(++depth)));
  }
}

// What the PC does not report never reaches the page: the 2 typed after it
// leads to TWO, not from the first branch to nowhere.
TEST(KittyKeyboard, KeysThePcDoesNotReportAreDropped) {
  // Besides keys, the list holds a release event ("97;3:3u", letting go of Alt+A) and a sequence
  // shaped like a cursor position report ("12;40R").
  const std::string dropped[] = {
      csi("57362;5u"), csi("57362u"), csi("57361u"), csi("57358u"), csi("57376u"),  csi("97;3:3u"),
      csi("1;5A"),     csi("97;9u"),  csi("97;7u"),  csi("1;3D"),   csi("57441;2u"), csi("12;40R"),
  };
  for (const std::string& key : dropped) {
    SCOPED_TRACE(key.substr(1));
    // A new folder and session for each sequence keep one that is wrongly taken as a key from
    // changing the page the next one starts on.
    Folder f;
    PtySession s(f.dir.path(), kitty());
    ASSERT_TRUE(onFirstPage(s));
    s.send(key + "2");
    EXPECT_TRUE(s.waitForText(1, 1, "TWO")) << s.text(1, 1, 7);
    s.send("q");
    ASSERT_TRUE(s.waitForText(6, 30, "Enter Story to Run? "));
    s.send("q\r");
    EXPECT_EQ(s.waitExit(), 0);
  }
}

}  // namespace
}  // namespace gq::test
