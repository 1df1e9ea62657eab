#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>

#include <functional>
#include <optional>
#include <thread>

#include "pictures/PageExport.h"
#include "platform/image/Decoded.h"
#include "platform/raster/CgaColours.h"
#include "platform/raster/FontFiles.h"
#include "platform/raster/Raster.h"
#include "platform/window/VirtualDisplay.h"
#include "platform/window/WindowProgram.h"
#include "support/ScreenData.h"
#include "support/TempDir.h"

namespace gq::test {
namespace {

using platform::CursorShape;
using platform::Picture;
using platform::Raster;
using Clock = std::chrono::steady_clock;

class WindowTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!x.running()) GTEST_SKIP() << "the window tests need an X display: " << x.whyNot();
    raster.emplace(platform::defaultFont(9));
    intro.text(1, 1, "WINDOW INTRO", 0x1E);
    intro.text(3, 3, "\xC9\xCD\xCD\xBB blink", 0x8C);
    intro.put(25, 80, 0xDB, 0x0E);
    page.text(1, 1, "PAGE S", 0x1F);
    page.text(10, 10, "\xB0\xB1\xB2\xDB", 0x4E);
    next.text(1, 1, "PAGE S1", 0x2F);
    dir.write("INTRO.GQL", screenImage(intro.bytes));
    // The viewer writes its line over the intro picture.
    introShown = intro;
    introShown.text(19, 27, "Press Any Key to Continue", 0x06);
    dir.write("SAGA.\xFF", "S\r\n.GQL\r\n");
    dir.write("S.GQL", screenImage(page.bytes));
    dir.write("S1.GQL", screenImage(next.bytes));
  }

  // Starts the viewer in a window and gives it the keyboard.
  bool start(const std::vector<std::string>& arguments = {"--window"}) {
    program.emplace(dir.path(), x.name(), arguments);
    window = x.windowOf(program->pid());
    if (!window) return false;
    x.focus(*window);
    return true;
  }

  // Captures the window until the condition holds or the deadline passes.
  bool waitFor(const std::function<bool(const Screenshot&)>& condition,
               std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
    const Clock::time_point end = Clock::now() + deadline;
    do {
      last = x.capture(*window);
      if (last.width > 0 && condition(last)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(15));
    } while (Clock::now() < end);
    return false;
  }

  // Whether the shot is the picture at the largest whole scale that fits,
  // centred, with black around it.
  static bool shows(const Screenshot& shot, const Picture& picture) {
    const int scale = std::min(shot.width / picture.width, shot.height / picture.height);
    if (scale < 1) return false;
    const int left = (shot.width - picture.width * scale) / 2, top = (shot.height - picture.height * scale) / 2;
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x) {
        const int px = (x - left) / scale, py = (y - top) / scale;
        const bool inside = x >= left && y >= top && px < picture.width && py < picture.height;
        if (shot.at(x, y) != (inside ? kRgb[picture.at(px, py)] : 0u)) return false;
      }
    return true;
  }

  // Whether the cells from (row, column) show the text in the attribute, the
  // first of them with the cursor over it when a shape is given. Scale 1.
  bool cellsShow(const Screenshot& shot, int row, int column, const std::string& text, std::uint8_t attr,
                 std::optional<CursorShape> cursor = std::nullopt) const {
    ScreenData screen(' ', 0x00);
    screen.text(row, column, text, attr);
    const platform::VisibleCells cells(screen.bytes.data(), platform::kVisibleBytes);
    Picture p = raster->screen(cells, true);
    if (cursor) raster->drawCursor(cells, platform::CursorState{true, row, column, *cursor}, p);
    const int left = (shot.width - p.width) / 2, top = (shot.height - p.height) / 2;
    for (int y = (row - 1) * 16; y < row * 16; ++y)
      for (int x = (column - 1) * 9; x < (column - 1 + static_cast<int>(text.size())) * 9; ++x)
        if (shot.at(left + x, top + y) != kRgb[p.at(x, y)]) return false;
    return true;
  }

  Picture screen(const ScreenData& s, bool blinkOn = true) const {
    return raster->screen(platform::VisibleCells(s.bytes.data(), platform::kVisibleBytes), blinkOn);
  }

  // The last capture as a PNG beside the test folders, for a failure's message.
  std::string saved() const {
    const std::string path = (std::filesystem::temp_directory_path() /
                              (std::string("gq-window-") + testing::UnitTest::GetInstance()->current_test_info()->name() + ".png"))
                                 .string();
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(last.width);
    image.height = static_cast<png_uint_32>(last.height);
    image.format = PNG_FORMAT_BGRA;
    std::vector<std::uint32_t> opaque(last.pixels);
    for (std::uint32_t& p : opaque) p |= 0xFF000000;  // little-endian: B, G, R, A
    png_image_write_to_file(&image, path.c_str(), 0, opaque.data(), 0, nullptr);
    return "last capture " + std::to_string(last.width) + "x" + std::to_string(last.height) + " in " + path;
  }

  bool key(const std::string& name) { return x.xdotool({"key", name}); }
  bool type(const std::string& text) { return x.xdotool({"type", text}); }

  VirtualDisplay x;
  TempDir dir;
  std::optional<Raster> raster;
  ScreenData intro{' ', 0x17}, introShown, page{'.', 0x07}, next{':', 0x03};
  std::optional<WindowProgram> program;
  std::optional<Window> window;
  Screenshot last;
};

TEST_F(WindowTest, TheIntroTheMenuAndAStoryThroughTheKeyboard) {
  ASSERT_TRUE(start()) << "no window; " << program->errors();
  // The intro as the raster draws it, in both blink phases by turns.
  ASSERT_TRUE(waitFor([&](const Screenshot& s) { return shows(s, screen(introShown, true)); })) << saved();
  EXPECT_EQ(last.width, 720);
  EXPECT_EQ(last.height, 400);
  // ... and as the exported PNG of the same screen shows it.
  const std::string png = (dir.path() / "intro.png").string();
  pictures::exportPage(screenImage(introShown.bytes), png, {.still = true});
  const Rgb exported = readPng(png);
  ASSERT_EQ(exported.width, last.width);
  ASSERT_EQ(exported.height, last.height);
  EXPECT_EQ(exported.pixels, last.pixels);
  ASSERT_TRUE(waitFor([&](const Screenshot& s) { return shows(s, screen(introShown, false)); }));
  ASSERT_TRUE(waitFor([&](const Screenshot& s) { return shows(s, screen(introShown, true)); }));

  ASSERT_TRUE(key("space"));
  ASSERT_TRUE(waitFor([&](const Screenshot& s) {
    return cellsShow(s, 2, 35, "Glimmerquill", 0x02) && cellsShow(s, 6, 30, "Enter Story to Run? ", 0x07);
  }));
  ASSERT_TRUE(type("saga"));
  // The cursor after the answer: an underline that blinks.
  ASSERT_TRUE(waitFor([&](const Screenshot& s) {
    return cellsShow(s, 6, 50, "saga", 0x07) && cellsShow(s, 6, 54, " ", 0x07, CursorShape::Normal);
  }));
  ASSERT_TRUE(waitFor([&](const Screenshot& s) { return cellsShow(s, 6, 54, " ", 0x07); }));
  ASSERT_TRUE(key("Insert"));
  ASSERT_TRUE(waitFor([&](const Screenshot& s) { return cellsShow(s, 6, 54, " ", 0x07, CursorShape::Insert); }));
  ASSERT_TRUE(key("Return"));
  ASSERT_TRUE(waitFor([&](const Screenshot& s) { return shows(s, screen(page)); }));
  ASSERT_TRUE(key("1"));
  ASSERT_TRUE(waitFor([&](const Screenshot& s) { return shows(s, screen(next)); }));
  ASSERT_TRUE(key("percent"));
  ASSERT_TRUE(waitFor([&](const Screenshot& s) { return shows(s, screen(page)); }));
  ASSERT_TRUE(key("q"));
  ASSERT_TRUE(waitFor([&](const Screenshot& s) { return cellsShow(s, 2, 35, "Glimmerquill", 0x02); }));

  // Closing the window ends the program as the end of input does.
  x.askToClose(*window);
  EXPECT_EQ(program->waitExit(), 0);
  EXPECT_EQ(program->errors(), "");
}

TEST_F(WindowTest, CtrlPauseIsABreakAtThePrompt) {
  ASSERT_TRUE(start()) << "no window; " << program->errors();
  ASSERT_TRUE(waitFor([&](const Screenshot& s) { return shows(s, screen(introShown, true)); }));
  ASSERT_TRUE(key("x"));
  ASSERT_TRUE(waitFor([&](const Screenshot& s) { return cellsShow(s, 6, 30, "Enter Story to Run? ", 0x07); }));
  ASSERT_TRUE(type("ab"));
  ASSERT_TRUE(waitFor([&](const Screenshot& s) { return cellsShow(s, 6, 50, "ab", 0x07); }));
  ASSERT_TRUE(key("ctrl+Pause"));
  ASSERT_TRUE(waitFor([&](const Screenshot& s) {
    return cellsShow(s, 6, 50, "ab*Break*", 0x07) && cellsShow(s, 7, 1, "Hit any key to return to system", 0x07);
  }));
  // Keys typed during the report's short pause are discarded: type until one
  // counts, never to a window already gone.
  std::optional<int> status;
  for (int i = 0; i < 50 && !status; ++i) {
    ASSERT_TRUE(key("z"));
    status = program->waitExit(std::chrono::milliseconds(200));
  }
  if (!status) status = program->waitExit();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(program->errors(), "");
}

TEST_F(WindowTest, AResizedWindowShowsWholeMultiplesLetterboxed) {
  ASSERT_TRUE(start()) << "no window; " << program->errors();
  ASSERT_TRUE(waitFor([&](const Screenshot& s) { return shows(s, screen(introShown, true)); }));
  struct Case {
    int width, height;
  };
  for (const Case c : {Case{1500, 900}, Case{800, 450}, Case{1000, 760}, Case{1441, 1000}}) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    x.resize(*window, c.width, c.height);
    EXPECT_TRUE(waitFor([&](const Screenshot& s) {
      return s.width == c.width && s.height == c.height && shows(s, screen(introShown, true));
    }));
  }
  x.askToClose(*window);
  EXPECT_EQ(program->waitExit(), 0);
  EXPECT_EQ(program->errors(), "");
}

// A window that another client destroys, or whose connection the server
// closes, ends the program as the end of input does: no X error is said.
TEST_F(WindowTest, AWindowDestroyedFromOutsideEndsTheInput) {
  ASSERT_TRUE(start()) << "no window; " << program->errors();
  ASSERT_TRUE(waitFor([&](const Screenshot& s) { return shows(s, screen(introShown, true)); }));
  x.destroy(*window);
  EXPECT_EQ(program->waitExit(), 0);
  EXPECT_EQ(program->errors(), "");
}

TEST_F(WindowTest, AConnectionClosedByTheServerEndsTheInput) {
  ASSERT_TRUE(start()) << "no window; " << program->errors();
  ASSERT_TRUE(waitFor([&](const Screenshot& s) { return shows(s, screen(introShown, true)); }));
  x.killClientOf(*window);
  EXPECT_EQ(program->waitExit(), 0);
  EXPECT_EQ(program->errors(), "");
}

TEST_F(WindowTest, ASignalEndsTheWindowTheOrdinaryWay) {
  for (int number : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(number));
    ASSERT_TRUE(start()) << "no window; " << program->errors();
    ASSERT_TRUE(waitFor([&](const Screenshot& s) { return shows(s, screen(introShown, true)); }));
    program->signal(number);
    EXPECT_EQ(program->waitExit(), 0);
    EXPECT_EQ(program->errors(), "");
  }
}

TEST_F(WindowTest, AnotherFontAtItsOwnHeight) {
  const std::string mda = "/usr/share/fonts/pc/Px_IBM_MDA.ttf";
  raster.emplace(platform::loadFont(mda, 14));
  ASSERT_TRUE(start({"--window", "--font", mda, "--font-size", "14"})) << "no window; " << program->errors();
  ASSERT_TRUE(waitFor([&](const Screenshot& s) { return shows(s, screen(introShown, true)); })) << saved();
  EXPECT_EQ(last.width, 720);
  EXPECT_EQ(last.height, 350);
  // The export in the same font shows the same pixels.
  const std::string png = (dir.path() / "intro.png").string();
  pictures::exportPage(screenImage(introShown.bytes), png, {.font = mda, .fontSize = 14, .still = true});
  const Rgb exported = readPng(png);
  ASSERT_EQ(exported.width, last.width);
  ASSERT_EQ(exported.height, last.height);
  EXPECT_EQ(exported.pixels, last.pixels);
}

// Only the cells that change are drawn and sent; what the window shows is
// still the full raster of the screen, in both blink phases, after a page
// turn that changes a few cells, at scale 1 and at scale 2.
TEST_F(WindowTest, TheChangedCellsAloneMakeTheWholePicture) {
  ScreenData blinking = page;
  blinking.text(5, 20, "blink", 0x8E);
  blinking.put(25, 80, 0x03, 0xC4);  // red on red: both phases the same
  ScreenData turned = blinking;
  turned.text(5, 22, "ON", 0x8A);    // within the blinking word
  turned.put(12, 40, 0xDB, 0x0C);    // a still cell that was a dot
  turned.text(24, 1, "gone", 0xF1);  // a new blinking word at the edge
  dir.write("S.GQL", screenImage(blinking.bytes));
  dir.write("S1.GQL", screenImage(turned.bytes));
  for (const int scale : {1, 2}) {
    SCOPED_TRACE(testing::Message() << "scale " << scale);
    ASSERT_TRUE(start()) << "no window; " << program->errors();
    ASSERT_TRUE(waitFor([&](const Screenshot& s) { return shows(s, screen(introShown, true)); })) << saved();
    ASSERT_TRUE(key("space"));
    ASSERT_TRUE(waitFor([&](const Screenshot& s) { return cellsShow(s, 6, 30, "Enter Story to Run? ", 0x07); }));
    ASSERT_TRUE(type("saga"));
    ASSERT_TRUE(key("Return"));
    ASSERT_TRUE(waitFor([&](const Screenshot& s) { return shows(s, screen(blinking, true)); })) << saved();
    if (scale > 1) x.resize(*window, 720 * scale + 31, 400 * scale + 17);
    for (const ScreenData* shown : {&blinking, &turned}) {
      if (shown == &turned) {
        ASSERT_TRUE(key("1"));
      }
      for (const bool on : {true, false, true})
        ASSERT_TRUE(waitFor([&](const Screenshot& s) {
          return s.width == 720 * scale + 31 * (scale - 1) && shows(s, screen(*shown, on));
        })) << (shown == &turned ? "turned, " : "first, ") << (on ? "on: " : "off: ") << saved();
    }
    x.askToClose(*window);
    EXPECT_EQ(program->waitExit(), 0);
  }
}

// No key for the idle limit ends the window as its close does.
TEST_F(WindowTest, NoKeyForTheIdleTimeoutEndsTheWindow) {
  ASSERT_TRUE(start({"--window", "--idle-timeout", "1"})) << "no window; " << program->errors();
  ASSERT_TRUE(waitFor([&](const Screenshot& s) { return shows(s, screen(introShown, true)); }));
  EXPECT_EQ(program->waitExit(), 0);
  EXPECT_EQ(program->errors(), "");
}

TEST(Window, WithoutADisplayOrAUsableFontTheWindowIsRefused) {
  TempDir dir;
  dir.write("INTRO.GQL", screenImage(ScreenData().bytes));
  dir.write("TALL.PSF", std::string("\x36\x04\x00\x30", 4));
  struct Case {
    std::vector<std::string> arguments;
    std::string display, message;
  };
  const Case cases[] = {
      {{"--window", "--font", "NONE.PSF"}, ":0",
       "glimmerquill: cannot open the font NONE.PSF: No such file or directory\n"},
      {{"--window", "--font", "TALL.PSF"}, ":0",
       "glimmerquill: TALL.PSF has glyphs of 8x48 pixels; the text mode takes 8 or 9 by 8 to 32\n"},
      {{"--window", "--font", "INTRO.GQL", "--font-size", "16"}, ":0",
       "glimmerquill: INTRO.GQL is neither a PSF font nor one FreeType reads\n"},
      {{"--window", "--font", platform::kVga9FontPath}, ":0",
       std::string("glimmerquill: ") + platform::kVga9FontPath +
           " is not a PSF font; a TrueType or OpenType font needs its height in pixels\n"},
      {{"--window"}, "", "glimmerquill: cannot open a window: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    WindowProgram program(dir.path(), c.display, c.arguments);
    EXPECT_EQ(program.waitExit(), 2);
    EXPECT_EQ(program.errors().substr(0, c.message.size()), c.message);
  }
}

}  // namespace
}  // namespace gq::test
