/*
 * Checks how numbered channels are opened, read field by field and closed, using small files in
 * the rig's folder and the keyboard and screen devices. After openChannel, readField delivers one
 * field per call and raises an error once the input is used up. That error leaves the channel
 * open; it goes away when closed by number, by an empty close list or by the program end. errorOf
 * turns a raised error into its number, with 0 for none.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/errors/ErrorNumbers.h"
#include "support/Errors.h"
#include "support/Rig.h"

namespace gq {
namespace {

using test::errorOf;
using test::Rig;

constexpr int kDefault = ChannelService::kDefaultRecordLength;

// Reads fields from a file until the channel raises; the fields and the error.
struct Fields {
  std::vector<std::string> values;
  // Stays 0 if ten reads pass without an error, which no case expects.
  int error = 0;
};

Fields readAll(const std::string& content) {
  Rig rig;
  rig.dir.write("D.TXT", content);
  rig.channels.openChannel("I", 1, "D.TXT", kDefault);
  Fields out;
  // The bound stops a reader that never reports the end. When readField raises, push_back is not
  // reached, so values holds complete fields only.
  for (int i = 0; i < 10 && out.error == 0; ++i) {
    out.error = errorOf([&] { out.values.push_back(rig.channels.readField(1).str()); });
  }
  EXPECT_TRUE(rig.channels.isOpen(1)) << "no error closes a channel";
  return out;
}

// Outside quotes a CR or a comma ends a field, while an LF is dropped, so "A\n.GQL\n" reads as
// A.GQL. Blanks go from both ends of a field, tabs only from the front. 1Ah counts as the end of
// the file, and a last field needs no line end.
TEST(ReadField, LineEndsCommasQuotesAndTheEnd) {
  struct Case {
    const char* name;
    std::string content;
    std::vector<std::string> fields;
    int error;  // after the fields
  };
  // In the case with a quoted comma, the comma and the last blank inside the quotes belong to the
  // field. The two blanks and the comma after the closing quote are then taken with it, so the
  // next read starts at "next" and no empty field comes between. The zero-byte content states its
  // length, 9, because a plain literal would stop at the first zero byte.
  const Case cases[] = {
      {"CR LF lines", "Adventure\r\n.GQL\r\n", {"Adventure", ".GQL"}, err::InputPastEnd},
      {"comma on the first line", "A,B\r\nC\r\n", {"A", "B", "C"}, err::InputPastEnd},
      {"LF alone runs lines together", "A\n.GQL\n", {"A.GQL"}, err::InputPastEnd},
      {"CR alone ends a field", "A\rB\r", {"A", "B"}, err::InputPastEnd},
      {"empty line", "\r\nX\r\n", {"", "X"}, err::InputPastEnd},
      {"empty line between", "A\r\n\r\nB\r\n", {"A", "", "B"}, err::InputPastEnd},
      {"blanks around a field dropped", "   lead and trail   \r\n", {"lead and trail"}, err::InputPastEnd},
      {"leading tab dropped, trailing kept", "\tX\t\r\n", {"X\t"}, err::InputPastEnd},
      {"quotes keep blanks and commas", "  \"a, b \"  ,next\r\n", {"a, b ", "next"}, err::InputPastEnd},
      {"quoted field takes one line end", "\"q\"   \r\nZ", {"q", "Z"}, err::InputPastEnd},
      {"character after the quote starts the next field", "\"q\"x\r\n", {"q", "x"}, err::InputPastEnd},
      {"line ends inside quotes kept", "\"a\r\nb\"\r\n", {"a\r\nb"}, err::InputPastEnd},
      {"unterminated quote runs to the end", "\"open", {"open"}, err::InputPastEnd},
      {"quote later in a field stays", "x \"y\" z\r\n", {"x \"y\" z"}, err::InputPastEnd},
      {"quote after a leading tab keeps what it encloses", "\t\"in\"out\r\n", {"in"}, err::InputPastEnd},
      {"1Ah ends the file", "AB\x1A,CD\r\n", {"AB"}, err::InputPastEnd},
      {"1Ah at the start of a field", "A\r\n\x1A" "B", {"A"}, err::InputPastEnd},
      {"zero bytes never collected", std::string("A\0B\r\n\0\0\r\n", 9), {"AB", ""}, err::InputPastEnd},
      {"last line without a line end", "one\r\nlast", {"one", "last"}, err::InputPastEnd},
      {"CR after LF neither kept nor an end", "A\n\rB\r\n", {"AB"}, err::InputPastEnd},
      {"empty file", "", {}, err::InputPastEnd},
      {"blanks only", "      ", {}, err::InputPastEnd},
      {"tab-only line is a field", "\t\r\n", {""}, err::InputPastEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Fields got = readAll(c.content);
    EXPECT_EQ(got.values, c.fields);
    EXPECT_EQ(got.error, c.error);
  }
}

// The longest field has 32766 characters; one more raises an error instead of returning a
// shortened field.
TEST(ReadField, LongFieldsUpToTheLimit) {
  struct Case {
    std::size_t length;
    int error;
  };
  const Case cases[] = {{255, 0}, {256, 0}, {32766, 0}, {32767, err::IllegalFunctionCall},
                        {100000, err::IllegalFunctionCall}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    Rig rig;
    rig.dir.write("D.TXT", std::string(c.length, 'x') + "\r\nnext\r\n");
    rig.channels.openChannel("I", 1, "D.TXT", kDefault);
    ByteString field;
    EXPECT_EQ(errorOf([&] { field = rig.channels.readField(1); }), c.error);
    if (c.error == 0) {
      EXPECT_EQ(field.size(), c.length);
      // Shows that the long field's line end was taken with it; otherwise an empty field would
      // come first.
      EXPECT_EQ(rig.channels.readField(1).str(), "next");
    }
  }
}

TEST(ReadField, HugeFilesOfZeroBytesOrBlanksEndByTheFieldRules) {
  Rig rig;
  // A sparse file: zero bytes that take no room on the disk; they are never collected.
  const std::filesystem::path zeros = rig.dir.write("Z.TXT", "");
  std::filesystem::resize_file(zeros, 200'000'000);
  rig.channels.openChannel("I", 1, "Z.TXT", kDefault);
  // The length limit counts collected characters, so 200 million zero bytes give one empty field
  // and not an error.
  EXPECT_EQ(rig.channels.readField(1).str(), "");
  EXPECT_EQ(errorOf([&] { rig.channels.readField(1); }), err::InputPastEnd);
  rig.dir.write("B.TXT", std::string(64'000'000, ' '));
  rig.channels.openChannel("I", 2, "B.TXT", kDefault);
  // Leading blanks are skipped without starting a field, so the file ends before one begins.
  EXPECT_EQ(errorOf([&] { rig.channels.readField(2); }), err::InputPastEnd);
}

TEST(ReadField, ChannelNumbersAndModes) {
  Rig rig;
  rig.dir.write("D.TXT", "x\r\n");
  EXPECT_EQ(errorOf([&] { rig.channels.readField(1); }), err::BadFileNameOrNumber);
  rig.channels.openChannel("I", 1, "D.TXT", kDefault);
  // With channel 1 open, an unused number in range fails just as one out of range does.
  for (int number : {0, 2, 256, -1}) {
    SCOPED_TRACE(number);
    EXPECT_EQ(errorOf([&] { rig.channels.readField(number); }), err::BadFileNameOrNumber);
  }
  rig.channels.openChannel("O", 2, "SCRN:", kDefault);
  // The channel exists, so this is not the bad-number error: an output channel answers as if its
  // input were used up.
  EXPECT_EQ(errorOf([&] { rig.channels.readField(2); }), err::InputPastEnd);
}

// Some cases break two rules at once to fix which check comes first: the mode before the name, and
// the name before both the channel number and the already-open check. "D|.TXT" on channel 0, for
// example, reports the name.
TEST(OpenChannel, ChecksRunInOrderAndMakeNoChannelOnFailure) {
  struct Case {
    const char* name;
    std::string mode;
    int number;
    std::string file;
    int recordLength;
    int error;
  };
  const Case cases[] = {
      {"bad mode before an empty name", "X", 1, "", kDefault, err::BadFileMode},
      {"empty mode", "", 1, "D.TXT", kDefault, err::BadFileMode},
      {"empty name", "i", 1, "", kDefault, err::BadFileNameOrNumber},
      {"wildcard", "Input", 1, "D*.TXT", kDefault, err::BadFileName},
      {"forbidden character before the number", "I", 0, "D|.TXT", kDefault, err::BadFileName},
      {"number 0", "I", 0, "D.TXT", kDefault, err::BadFileNameOrNumber},
      {"number 256", "I", 256, "D.TXT", kDefault, err::BadFileNameOrNumber},
      {"already open after the name checks", "I", 9, "D.TXT", kDefault, err::FileAlreadyOpen},
      {"bad name before already open", "I", 9, "A.B.C", kDefault, err::BadFileName},
      {"record length 0", "I", 1, "D.TXT", 0, err::IllegalFunctionCall},
      {"record length -2", "I", 1, "D.TXT", -2, err::IllegalFunctionCall},
      {"no such drive", "I", 1, "Q:D.TXT", kDefault, err::DeviceUnavailable},
      {"no such file", "I", 1, "NONE.TXT", kDefault, err::FileNotFound},
      {"no such folder", "I", 1, "NOPE\\D.TXT", kDefault, err::PathNotFound},
      {"a folder", "I", 1, "SUB", kDefault, err::PathFileAccessError},
      {"screen refuses input", "I", 1, "SCRN:", kDefault, err::BadFileMode},
      {"console refuses input", "I", 1, "cons:", kDefault, err::BadFileMode},
      {"printer refuses input", "I", 1, "LPT2:", kDefault, err::BadFileMode},
      {"keyboard refuses output", "O", 1, "KYBD:", kDefault, err::BadFileMode},
      {"pipe", "I", 1, "PIPE:", kDefault, err::DeviceUnavailable},
      {"no serial port here", "I", 1, "COM1:9600", kDefault, err::DeviceUnavailable},
      {"files are never written", "O", 1, "D.TXT", kDefault, err::PathFileAccessError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.dir.write("D.TXT", "x\r\n");
    rig.dir.mkdir("SUB");
    // Occupies channel 9 for the two cases that ask for it again.
    rig.channels.openChannel("I", 9, "D.TXT", kDefault);
    EXPECT_EQ(errorOf([&] { rig.channels.openChannel(ByteString(c.mode), c.number, ByteString(c.file), c.recordLength); }), c.error);
    // isOpen answers false for 0 and 256 although no channel can have those numbers.
    for (int n : {0, 1, 256}) EXPECT_FALSE(rig.channels.isOpen(n));
  }
}

TEST(OpenChannel, WhatOpens) {
  Rig rig;
  rig.dir.write("ABCDEFGH.I", "nine\r\n");
  rig.dir.write("D.TXT", "x\r\n");
  // Nine letters without a dot split after the eighth, so this name finds ABCDEFGH.I.
  rig.channels.openChannel("input", 1, "abcdefghi", kDefault);
  EXPECT_EQ(rig.channels.readField(1).str(), "nine");
  rig.channels.openChannel("I", 2, "d.txt", 64);
  EXPECT_EQ(rig.channels.channel(2)->bufferSize, 64u);
  EXPECT_EQ(rig.channels.channel(1)->bufferSize, 512u);
  EXPECT_EQ(rig.channels.channel(2)->qualifiedName, "C:\\D.TXT");
  rig.channels.openChannel("I", 3, "D.TXT", kDefault);  // one file, read twice at once
  EXPECT_EQ(rig.channels.readField(3).str(), "x");
  // Channel 3 has already read this field; channel 2 still gets it because each channel keeps its
  // own position.
  EXPECT_EQ(rig.channels.readField(2).str(), "x");
  rig.channels.openChannel("I", 4, "KYBD:anything", kDefault);
  EXPECT_TRUE(rig.channels.isOpen(4));
}

TEST(Channels, AfterTheEndTheChannelStaysOpenUntilClosed) {
  Rig rig;
  rig.dir.write("D.TXT", "only\r\n");
  rig.channels.openChannel("I", 1, "D.TXT", kDefault);
  rig.channels.readField(1);
  EXPECT_EQ(errorOf([&] { rig.channels.readField(1); }), err::InputPastEnd);
  EXPECT_EQ(errorOf([&] { rig.channels.openChannel("I", 1, "D.TXT", kDefault); }), err::FileAlreadyOpen);
  rig.channels.closeChannels({1});
  rig.channels.openChannel("I", 1, "D.TXT", kDefault);
  EXPECT_EQ(rig.channels.readField(1).str(), "only");
}

TEST(Channels, ClosingByListSkipsNumbersNotOpen) {
  Rig rig;
  rig.dir.write("D.TXT", "x");
  for (int n : {1, 3, 255}) rig.channels.openChannel("I", n, "D.TXT", kDefault);
  // None of these is open, and 0 and 256 never can be; they are passed over without an error.
  rig.channels.closeChannels({0, 256, 2});
  EXPECT_TRUE(rig.channels.isOpen(1) && rig.channels.isOpen(3) && rig.channels.isOpen(255));
  rig.channels.closeChannels({3, 3, 1});
  EXPECT_FALSE(rig.channels.isOpen(1) || rig.channels.isOpen(3));
  EXPECT_TRUE(rig.channels.isOpen(255));
  rig.channels.openChannel("I", 7, "D.TXT", kDefault);
  // An empty list closes every channel, unlike a list whose numbers match nothing.
  rig.channels.closeChannels({});
  EXPECT_FALSE(rig.channels.isOpen(7) || rig.channels.isOpen(255));
}

TEST(Channels, ProgramEndClosesEveryChannel) {
  Rig rig;
  rig.dir.write("D.TXT", "x");
  rig.channels.openChannel("I", 5, "D.TXT", kDefault);
  // Closing the channels is among the end steps, so no closeChannels call is needed.
  rig.endSteps.run();
  EXPECT_FALSE(rig.channels.isOpen(5));
}

TEST(Channels, KeyboardFieldsEndAtEnterOrACommaWithoutEcho) {
  Rig rig;
  rig.console.clearScreen();
  // The keys are typed before the channel opens, so opening must not discard type-ahead. The first
  // comma ends "left" and the CR ends "right", while the comma inside the quotes is kept.
  rig.terminal.type("  left ,right\r\"q, x\"\r");
  rig.channels.openChannel("I", 1, "KYBD:", kDefault);
  EXPECT_EQ(rig.channels.readField(1).str(), "left");
  EXPECT_EQ(rig.channels.readField(1).str(), "right");
  EXPECT_EQ(rig.channels.readField(1).str(), "q, x");
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(rig.trimmedRow(row), "") << row;
}

}  // namespace
}  // namespace gq
