#include "platform/window/XFrame.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include "platform/window/XConnection.h"

namespace gq::platform {

XFrame::~XFrame() { close(); }

bool XFrame::open(SDL_Window* window, XConnection& x) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display) return false;
  Display* display = x.openSecond();
  if (!display) return false;
  int major = 0, minor = 0;
  Bool pixmaps = False;
  XWindowAttributes attributes{};
  if (!XShmQueryVersion(display, &major, &minor, &pixmaps) ||
      !XGetWindowAttributes(display, info.info.x11.window, &attributes) || !attributes.visual ||
      (attributes.visual->c_class != TrueColor && attributes.visual->c_class != DirectColor) ||
      (attributes.depth != 24 && attributes.depth != 32)) {
      XCloseDisplay(display);
    return false;
  }
  x_ = &x;
  display_ = display;
  window_ = info.info.x11.window;
  visual_ = attributes.visual;
  depth_ = attributes.depth;
  completion_ = XShmGetEventBase(display) + ShmCompletion;
  gc_ = XCreateGC(display, window_, 0, nullptr);
  // A server that is not on this machine cannot attach the memory. (SDL gives
  // a DirectColor window a colour map that leaves the pixels as they are.)
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  if (!surface(width, height)) {
    close();
    return false;
  }
  return true;
}

bool XFrame::allocate(int width, int height) {
  XShmSegmentInfo* segment = new XShmSegmentInfo{};
  image_ = XShmCreateImage(display_, static_cast<Visual*>(visual_), depth_, ZPixmap, nullptr, segment, width, height);
  if (!image_) {
    delete segment;
    return false;
  }
  image_->obdata = reinterpret_cast<char*>(segment);
  if (image_->bits_per_pixel != 32) return false;
  shmid_ = shmget(IPC_PRIVATE, static_cast<std::size_t>(image_->bytes_per_line) * height, IPC_CREAT | 0600);
  if (shmid_ < 0) return false;
  memory_ = static_cast<char*>(shmat(shmid_, nullptr, 0));
  // Removed now: the segment goes once both sides have let it go.
  if (memory_ == reinterpret_cast<char*>(-1)) {
    memory_ = nullptr;
    shmctl(shmid_, IPC_RMID, nullptr);
    shmid_ = -1;
    return false;
  }
  segment->shmid = shmid_;
  segment->shmaddr = image_->data = memory_;
  segment->readOnly = False;
  const unsigned long failedBefore = XConnection::failedRequests();
  XShmAttach(display_, segment);
  XSync(display_, False);
  shmctl(shmid_, IPC_RMID, nullptr);
  attached_ = XConnection::failedRequests() == failedBefore && !x_->connectionLost();
  if (!attached_) return false;
  const Visual* visual = static_cast<Visual*>(visual_);
  surface_ = SDL_CreateRGBSurfaceFrom(memory_, width, height, 32, image_->bytes_per_line,
                                      static_cast<Uint32>(visual->red_mask), static_cast<Uint32>(visual->green_mask),
                                      static_cast<Uint32>(visual->blue_mask), 0);
  return surface_ != nullptr;
}

void XFrame::release() {
  settle();
  if (surface_) SDL_FreeSurface(surface_);
  surface_ = nullptr;
  if (image_) {
    auto* segment = reinterpret_cast<XShmSegmentInfo*>(image_->obdata);
    if (attached_ && !x_->connectionLost()) {
      XShmDetach(display_, segment);
      XSync(display_, False);
    }
    image_->data = nullptr;  // not Xlib's to free
    image_->obdata = nullptr;
    XDestroyImage(image_);
    delete segment;
  }
  image_ = nullptr;
  attached_ = false;
  if (memory_) shmdt(memory_);
  memory_ = nullptr;
  shmid_ = -1;
}

void XFrame::close() {
  if (!display_) return;
  release();
  if (!x_->connectionLost()) {
    XFreeGC(display_, gc_);
    XCloseDisplay(display_);
  }
  gc_ = nullptr;
  display_ = nullptr;
}

void XFrame::settle() {
  if (!pending_) return;
  if (x_->connectionLost()) {
    pending_ = false;
    return;
  }
  XEvent event;
  // Its completion is in by now (one read); else every request is waited on,
  // one that failed (the window gone) as well.
  while (pending_ && XEventsQueued(display_, QueuedAfterReading) > 0) {
    XNextEvent(display_, &event);
    if (event.type == completion_) pending_ = false;
  }
  if (!pending_) return;
  XSync(display_, False);
  while (XEventsQueued(display_, QueuedAlready) > 0) XNextEvent(display_, &event);
  pending_ = false;
}

SDL_Surface* XFrame::surface(int width, int height) {
  if (!display_ || x_->connectionLost() || width <= 0 || height <= 0) return nullptr;
  settle();
  if (surface_ && surface_->w == width && surface_->h == height) return surface_;
  release();
  if (!allocate(width, height)) {
    release();
    return nullptr;
  }
  return surface_;
}

void XFrame::put(const SDL_Rect* rects, int count) {
  if (!surface_ || x_->connectionLost()) return;
  const SDL_Rect whole{0, 0, surface_->w, surface_->h};
  if (!rects) {
    rects = &whole;
    count = 1;
  }
  int last = -1;
  for (int i = 0; i < count; ++i)
    if (SDL_HasIntersection(&rects[i], &whole)) last = i;
  if (last < 0) return;
  for (int i = 0; i <= last; ++i) {
    SDL_Rect r{};
    if (!SDL_IntersectRect(&rects[i], &whole, &r)) continue;
    // Requests are taken in order: the last one's completion is every one's.
    XShmPutImage(display_, window_, gc_, image_, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
                 static_cast<unsigned>(r.h), i == last);
  }
  pending_ = true;
  XFlush(display_);
}

}  // namespace gq::platform
