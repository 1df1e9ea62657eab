#pragma once
#include <SDL.h>
#include <signal.h>

struct _XDisplay;

namespace gq::platform {

// The X connection under an SDL window, when the window is an X window.
// The window waits on it itself: SDL's own wait wakes itself up with a
// request on a second connection, which the server may take after the window
// is destroyed. X errors never end the process; a window destroyed by another
// client or a connection lost is the window's close.
class XConnection {
 public:
  // Handlers that record the errors instead of exiting: once before SDL opens
  // the display (so that SDL's own handler falls back to them), and again
  // before the teardown.
  static void installErrorHandlers();

  // Takes the window's display and id; false when it is not an X window.
  bool attach(SDL_Window* window);
  bool attached() const { return display_ != nullptr; }

  // An X event as SDL passes it on (SDL_SYSWMEVENT).
  void notice(const SDL_SysWMmsg* message);
  bool windowGone() const;
  bool connectionLost() const;
  // What another connection to the display says: a request refused (for
  // this resource, with this code), the connection lost.
  void noteFailure(unsigned long resource, int code);
  void noteLost();

  // Whether X events wait in Xlib's queue, after sending what is buffered.
  bool eventsQueued();

  // Blocks until the connection has input, the timeout passes (-1: none) or
  // a signal that `during` leaves unblocked arrives; true when the timeout
  // passed with no input.
  bool waitReadable(int timeoutMs, const sigset_t& during);

 private:
  _XDisplay* display_ = nullptr;
};

}  // namespace gq::platform
