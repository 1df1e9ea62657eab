#include <gtest/gtest.h>

#include <set>

#include "platform/ScanCodes.h"
#include "support/Rig.h"

namespace gq {
namespace {

using test::Rig;

TEST(KeyboardKeys, ReadKeyForms) {
  Rig rig;
  EXPECT_EQ(rig.keyboard.readKey(), ByteString());
  rig.terminal.press(platform::KeyEvent::character('a'));
  rig.terminal.press(platform::KeyEvent::extended(platform::scan::F1));
  rig.terminal.press(platform::KeyEvent::breakKey());
  rig.terminal.press(platform::KeyEvent::character(platform::kDroppedCharacter));
  rig.terminal.press(platform::KeyEvent::character(3));
  EXPECT_EQ(rig.keyboard.readKey(), ByteString("a"));
  EXPECT_EQ(rig.keyboard.readKey(), ByteString(std::string_view("\0\x3B", 2)));
  // The Break and character 253 are dropped.
  EXPECT_EQ(rig.keyboard.readKey(), ByteString("\x03"));
  EXPECT_EQ(rig.keyboard.readKey(), ByteString());
}

// Only the extended keys of the keyboard's table come through; any other is
// taken and dropped, like Ctrl-Break.
TEST(KeyboardKeys, ExtendedKeysOutsideTheTableAreDropped) {
  std::set<int> table = {3, 15, 71, 72, 73, 75, 77, 79, 80, 81, 82, 83};
  for (auto [first, last] : {std::pair{16, 25}, {30, 38}, {44, 50}, {59, 68}, {84, 140}})
    for (int code = first; code <= last; ++code) table.insert(code);
  Rig rig;
  for (int code = 0; code < 256; ++code) rig.terminal.press(platform::KeyEvent::extended(static_cast<std::uint8_t>(code)));
  std::set<int> given;
  for (ByteString key = rig.keyboard.readKey(); !key.empty(); key = rig.keyboard.readKey()) {
    ASSERT_EQ(key.size(), 2u);
    EXPECT_EQ(key[0], 0);
    given.insert(key[1]);
  }
  EXPECT_EQ(given, table);
  EXPECT_TRUE(rig.terminal.keys.empty());
}

// The waiting read gives readKey's keys; asked for, the Break and the end of
// input come back too.
TEST(KeyboardKeys, NextKeyWaitsForReadKeysKeysOrForEvents) {
  using platform::KeyEvent;
  Rig rig;
  rig.terminal.typingSpeed = true;
  rig.terminal.press(KeyEvent::breakKey());
  rig.terminal.press(KeyEvent::character(platform::kDroppedCharacter));
  rig.terminal.press(KeyEvent::character('a'));
  rig.terminal.press(KeyEvent::breakKey());
  EXPECT_EQ(rig.keyboard.nextKey(), KeyEvent::character('a'));
  EXPECT_EQ(rig.terminal.waits, 3);  // one wait for each key typed
  EXPECT_EQ(rig.keyboard.nextKey(KeyRead::WithEvents), KeyEvent::breakKey());
  EXPECT_EQ(rig.keyboard.nextKey(KeyRead::WithEvents), KeyEvent::endOfInput());
  EXPECT_THROW(rig.keyboard.nextKey(), ProgramEnd);
}

TEST(KeyboardRedirected, InputBytesAreKeysAndItsEndEndsTheProgram) {
  Rig rig(true, /*inputConsole=*/false);
  rig.streams.input = std::string("q\0", 2);
  EXPECT_EQ(rig.keyboard.readKey(), ByteString("q"));
  EXPECT_EQ(rig.keyboard.readKey(), ByteString(std::string_view("\0", 1)));
  EXPECT_THROW(rig.keyboard.readKey(), ProgramEnd);
}

}  // namespace
}  // namespace gq
