#pragma once
#include <SDL.h>

struct _XDisplay;
struct _XGC;
struct _XImage;

namespace gq::platform {

class XConnection;

// The window's pixels in memory shared with the X server, sent on a
// connection of its own: a put asks for a completion event there, so no
// round trip waits on it and the window's own connection never wakes for it.
// The pixels are written again only once the server has read them (by then,
// a blink phase later, its completion has long come in).
class XFrame {
 public:
  XFrame() = default;
  ~XFrame();
  XFrame(const XFrame&) = delete;
  XFrame& operator=(const XFrame&) = delete;

  // False (and nothing held) where the server cannot share memory with us.
  bool open(SDL_Window* window, XConnection& x);
  bool opened() const { return display_ != nullptr; }
  void close();

  // The pixels at the window's size, free to be drawn on; null when they
  // cannot be had.
  SDL_Surface* surface(int width, int height);
  // Sends these rectangles of the surface to the window (none: all of it).
  void put(const SDL_Rect* rects, int count);

 private:
  bool allocate(int width, int height);
  void release();
  // Until the server has read what the last put sent.
  void settle();

  XConnection* x_ = nullptr;
  _XDisplay* display_ = nullptr;
  unsigned long window_ = 0;
  _XGC* gc_ = nullptr;
  void* visual_ = nullptr;
  int depth_ = 0;
  int completion_ = 0;  // the event type of a put's completion
  _XImage* image_ = nullptr;
  int shmid_ = -1;
  char* memory_ = nullptr;
  bool attached_ = false;
  SDL_Surface* surface_ = nullptr;
  bool pending_ = false;  // a put the server may still be reading
};

}  // namespace gq::platform
