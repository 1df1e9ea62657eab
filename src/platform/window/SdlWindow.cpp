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
    : raster_(font, cellWidth), picture_(raster_.width(), raster_.height()),
      rgb_(picture_.pixels.size()), endRequested_(endRequested ? endRequested : &platform::endRequested) {
  // The program ends on signals its own way; a viewer keeps no screen awake.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // A 720x400 picture in whole multiples is drawn in software: no GL
  // context (and, without a GPU, no llvmpipe threads), a blink costs ~1 ms.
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
  if (x_.attach(window_)) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  SDL_SetWindowMinimumSize(window_, raster_.width() / 2, raster_.height() / 2);
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) fail("cannot draw in the window");
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, raster_.width(),
                               raster_.height());
  if (!texture_) fail("cannot draw in the window");
  SDL_StartTextInput();
  cells_.fill(0);
  raster_.drawScreen(cells_, true, picture_);
  show();
}

SdlWindow::~SdlWindow() { restore(); }

void SdlWindow::restore() {
  if (restored_) return;
  restored_ = true;
  bell_.shutDown();
  // A connection that is lost takes no more requests: SDL's are left undone.
  if (x_.connectionLost()) return;
  XConnection::installErrorHandlers();
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  SDL_Quit();
}

void SdlWindow::present(VisibleCells cells, const CursorState& cursor) {
  if (restored_) return;
  const bool cellsChanged = !std::equal(cells.begin(), cells.end(), cells_.begin());
  if (!cellsChanged && cursor == cursor_) return;
  const Clock::time_point now = Clock::now();
  std::copy(cells.begin(), cells.end(), cells_.begin());
  const bool wasBlinking = blinking_;
  blinking_ = hasBlinkingCells(cells_);
  if (blinking_ && !wasBlinking) {
    blinkOn_ = true;
    nextBlink_ = now + kBlinkHalfPeriod;
  }
  if (cursor != cursor_) {
    // A cursor that moves or changes shape shows at once.
    cursorOn_ = true;
    nextCursor_ = now + kCursorHalfPeriod;
  }
  cursor_ = cursor;
  raster_.drawScreen(cells_, blinkOn_, picture_);
  if (cursorOn_) raster_.drawCursor(cells_, cursor_, picture_);
  show();
}

void SdlWindow::show() {
  if (x_.windowGone() || x_.connectionLost()) return;
  for (std::size_t i = 0; i < rgb_.size(); ++i) rgb_[i] = kCgaRgb[picture_.pixels[i]];
  SDL_UpdateTexture(texture_, nullptr, rgb_.data(), picture_.width * static_cast<int>(sizeof(std::uint32_t)));
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const Placement at = letterbox(width, height, picture_.width, picture_.height);
  const SDL_Rect target{at.x, at.y, at.width, at.height};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  SDL_RenderPresent(renderer_);
}

void SdlWindow::drawCursorCell() {
  if (!cursor_.visible || cursor_.row < 1 || cursor_.row > kRows || cursor_.column < 1 || cursor_.column > kColumns)
    return;
  raster_.drawScreenCell(cells_, cursor_.row, cursor_.column, blinkOn_, picture_);
  if (cursorOn_) raster_.drawCursor(cells_, cursor_, picture_);
}

void SdlWindow::tick() {
  if (restored_) return;
  const Clock::time_point now = Clock::now();
  bool changed = false;
  if (blinking_ && now >= nextBlink_) {
    blinkOn_ = !blinkOn_;
    nextBlink_ = now + kBlinkHalfPeriod;
    raster_.drawBlinking(cells_, blinkOn_, picture_);
    drawCursorCell();
    changed = true;
  }
  if (cursor_.visible && now >= nextCursor_) {
    cursorOn_ = !cursorOn_;
    nextCursor_ = now + kCursorHalfPeriod;
    drawCursorCell();
    changed = true;
  }
  bell_.closeIfDone();
  if (changed) show();
}

std::optional<SdlWindow::Clock::time_point> SdlWindow::nextDeadline() const {
  std::optional<Clock::time_point> next = bell_.closeAt();
  auto consider = [&next](Clock::time_point t) { next = next ? std::min(*next, t) : t; };
  if (blinking_) consider(nextBlink_);
  if (cursor_.visible) consider(nextCursor_);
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
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: show(); break;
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
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle(event);
}

bool SdlWindow::ended() const {
  return closed_ || restored_ || endRequested_() || x_.windowGone() || x_.connectionLost();
}

void SdlWindow::waitUntil(std::optional<Clock::time_point> deadline) {
  if (restored_) return;
  const int timeout = deadline ? milliseconds(*deadline - Clock::now()) : -1;
  if (!x_.attached()) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, timeout)) handle(event);
    return;
  }
  // The end signals are blocked from the look at endRequested() until ppoll
  // lets them in: one that comes in between still ends the wait.
  const HeldSignals held;
  if (!endRequested() && !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) && !x_.eventsQueued())
    x_.waitReadable(timeout, held.duringWait);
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
  return key;
}

void SdlWindow::waitForKey(std::optional<int>) {
  for (;;) {
    handleWaiting();
    tick();
    if (!keys_.empty() || ended()) return;
    waitUntil(nextDeadline());
  }
}

void SdlWindow::pause(std::chrono::milliseconds length) {
  const Clock::time_point end = Clock::now() + length;
  for (;;) {
    handleWaiting();
    tick();
    if (Clock::now() >= end || ended()) return;
    const std::optional<Clock::time_point> next = nextDeadline();
    waitUntil(next ? std::min(*next, end) : end);
  }
}

void SdlWindow::flushKeys() {
  handleWaiting();
  keys_.clear();
}

}  // namespace gq::platform
