#include "platform/window/XConnection.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>

namespace gq::platform {
namespace {

// One window per process; the handlers are Xlib's, for every connection.
Window watched = 0;
Display* watchedDisplay = nullptr;
bool gone = false;
bool lost = false;

// A request that failed is dropped; one that names a window no longer there
// says the window is gone.
void failed(unsigned long resource, int code) {
  if (watched != 0 && resource == watched && (code == BadWindow || code == BadDrawable)) gone = true;
}

int onError(Display*, XErrorEvent* error) {
  failed(error->resourceid, error->error_code);
  return 0;
}

// Called before the exit handler; said nothing for the window's connection.
int onConnectionError(Display* display) {
  if (display == watchedDisplay) lost = true;
  return 0;
}

// Instead of exiting: the connection answers nothing from now on.
void onConnectionExit(Display*, void*) { lost = true; }

}  // namespace

void XConnection::installErrorHandlers() {
  XSetErrorHandler(onError);
  XSetIOErrorHandler(onConnectionError);
}

bool XConnection::attach(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display) return false;
  display_ = info.info.x11.display;
  watchedDisplay = display_;
  watched = info.info.x11.window;
  XSetIOErrorExitHandler(display_, onConnectionExit, nullptr);
  return true;
}

void XConnection::notice(const SDL_SysWMmsg* message) {
  if (!message || message->subsystem != SDL_SYSWM_X11) return;
  const XEvent& event = message->msg.x11.event;
  if (event.type == DestroyNotify && event.xdestroywindow.window == watched) gone = true;
}

bool XConnection::windowGone() const { return gone; }
bool XConnection::connectionLost() const { return lost; }

void XConnection::noteFailure(unsigned long resource, int code) { failed(resource, code); }

void XConnection::noteLost() { lost = true; }

bool XConnection::eventsQueued() { return !lost && XEventsQueued(display_, QueuedAfterFlush) > 0; }

bool XConnection::waitReadable(int timeoutMs, const sigset_t& during) {
  if (lost) return false;
  pollfd readable{ConnectionNumber(display_), POLLIN, 0};
  timespec timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
  return ppoll(&readable, 1, timeoutMs < 0 ? nullptr : &timeout, &during) == 0;
}

}  // namespace gq::platform
