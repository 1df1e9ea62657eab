#include "platform/window/XFrame.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include "platform/window/XConnection.h"

namespace gq::platform {
namespace {

// Completions left unread for so many puts are read before the next.
constexpr int kUnreadCompletions = 16;

}  // namespace

XFrame::~XFrame() { close(); }

bool XFrame::open(SDL_Window* window, XConnection& x) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display) return false;
  Display* display = x.openSecond();
  if (!display) return false;
  int opcode = 0, firstEvent = 0, firstError = 0, major = 0, minor = 0;
  Bool pixmaps = False;
  XWindowAttributes attributes{};
  // Asked by name first: Xlib's own look complains on standard error of an
  // extension that is missing. SDL gives a DirectColor window a colour map
  // that leaves pixels as they are.
  if (!XQueryExtension(display, "MIT-SHM", &opcode, &firstEvent, &firstError) ||
      !XShmQueryVersion(display, &major, &minor, &pixmaps) ||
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
  // A server that is not on this machine cannot attach the memory.
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  if (!fit(width, height)) {
    close();
    return false;
  }
  return true;
}

bool XFrame::allocate(Image& to, int width, int height) {
  auto* segment = new XShmSegmentInfo{};
  to.segment = segment;
  to.image = XShmCreateImage(display_, static_cast<Visual*>(visual_), depth_, ZPixmap, nullptr, segment, width, height);
  if (!to.image || to.image->bits_per_pixel != 32) return false;
  const int id = shmget(IPC_PRIVATE, static_cast<std::size_t>(to.image->bytes_per_line) * height, IPC_CREAT | 0600);
  if (id < 0) return false;
  void* memory = shmat(id, nullptr, 0);
  if (memory == reinterpret_cast<void*>(-1)) {
    shmctl(id, IPC_RMID, nullptr);
    return false;
  }
  to.memory = static_cast<char*>(memory);
  segment->shmid = id;
  segment->shmaddr = to.image->data = to.memory;
  segment->readOnly = False;
  const unsigned long failedBefore = XConnection::failedRequests();
  XShmAttach(display_, segment);
  XSync(display_, False);
  // Removed now: the segment goes once both sides have let it go.
  shmctl(id, IPC_RMID, nullptr);
  to.attached = XConnection::failedRequests() == failedBefore && !x_->connectionLost();
  if (!to.attached) return false;
  const Visual* visual = static_cast<Visual*>(visual_);
  to.surface = SDL_CreateRGBSurfaceFrom(to.memory, width, height, 32, to.image->bytes_per_line,
                                        static_cast<Uint32>(visual->red_mask), static_cast<Uint32>(visual->green_mask),
                                        static_cast<Uint32>(visual->blue_mask), 0);
  return to.surface != nullptr;
}

void XFrame::release(Image& image) {
  if (image.surface) SDL_FreeSurface(image.surface);
  auto* segment = static_cast<XShmSegmentInfo*>(image.segment);
  if (image.attached && !x_->connectionLost()) {
    XShmDetach(display_, segment);
    XSync(display_, False);
  }
  if (image.image) {
    image.image->data = nullptr;  // not Xlib's to free
    XDestroyImage(image.image);
  }
  if (image.memory) shmdt(image.memory);
  delete segment;
  image = Image{nullptr, nullptr, nullptr, false, nullptr};
}

void XFrame::close() {
  if (!display_) return;
  settle();
  for (Image& image : images_) release(image);
  if (!x_->connectionLost()) {
    XFreeGC(display_, gc_);
    XCloseDisplay(display_);
  }
  gc_ = nullptr;
  display_ = nullptr;
}

void XFrame::settle() {
  if (outstanding_ == 0) return;
  if (x_->connectionLost()) {
    outstanding_ = 0;
    return;
  }
  XEvent event;
  // The completions are in by now (one read); else every request is waited
  // on, one that failed (the window gone) as well.
  while (outstanding_ > 0 && XEventsQueued(display_, QueuedAfterReading) > 0) {
    XNextEvent(display_, &event);
    if (event.type == completion_) --outstanding_;
  }
  if (outstanding_ == 0) return;
  XSync(display_, False);
  while (XEventsQueued(display_, QueuedAlready) > 0) XNextEvent(display_, &event);
  outstanding_ = 0;
}

bool XFrame::fit(int width, int height) {
  if (!display_ || x_->connectionLost() || width <= 0 || height <= 0) return false;
  settle();
  if (images_[0].surface && images_[0].surface->w == width && images_[0].surface->h == height) return true;
  for (Image& image : images_) release(image);
  for (Image& image : images_)
    if (!allocate(image, width, height)) {
      for (Image& held : images_) release(held);
      return false;
    }
  return true;
}

void XFrame::put(int phase, const SDL_Rect* rects, int count) {
  Image& from = images_[phase];
  if (!from.surface || x_->connectionLost()) return;
  const SDL_Rect whole{0, 0, from.surface->w, from.surface->h};
  if (!rects) {
    rects = &whole;
    count = 1;
  }
  int last = -1;
  for (int i = 0; i < count; ++i)
    if (SDL_HasIntersection(&rects[i], &whole)) last = i;
  if (last < 0) return;
  if (outstanding_ >= kUnreadCompletions) settle();
  for (int i = 0; i <= last; ++i) {
    SDL_Rect r{};
    if (!SDL_IntersectRect(&rects[i], &whole, &r)) continue;
    // Requests are taken in order: the last one's completion is every one's.
    XShmPutImage(display_, window_, gc_, from.image, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
                 static_cast<unsigned>(r.h), i == last);
  }
  ++outstanding_;
  XFlush(display_);
}

}  // namespace gq::platform
