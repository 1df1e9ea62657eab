#include "platform/window/SdlWindow.h"

#include <pthread.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/Signals.h"
#include "platform/Palette.h"
#include "platform/window/Letterbox.h"
#include "platform/window/SdlKeys.h"

namespace gq::platform {
namespace {

constexpr int kLargestStartScale = 3;
constexpr const char* kTitle = "Glimmerquill";
// For this long after the X connection last had input, every wake pumps SDL.
constexpr auto kPumpAfterInput = std::chrono::seconds(1);

[[noreturn]] void fail(const std::string& what) {
  const std::string why = SDL_GetError();
  SDL_Quit();
  throw WindowError(what + (why.empty() ? "" : ": " + why));
}

// The largest whole scale, up to three, at which the window fits the desktop.
int startScale(int width, int height) {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  int scale = 1;
  while (scale < kLargestStartScale && width * (scale + 1) <= usable.w * 9 / 10 &&
         height * (scale + 1) <= usable.h * 9 / 10)
    ++scale;
  return scale;
}

int milliseconds(SdlWindow::Clock::duration d) {
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(d).count();
  return static_cast<int>(std::clamp<long long>(ms, 0, 1 << 30));
}

}  // namespace

SdlWindow::SdlWindow(const Font& font, int cellWidth, EndCheck endRequested)
    : raster_(font, cellWidth),
      endRequested_(endRequested ? endRequested : &platform::endRequested) {
  // The program ends on signals its own way; a viewer keeps no screen awake.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // The picture is drawn in software onto the window's own surface: no GL
  // context (and, without a GPU, no llvmpipe threads), and only the changed
  // cells' rectangles go to the display.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (!asked && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    throw WindowError("cannot open a window: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
  XConnection::installErrorHandlers();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) fail("cannot open a window");
  // SDL's stand-ins draw where nobody sees it; only when asked for by name.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!asked && (driver == "offscreen" || driver == "dummy")) {
    SDL_Quit();
    throw WindowError("cannot open a window: no display can be reached");
  }
  const int scale = startScale(raster_.width(), raster_.height());
  window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, raster_.width() * scale,
                             raster_.height() * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) fail("cannot open a window");
  if (x_.attach(window_)) {
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    frame_.open(window_, x_);
  }
  SDL_SetWindowMinimumSize(window_, raster_.width() / 2, raster_.height() / 2);
  staging_ = SDL_CreateRGBSurfaceWithFormat(0, raster_.width(), raster_.height(), 32, SDL_PIXELFORMAT_RGB888);
  SDL_Surface* surfaces[2] = {};
  if (!staging_ || drawnOn(surfaces) == 0) fail("cannot draw in the window");
  SDL_StartTextInput();
  cells_.fill(0);
  show();
}

SdlWindow::~SdlWindow() { restore(); }

void SdlWindow::restore() {
  if (restored_) return;
  restored_ = true;
  bell_.shutDown();
  frame_.close();
  if (staging_) SDL_FreeSurface(staging_);
  staging_ = nullptr;
  // A connection that is lost takes no more requests: SDL's are left undone.
  if (x_.connectionLost()) return;
  XConnection::installErrorHandlers();
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  SDL_Quit();
}

void SdlWindow::setIdleLimit(std::chrono::seconds limit) {
  idleLimit_ = limit;
  lastInput_ = Clock::now();
}

namespace {

bool onScreen(int row, int column) { return row >= 1 && row <= kRows && column >= 1 && column <= kColumns; }

}  // namespace

void SdlWindow::present(VisibleCells cells, const CursorState& cursor) {
  if (restored_) return;
  const bool cellsChanged = !std::equal(cells.begin(), cells.end(), cells_.begin());
  if (!cellsChanged && cursor == cursor_) return;
  const Clock::time_point now = Clock::now();
  const bool wasBlinking = blinking_;
  blinking_ = hasBlinkingCells(cells);
  if (blinking_ && !wasBlinking) {
    blinkOn_ = true;
    nextBlink_ = now + kBlinkHalfPeriod;
  }
  const CursorState was = cursor_;
  if (cursor != cursor_) {
    // A cursor that moves or changes shape shows at once.
    cursorOn_ = true;
    nextCursor_ = now + kCursorHalfPeriod;
  }
  cursor_ = cursor;
  for (int row = 1; row <= kRows; ++row)
    for (int column = 1; column <= kColumns; ++column) {
      const std::size_t at = cellOffset(row, column);
      if (cells[at] == cells_[at] && cells[at + 1] == cells_[at + 1]) continue;
      cells_[at] = cells[at];
      cells_[at + 1] = cells[at + 1];
      redraw(row, column);
    }
  if (cellsChanged) listBlinkers();
  if (was != cursor_ && was.visible && onScreen(was.row, was.column)) redraw(was.row, was.column);
  redrawCursorCell();
  showChanged();
}

void SdlWindow::listBlinkers() {
  blinkers_.clear();
  for (int row = 1; row <= kRows; ++row)
    for (int column = 1; column <= kColumns; ++column) {
      const std::size_t at = cellOffset(row, column);
      if ((cells_[at + 1] & 0x80) && !raster_.blinkShowsNothing(cells_[at], cells_[at + 1]))
        blinkers_.push_back(static_cast<std::uint16_t>((row - 1) * kColumns + column - 1));
    }
  ChangedCells blinking;
  for (const std::uint16_t cell : blinkers_) blinking.markPhase(1 + cell / kColumns, 1 + cell % kColumns);
  blinkRuns_ = blinking.runs();
}

void SdlWindow::redrawCursorCell() {
  if (cursor_.visible && onScreen(cursor_.row, cursor_.column)) redraw(cursor_.row, cursor_.column);
}

void SdlWindow::drawCell(SDL_Surface* surface, int row, int column, bool blinkOn, bool inkOnly) {
  static constexpr CursorState kNoCursor{};
  const CursorState& cursor = cursorOn_ ? cursor_ : kNoCursor;
  if (!direct_) {
    raster_.drawScreenCellRgb(cells_, row, column, blinkOn, cursor, kCgaRgb,
                              static_cast<std::uint32_t*>(staging_->pixels), staging_->pitch / 4);
    return;
  }
  auto* origin = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                  static_cast<std::ptrdiff_t>(top_) * surface->pitch) + left_;
  raster_.drawScreenCellRgb(cells_, row, column, blinkOn, cursor, colours_, origin, surface->pitch / 4, scale_,
                            inkOnly);
}

int SdlWindow::drawnOn(SDL_Surface* (&surfaces)[2]) {
  if (!frame_.opened()) {
    xQuiet_ = false;  // SDL's own drawing may use the connection
    surfaces[0] = SDL_GetWindowSurface(window_);
    return surfaces[0] ? 1 : 0;
  }
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  if (!frame_.fit(width, height)) return 0;
  surfaces[0] = frame_.surface(0);
  surfaces[1] = frame_.surface(1);
  return 2;
}

void SdlWindow::send(const SDL_Rect* rects, int count) {
  if (frame_.opened()) frame_.put(blinkOn_ ? 1 : 0, rects, count);
  else if (rects) SDL_UpdateWindowSurfaceRects(window_, rects, count);
  else SDL_UpdateWindowSurface(window_);
}

void SdlWindow::show() {
  changed_.clear();
  if (x_.windowGone() || x_.connectionLost()) return;
  SDL_Surface* surfaces[2] = {};
  const int count = drawnOn(surfaces);
  if (count == 0) return;
  SDL_Surface* first = surfaces[0];
  const Placement at = letterbox(first->w, first->h, raster_.width(), raster_.height());
  scale_ = at.width / raster_.width();
  direct_ = scale_ >= 1 && at.width == raster_.width() * scale_ && first->format->BytesPerPixel == 4;
  left_ = at.x;
  top_ = at.y;
  shownWidth_ = first->w;
  shownHeight_ = first->h;
  for (int i = 0; i < 16; ++i)
    colours_[i] = SDL_MapRGB(first->format, (kCgaRgb[i] >> 16) & 0xFF, (kCgaRgb[i] >> 8) & 0xFF, kCgaRgb[i] & 0xFF);
  // Both phases' pictures when there are two; else the phase there is.
  for (int i = 0; i < count; ++i) {
    SDL_Surface* surface = surfaces[i];
    const bool blinkOn = count == 2 ? i == 1 : blinkOn_;
    if (SDL_LockSurface(surface) != 0) return;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    for (int row = 1; row <= kRows; ++row)
      for (int column = 1; column <= kColumns; ++column) drawCell(surface, row, column, blinkOn);
    SDL_UnlockSurface(surface);
    if (!direct_) {
      SDL_Rect target{at.x, at.y, at.width, at.height};
      SDL_BlitScaled(staging_, nullptr, surface, &target);
    }
  }
  send(nullptr, 0);
}

void SdlWindow::showChanged() {
  if (std::exchange(phaseOnly_, false)) {
    if (!changed_.empty())
      for (const std::uint16_t cell : blinkers_) changed_.markPhase(1 + cell / kColumns, 1 + cell % kColumns);
    else if (!sendRuns(blinkRuns_))
      for (const std::uint16_t cell : blinkers_) changed_.markPhase(1 + cell / kColumns, 1 + cell % kColumns);
  }
  if (changed_.empty()) return;
  if (x_.windowGone() || x_.connectionLost()) {
    changed_.clear();
    return;
  }
  int width = 0, height = 0;
  if (frame_.opened()) {
    SDL_GetWindowSize(window_, &width, &height);
  } else if (const SDL_Surface* surface = SDL_GetWindowSurface(window_)) {
    xQuiet_ = false;
    width = surface->w;
    height = surface->h;
  } else {
    return;
  }
  // A picture show() has not drawn, or one scaled, is drawn whole.
  if (!direct_ || width != shownWidth_ || height != shownHeight_) {
    show();
    return;
  }
  // With both phases' pictures, a change of phase only sends the other one.
  const bool drawPhases = !frame_.opened();
  SDL_Surface* surfaces[2] = {};
  const int count = drawPhases || changed_.anyWhole() ? drawnOn(surfaces) : 0;
  for (int i = 0; i < count; ++i)
    if (SDL_LockSurface(surfaces[i]) != 0) return;
  const std::vector<ChangedCells::Run> runs = changed_.runs();
  for (const ChangedCells::Run& run : runs) {
    for (int column = run.column; column < run.column + run.count; ++column) {
      const bool whole = changed_.wholly(run.row, column);
      if (!whole && !(drawPhases && changed_.marked(run.row, column))) continue;
      for (int i = 0; i < count; ++i)
        drawCell(surfaces[i], run.row, column, count == 2 ? i == 1 : blinkOn_, !whole);
    }
  }
  for (int i = 0; i < count; ++i) SDL_UnlockSurface(surfaces[i]);
  changed_.clear();
  uploadRuns(runs);
}

void SdlWindow::uploadRuns(const std::vector<ChangedCells::Run>& runs) {
  uploads_.clear();
  const int cellWidth = raster_.cellWidth() * scale_, cellHeight = raster_.cellHeight() * scale_;
  // A run under one of the row above with the same columns lengthens its
  // rectangle: fewer requests for the same pixels.
  endingAbove_.clear();
  endingHere_.clear();
  int row = 0;
  for (const ChangedCells::Run& run : runs) {
    if (run.row != row) {
      if (row == run.row - 1) endingAbove_.swap(endingHere_);
      else endingAbove_.clear();
      endingHere_.clear();
      row = run.row;
    }
    const SDL_Rect cells{left_ + (run.column - 1) * cellWidth, top_ + (run.row - 1) * cellHeight,
                         run.count * cellWidth, cellHeight};
    std::size_t at = uploads_.size();
    for (const std::size_t i : endingAbove_)
      if (uploads_[i].x == cells.x && uploads_[i].w == cells.w) at = i;
    if (at < uploads_.size()) uploads_[at].h += cells.h;
    else uploads_.push_back(cells);
    endingHere_.push_back(at);
  }
  send(uploads_.data(), static_cast<int>(uploads_.size()));
}

bool SdlWindow::sendRuns(const std::vector<ChangedCells::Run>& runs) {
  if (x_.windowGone() || x_.connectionLost()) return true;
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  if (!direct_ || width != shownWidth_ || height != shownHeight_) return false;
  uploadRuns(runs);
  return true;
}

void SdlWindow::tick() {
  if (restored_) return;
  const Clock::time_point now = Clock::now();
  if (blinking_ && now >= nextBlink_) {
    blinkOn_ = !blinkOn_;
    // On the phases' own beat; after a long stall, a phase from now.
    nextBlink_ += kBlinkHalfPeriod;
    if (nextBlink_ <= now) nextBlink_ = now + kBlinkHalfPeriod;
    // With both phases' pictures and nothing else to show, the blinking
    // cells' runs are sent as they are.
    if (frame_.opened() && changed_.empty() && !(cursor_.visible && onScreen(cursor_.row, cursor_.column)))
      phaseOnly_ = true;
    else
      for (const std::uint16_t cell : blinkers_) changed_.markPhase(1 + cell / kColumns, 1 + cell % kColumns);
    redrawCursorCell();
  }
  if (cursor_.visible && now >= nextCursor_) {
    cursorOn_ = !cursorOn_;
    nextCursor_ += kCursorHalfPeriod;
    if (nextCursor_ <= now) nextCursor_ = now + kCursorHalfPeriod;
    redrawCursorCell();
  }
  if (idleLimit_ && keys_.empty() && now >= lastInput_ + *idleLimit_) idled_ = true;
  bell_.closeIfDone();
  showChanged();
}

std::optional<SdlWindow::Clock::time_point> SdlWindow::nextDeadline() const {
  std::optional<Clock::time_point> next = bell_.closeAt();
  auto consider = [&next](Clock::time_point t) { next = next ? std::min(*next, t) : t; };
  if (blinking_) consider(nextBlink_);
  if (cursor_.visible) consider(nextCursor_);
  if (idleLimit_ && !idled_) consider(lastInput_ + *idleLimit_);
  return next;
}

void SdlWindow::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: closed_ = true; break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
      else if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        show();
      break;
    case SDL_SYSWMEVENT: x_.notice(event.syswm.msg); break;
    case SDL_KEYDOWN: {
      const SDL_Keysym& k = event.key.keysym;
      const std::optional<KeyEvent> key = keyOfPress(k.sym, k.scancode, k.mod);
      textHidden_ = key.has_value() || pressHidesText(k.mod);
      if (key) keys_.push_back(*key);
      break;
    }
    case SDL_TEXTINPUT:
      if (std::exchange(textHidden_, false)) break;
      for (const KeyEvent& key : keysOfText(event.text.text)) keys_.push_back(key);
      break;
    default: break;
  }
}

void SdlWindow::handleWaiting() {
  if (restored_) return;
  // A wait that ended with nothing come on the X connection has nothing for
  // SDL to read; its own delayed work (a focus change, an input method's text)
  // follows input, so shortly after some it is pumped all the same.
  if (std::exchange(quietWake_, false) && Clock::now() - lastXInput_ > kPumpAfterInput) return;
  xQuiet_ = false;
  SDL_PumpEvents();
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(event);
}

bool SdlWindow::ended() const {
  return closed_ || restored_ || idled_ || endRequested_() || x_.windowGone() || x_.connectionLost();
}

void SdlWindow::waitUntil(std::optional<Clock::time_point> deadline, const sigset_t* during) {
  if (restored_) return;
  const int timeout = deadline ? milliseconds(*deadline - Clock::now()) : -1;
  if (!x_.attached()) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, timeout)) handle(event);
    return;
  }
  // The end signals are blocked from the look at endRequested_() until ppoll
  // lets them in: one that comes in between still ends the wait.
  std::optional<HeldSignals> held;
  if (!during) during = &held.emplace().duringWait;
  if (endRequested_() || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
  // Unless nothing has used the connection since it was last seen empty,
  // events Xlib has read already would not wake the poll.
  if (!xQuiet_ && x_.eventsQueued()) return;
  if (x_.waitReadable(timeout, *during)) {
    xQuiet_ = quietWake_ = true;
  } else {
    xQuiet_ = false;
    lastXInput_ = Clock::now();
  }
}

std::optional<KeyEvent> SdlWindow::pollKey() {
  handleWaiting();
  tick();
  if (keys_.empty()) {
    if (ended()) return KeyEvent::endOfInput();
    return std::nullopt;
  }
  KeyEvent key = keys_.front();
  keys_.pop_front();
  lastInput_ = Clock::now();  // the idle time counts from the last key taken
  return key;
}

void SdlWindow::waitForKey(std::optional<int>) {
  // Held for the whole wait (only the poll lets them in), as waitUntil holds
  // them for one.
  std::optional<HeldSignals> held;
  if (x_.attached()) held.emplace();
  for (;;) {
    handleWaiting();
    tick();
    if (!keys_.empty() || ended()) return;
    waitUntil(nextDeadline(), held ? &held->duringWait : nullptr);
  }
}

void SdlWindow::pause(std::chrono::milliseconds length) {
  const Clock::time_point end = Clock::now() + length;
  std::optional<HeldSignals> held;
  if (x_.attached()) held.emplace();
  for (;;) {
    handleWaiting();
    tick();
    if (Clock::now() >= end || ended()) return;
    const std::optional<Clock::time_point> next = nextDeadline();
    waitUntil(next ? std::min(*next, end) : end, held ? &held->duringWait : nullptr);
  }
}

void SdlWindow::flushKeys() {
  handleWaiting();
  keys_.clear();
}

}  // namespace gq::platform
