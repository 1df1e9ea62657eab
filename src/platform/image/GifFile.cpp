/*
 * Writes sixteen-colour pictures as a GIF, still or animated, handing giflib's bytes to a sink as
 * they are made. The constructor sends the header and palette; then each frame announces its box
 * and must receive exactly that many rows before the next frame or the finish. An exception from
 * the sink is stored while giflib is on the stack and rethrown once its call has returned with an
 * error. For an animation, each picture is compared with the one before and only the differing box
 * is sent.
 */
#include "platform/image/GifFile.h"

#include <gif_lib.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "platform/Palette.h"
#include "platform/image/ImageError.h"

namespace gq::platform {
// The sink's exception is kept, never thrown through giflib.
int GifWriter::put(GifFileType* gif, const std::uint8_t* bytes, int size) noexcept {
  auto* writer = static_cast<GifWriter*>(gif->UserData);
  try {
    writer->sink_.write(bytes, static_cast<std::size_t>(size));
    return size;
  } catch (...) {
    if (!writer->sinkError_) writer->sinkError_ = std::current_exception();  // the first failure says why
    // Fewer bytes than asked for tells giflib that the write failed; its error then reaches fail,
    // which rethrows the kept exception.
    return 0;
  }
}

void checkGifSize(long long width, long long height) {
  if (width < 1 || height < 1) throw ImageError("a GIF has at least one pixel each way");
  if (width > kGifLargest || height > kGifLargest)
    throw ImageError("a GIF is at most " + std::to_string(kGifLargest) + " pixels wide and high; this one would be " +
                     std::to_string(width) + "x" + std::to_string(height) + " (a PNG holds more)");
}

GifWriter::GifWriter(ByteSink& sink, int width, int height, bool animated)
    : sink_(sink), animated_(animated), width_(width), height_(height) {
  checkGifSize(width, height);
  int error = 0;
  gif_ = EGifOpen(this, put, &error);
  if (!gif_) fail(error);
  try {
    EGifSetGifVersion(gif_, animated);
    GifColorType colours[16];
    // The casts keep the low eight bits, so shifts by 16, 8 and 0 pick out red, green and blue.
    for (int i = 0; i < 16; ++i)
      colours[i] = {static_cast<GifByteType>(kCgaRgb[i] >> 16), static_cast<GifByteType>(kCgaRgb[i] >> 8),
                    static_cast<GifByteType>(kCgaRgb[i])};
    std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> map(GifMakeMapObject(16, colours), GifFreeMapObject);
    check(EGifPutScreenDesc(gif_, width, height, 4, 0, map.get()));
    if (animated) {
      // NETSCAPE2.0: loop for ever.
      static const GifByteType kLoop[] = {1, 0, 0};
      check(EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE));
      check(EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0"));
      check(EGifPutExtensionBlock(gif_, 3, kLoop));
      check(EGifPutExtensionTrailer(gif_));
    }
  } catch (...) {
    // The destructor does not run for a constructor that throws.
    EGifCloseFile(std::exchange(gif_, nullptr), nullptr);
    throw;
  }
}

GifWriter::~GifWriter() {
  if (gif_) EGifCloseFile(gif_, nullptr);
}

void GifWriter::check(int result) {
  if (result == GIF_ERROR) fail(gif_->Error);
}

void GifWriter::fail(int error) {
  // The sink's own error comes first, as giflib's would only say that a write failed.
  if (sinkError_) std::rethrow_exception(sinkError_);
  const char* why = GifErrorString(error);
  throw ImageError(why ? why : "GIF error");
}

void GifWriter::frame(const Box& box, int centiseconds) {
  if (rowsLeft_ != 0) throw ImageError("a GIF frame is short of rows");
  if (box.left < 0 || box.top < 0 || box.width < 1 || box.height < 1 || box.left + box.width > width_ ||
      box.top + box.height > height_)
    throw ImageError("a GIF frame outside the picture");
  if (animated_) {
    // Each frame stays on screen under the next, which is what lets a later frame carry just its
    // changed box.
    GraphicsControlBlock control{DISPOSE_DO_NOT, false, centiseconds, NO_TRANSPARENT_COLOR};
    GifByteType block[4];
    const std::size_t length = EGifGCBToExtension(&control, block);
    check(EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), block));
  }
  check(EGifPutImageDesc(gif_, box.left, box.top, box.width, box.height, false, nullptr));
  // Counted down by row; frame and finish refuse to go on until it is back at 0.
  rowsLeft_ = box.height;
}

void GifWriter::row(const std::uint8_t* pixels) {
  if (rowsLeft_ <= 0) throw ImageError("a row past the GIF frame");
  check(EGifPutLine(gif_, const_cast<GifPixelType*>(pixels), gif_->Image.Width));
  --rowsLeft_;
}

// The last call on a writer: afterwards there is no giflib handle to write through.
void GifWriter::finish() {
  if (rowsLeft_ != 0) throw ImageError("a GIF frame is short of rows");
  int error = 0;
  // Closing frees the handle even when it fails, so gif_ is emptied first and the destructor
  // cannot close it again.
  GifFileType* gif = std::exchange(gif_, nullptr);
  if (EGifCloseFile(gif, &error) == GIF_ERROR) fail(error);
}

Box changedBox(const Picture& before, const Picture& after) {
  // Starts as an inside-out box that the first difference sets right. Differences at (3,2) and
  // (7,4) give left 3, top 2, width 5, height 3.
  int left = after.width, right = -1, top = after.height, bottom = -1;
  for (int y = 0; y < after.height; ++y)
    for (int x = 0; x < after.width; ++x)
      if (before.at(x, y) != after.at(x, y)) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  // GifWriter::frame refuses an empty box, and a frame is still needed to keep its share of the
  // time.
  if (right < 0) return {0, 0, 1, 1};
  return {left, top, right - left + 1, bottom - top + 1};
}

void writeGif(ByteSink& sink, std::span<const Picture> frames, int centiseconds) {
  if (frames.empty()) throw ImageError("no picture");
  const Picture& first = frames.front();
  for (const Picture& frame : frames)
    if (frame.width != first.width || frame.height != first.height) throw ImageError("frames of different sizes");
  GifWriter gif(sink, first.width, first.height, frames.size() > 1);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const Picture& frame = frames[i];
    // The first frame covers the whole picture, so later boxes have something to be drawn over.
    const Box box = i == 0 ? Box{0, 0, frame.width, frame.height} : changedBox(frames[i - 1], frame);
    gif.frame(box, centiseconds);
    for (int y = box.top; y < box.top + box.height; ++y)
      gif.row(&frame.pixels[static_cast<std::size_t>(y) * frame.width + box.left]);
  }
  gif.finish();
}

}  // namespace gq::platform
