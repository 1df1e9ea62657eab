#pragma once
#include <SDL.h>

#include <cstdint>

struct xcb_connection_t;

namespace gq::platform {

class XConnection;

// The window's pixels in memory shared with the X server, sent on a
// connection of its own: a put asks for a completion event there, so no
// round trip waits on it and the window's own connection never wakes for it.
// Two pictures, one per blink phase, so that a change of phase is only sent,
// not drawn. Either is written again only once the server has read what was
// sent (by then, a blink phase later, its completion has long come in).
class XFrame {
 public:
  XFrame() = default;
  ~XFrame();
  XFrame(const XFrame&) = delete;
  XFrame& operator=(const XFrame&) = delete;

  // False (and nothing held) where the server cannot share memory with us.
  bool open(SDL_Window* window, XConnection& x);
  bool opened() const { return connection_ != nullptr; }
  void close();

  // Both pictures at the window's size, free to be drawn on; false when they
  // cannot be had.
  bool fit(int width, int height);
  // One of them (after fit()): 1 for the blink's on phase, 0 for its off one.
  SDL_Surface* surface(int phase) const { return images_[phase].surface; }
  // Sends these rectangles of a picture to the window (none: all of it).
  void put(int phase, const SDL_Rect* rects, int count);

 private:
  struct Image {
    std::uint32_t segment;  // the server's name for it; 0: none
    char* memory;
    SDL_Surface* surface;
  };

  bool allocate(Image& image, int width, int height);
  void release(Image& image);
  // Until the server has read what the puts sent.
  void settle();
  // Takes one event from the connection: a completion counted, an error
  // noted for the window.
  void take(const void* event);
  // False, with the window's connection taken as lost, once this one is.
  bool usable();

  XConnection* x_ = nullptr;
  xcb_connection_t* connection_ = nullptr;
  std::uint32_t window_ = 0;
  std::uint32_t gc_ = 0;
  std::uint8_t depth_ = 0;
  std::uint32_t masks_[3] = {};  // red, green, blue
  std::uint8_t completion_ = 0;  // the event type of a put's completion
  Image images_[2] = {{0, nullptr, nullptr}, {0, nullptr, nullptr}};
  int outstanding_ = 0;  // puts whose completion has not been read
};

}  // namespace gq::platform
