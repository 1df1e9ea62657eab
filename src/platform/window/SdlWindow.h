#pragma once
#include <SDL.h>
#include <signal.h>

#include <array>
#include <chrono>
#include <deque>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/Terminal.h"
#include "platform/raster/Raster.h"
#include "platform/window/ChangedCells.h"
#include "platform/window/SdlBell.h"
#include "platform/window/XConnection.h"
#include "platform/window/XFrame.h"

namespace gq::platform {

// A window that cannot be opened, with SDL's reason.
class WindowError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The 80x25 display and the PC keyboard as an SDL2 window, drawn by the
// raster: whole multiples of its picture (720x400 in the VGA font) when
// resized, the blink and the PC's cursor shapes. Only the cells that change
// are drawn and sent to the display. Closing the window (or its loss) is the
// end of the input, and so is no key for the idle limit. Waits block on the
// X connection (elsewhere on SDL's events) until the next deadline: a blink
// or cursor phase, the bell's end, the idle limit.
class SdlWindow : public Terminal {
 public:
  using Clock = std::chrono::steady_clock;

  // The program's own check for an end request (a signal); none: this
  // library's. A module has its own copy of the library, so it passes the
  // program's.
  using EndCheck = bool (*)();
  explicit SdlWindow(const Font& font, int cellWidth = 9, EndCheck endRequested = nullptr);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  void present(VisibleCells cells, const CursorState& cursor) override;
  void beep() override { bell_.ring(); }
  std::optional<KeyEvent> pollKey() override;
  // The window is the console: standard input is never read, so there is
  // nothing else to watch.
  void waitForKey(std::optional<int> orReadable) override;
  void pause(std::chrono::milliseconds length) override;
  void flushKeys() override;
  void restore() override;
  // No key taken for this long ends the input; counted from now.
  void setIdleLimit(std::chrono::seconds limit);

 private:
  void handle(const SDL_Event& event);
  void handleWaiting();
  bool ended() const;
  // Advances the blink and the cursor phases that are due and the idle
  // time; shows the cells they change.
  void tick();
  std::optional<Clock::time_point> nextDeadline() const;
  // Waits for one event until the deadline (none: for ever); `during`: the
  // signal mask to wait with when the caller holds the end signals already.
  void waitUntil(std::optional<Clock::time_point> deadline, const sigset_t* during = nullptr);
  // A cell (1-based) to be drawn again and shown.
  void redraw(int row, int column) { changed_.mark(row, column); }
  void redrawCursorCell();
  // The blinking cells a change of phase shows differently.
  void listBlinkers();
  // Every cell, letterboxed, onto the window's surface.
  void show();
  // Only the changed cells, onto what show() left.
  void showChanged();
  // What the picture is drawn on, at the window's size: the X frame's two
  // pictures (off phase, on phase), else SDL's surface of the window; how
  // many (none: no surface to be had).
  int drawnOn(SDL_Surface* (&surfaces)[2]);
  // Sends these rectangles of it to the display (none: all of it).
  void send(const SDL_Rect* rects, int count);
  // Sends these runs of cells as they are drawn.
  void uploadRuns(const std::vector<ChangedCells::Run>& runs);
  // The same where the picture show() drew is at the window's size still;
  // false when it is not (all is to be drawn again).
  bool sendRuns(const std::vector<ChangedCells::Run>& runs);
  // Draws one cell in a blink phase, with the cursor when it is over it, at
  // the surface's scale (or into the staging surface).
  void drawCell(SDL_Surface* surface, int row, int column, bool blinkOn, bool inkOnly = false);

  Raster raster_;
  std::array<std::uint8_t, kVisibleBytes> cells_{};
  ChangedCells changed_;
  std::vector<std::uint16_t> blinkers_;  // cells (row by row from 0) a blink phase changes
  std::vector<ChangedCells::Run> blinkRuns_;  // their runs
  bool phaseOnly_ = false;  // a change of phase alone to be sent
  std::vector<SDL_Rect> uploads_;
  std::vector<std::size_t> endingAbove_, endingHere_;  // uploads_ that end at the row above, at this one
  CursorState cursor_;
  bool blinking_ = false;
  bool blinkOn_ = true;
  bool cursorOn_ = true;
  Clock::time_point nextBlink_{};
  Clock::time_point nextCursor_{};

  std::optional<std::chrono::seconds> idleLimit_;
  Clock::time_point lastInput_{};
  bool idled_ = false;

  SDL_Window* window_ = nullptr;
  // What show() drew on: the window's surface at a whole scale, in its own
  // pixel format; otherwise the staging surface (RGB888), then scaled onto it.
  SDL_Surface* staging_ = nullptr;
  bool direct_ = false;
  int shownWidth_ = 0, shownHeight_ = 0;
  int left_ = 0, top_ = 0, scale_ = 1;
  std::uint32_t colours_[16] = {};
  SdlBell bell_;
  XConnection x_;
  XFrame frame_;
  // Nothing came on the X connection since Xlib's queue and the socket were
  // last seen empty, and nothing has used the connection since.
  bool xQuiet_ = false;
  bool quietWake_ = false;  // the last wait ended so, and SDL was not pumped since
  Clock::time_point lastXInput_{};
  std::deque<KeyEvent> keys_;
  bool textHidden_ = false;  // the text of the last press is part of its key
  bool closed_ = false;
  bool restored_ = false;
  EndCheck endRequested_;
};

}  // namespace gq::platform
