/*
 * Copies two equally sized pictures to SDL's X window through shared memory, over an xcb
 * connection of its own. open() checks that the window's pixels can be written directly as 32-bit
 * values, then fit() allocates both pictures; put() sends rectangles of one of them. The server
 * reads the memory after put() has returned, so fit() and close() call settle() before the
 * pictures are drawn on again or freed. Refused requests and a lost connection are passed to the
 * XConnection, which also tells this code when to stop sending.
 */
#include "platform/window/XFrame.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdlib>

#include "platform/window/XConnection.h"

namespace gq::platform {
namespace {

// Completions left unread for so many puts are read before the next.
constexpr int kUnreadCompletions = 16;

// The visual's colour masks, when its pixels are colours as they are.
bool directColours(const xcb_setup_t* setup, xcb_visualid_t id, std::uint8_t depth, std::uint32_t (&masks)[3]) {
  // The same visual must be listed under the window's own depth; one that is not found counts as
  // unusable.
  for (auto screens = xcb_setup_roots_iterator(setup); screens.rem; xcb_screen_next(&screens))
    for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem; xcb_depth_next(&depths)) {
      if (depths.data->depth != depth) continue;
      for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals)) {
        const xcb_visualtype_t* v = visuals.data;
        if (v->visual_id != id) continue;
        // SDL gives a DirectColor window a colour map that leaves pixels as
        // they are.
        if (v->_class != XCB_VISUAL_CLASS_TRUE_COLOR && v->_class != XCB_VISUAL_CLASS_DIRECT_COLOR) return false;
        masks[0] = v->red_mask;
        masks[1] = v->green_mask;
        masks[2] = v->blue_mask;
        return true;
      }
    }
  return false;
}

// Whether the depth's pixels take 32 bits, rows padded to 32.
bool fourBytesAPixel(const xcb_setup_t* setup, std::uint8_t depth) {
  // Depth and storage differ: a depth of 24 may be stored in 24 or 32 bits. Only the latter
  // matches the surfaces' rows of width * 4 bytes.
  for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem; xcb_format_next(&formats))
    if (formats.data->depth == depth) return formats.data->bits_per_pixel == 32 && formats.data->scanline_pad == 32;
  return false;
}

}  // namespace

XFrame::~XFrame() { close(); }

bool XFrame::open(SDL_Window* window, XConnection& x) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display) return false;
  xcb_connection_t* c = xcb_connect(DisplayString(info.info.x11.display), nullptr);
  // xcb_connect returns an object even when it fails, and that still has to be disconnected.
  if (xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    return false;
  }
  const auto id = static_cast<xcb_window_t>(info.info.x11.window);
  // This reply belongs to the connection and must not be freed, unlike the two below.
  const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
  xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr);
  xcb_get_window_attributes_reply_t* attributes =
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr);
  const bool usable = shm && shm->present && geometry && attributes &&
                      (geometry->depth == 24 || geometry->depth == 32) &&
                      directColours(xcb_get_setup(c), attributes->visual, geometry->depth, masks_) &&
                      fourBytesAPixel(xcb_get_setup(c), geometry->depth);
  if (usable) depth_ = geometry->depth;
  std::free(geometry);
  std::free(attributes);
  if (!usable) {
    xcb_disconnect(c);
    return false;
  }
  // Set before fit(), which reaches the XConnection through usable(). Until connection_ is set,
  // close() does nothing, so the earlier failures disconnect by themselves.
  x_ = &x;
  connection_ = c;
  window_ = id;
  // The server assigns extension event numbers at run time, so the completion's is its base plus
  // the offset.
  completion_ = static_cast<std::uint8_t>(shm->first_event + XCB_SHM_COMPLETION);
  gc_ = xcb_generate_id(c);
  xcb_create_gc(c, gc_, window_, 0, nullptr);
  // A server that is not on this machine cannot attach the memory.
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  if (!fit(width, height)) {
    close();
    return false;
  }
  return true;
}

// Needs x_ and connection_. A failure seen first on this connection is recorded in the
// XConnection, so later calls stop at the first test.
bool XFrame::usable() {
  if (x_->connectionLost()) return false;
  if (!xcb_connection_has_error(connection_)) return true;
  x_->noteLost();
  return false;
}

bool XFrame::allocate(Image& to, int width, int height) {
  // Four bytes a pixel: 720x400 takes 720 * 4 * 400 = 1,152,000 bytes, for each of the two
  // pictures.
  const int id = shmget(IPC_PRIVATE, static_cast<std::size_t>(width) * 4 * height, IPC_CREAT | 0600);
  if (id < 0) return false;
  void* memory = shmat(id, nullptr, 0);
  if (memory == reinterpret_cast<void*>(-1)) {
    shmctl(id, IPC_RMID, nullptr);
    return false;
  }
  // Stored before the attach is tried, so that release() can unmap it if a later step fails.
  to.memory = static_cast<char*>(memory);
  const std::uint32_t segment = xcb_generate_id(connection_);
  xcb_generic_error_t* error =
      xcb_request_check(connection_, xcb_shm_attach_checked(connection_, segment, static_cast<std::uint32_t>(id), 0));
  // Removed now: the segment goes once both sides have let it go.
  shmctl(id, IPC_RMID, nullptr);
  if (error || !usable()) {
    std::free(error);
    return false;
  }
  to.segment = segment;
  // The surface borrows the memory and does not free it; release() therefore frees the surface
  // first and unmaps afterwards.
  to.surface = SDL_CreateRGBSurfaceFrom(to.memory, width, height, 32, width * 4, masks_[0], masks_[1], masks_[2], 0);
  return to.surface != nullptr;
}

// Takes a half-built image as well, undoing only what is set, and leaves it empty so that a second
// release does nothing.
void XFrame::release(Image& image) {
  if (image.surface) SDL_FreeSurface(image.surface);
  // After settle(): the server reads none of it any more.
  if (image.segment && usable()) {
    xcb_shm_detach(connection_, image.segment);
    xcb_flush(connection_);
  }
  if (image.memory) shmdt(image.memory);
  image = Image{0, nullptr, nullptr};
}

void XFrame::close() {
  if (!connection_) return;
  settle();
  for (Image& image : images_) release(image);
  if (usable()) {
    xcb_free_gc(connection_, gc_);
    xcb_flush(connection_);
  }
  xcb_disconnect(connection_);
  connection_ = nullptr;
}

void XFrame::take(const void* event) {
  const auto* e = static_cast<const xcb_generic_event_t*>(event);
  // The top bit only marks an event sent by another client, so it is masked off.
  if ((e->response_type & 0x7F) == completion_) {
    --outstanding_;
  } else if (e->response_type == 0) {
    const auto* error = static_cast<const xcb_generic_error_t*>(event);
    x_->noteFailure(error->resource_id, error->error_code);
  }
}

void XFrame::settle() {
  if (outstanding_ == 0) return;
  if (!usable()) {
    outstanding_ = 0;
    return;
  }
  // The completions are in by now (one read); else every request is waited
  // on, one that failed (the window gone) as well.
  while (outstanding_ > 0) {
    // Events already read come first; only when there are none is the socket read, without
    // blocking.
    xcb_generic_event_t* event = xcb_poll_for_queued_event(connection_);
    if (!event) event = xcb_poll_for_event(connection_);
    if (!event) break;
    take(event);
    std::free(event);
  }
  if (outstanding_ > 0 && usable()) {
    // The answer to this harmless request arrives after the events and errors of all earlier ones,
    // so once it is here they are all in the queue. A refused put sends no completion, and waiting
    // for one would never end.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    while (xcb_generic_event_t* event = xcb_poll_for_queued_event(connection_)) {
      take(event);
      std::free(event);
    }
  }
  outstanding_ = 0;
}

bool XFrame::fit(int width, int height) {
  if (!connection_ || !usable() || width <= 0 || height <= 0) return false;
  // Needed even when the size is unchanged: the caller draws into the pictures next, and the
  // server may still be reading them.
  settle();
  if (images_[0].surface && images_[0].surface->w == width && images_[0].surface->h == height) return true;
  for (Image& image : images_) release(image);
  for (Image& image : images_)
    if (!allocate(image, width, height)) {
      // Both pictures or neither: a failure on the second frees the first too, and put() then
      // returns at once.
      for (Image& held : images_) release(held);
      return false;
    }
  return true;
}

void XFrame::put(int phase, const SDL_Rect* rects, int count) {
  const Image& from = images_[phase];
  if (!from.surface || !usable()) return;
  const SDL_Rect whole{0, 0, from.surface->w, from.surface->h};
  if (!rects) {
    rects = &whole;
    count = 1;
  }
  // Finds the last rectangle that touches the picture, as that one asks for the completion. With
  // three rectangles and the third outside, last is 1; were it 2, the skipped request would leave
  // no completion to wait for.
  int last = -1;
  for (int i = 0; i < count; ++i)
    if (SDL_HasIntersection(&rects[i], &whole)) last = i;
  if (last < 0) return;
  if (outstanding_ >= kUnreadCompletions) settle();
  for (int i = 0; i <= last; ++i) {
    SDL_Rect r{};
    if (!SDL_IntersectRect(&rects[i], &whole, &r)) continue;
    // Requests are taken in order: the last one's completion is every one's.
    xcb_shm_put_image(connection_, window_, gc_, static_cast<std::uint16_t>(whole.w),
                      static_cast<std::uint16_t>(whole.h), static_cast<std::uint16_t>(r.x),
                      static_cast<std::uint16_t>(r.y), static_cast<std::uint16_t>(r.w),
                      static_cast<std::uint16_t>(r.h), static_cast<std::int16_t>(r.x), static_cast<std::int16_t>(r.y),
                      depth_, XCB_IMAGE_FORMAT_Z_PIXMAP, i == last, from.segment, 0);
  }
  // Counts one for the whole call, however many rectangles were sent, to match its single
  // completion.
  ++outstanding_;
  xcb_flush(connection_);
}

}  // namespace gq::platform
