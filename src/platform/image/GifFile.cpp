#include "platform/image/GifFile.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "platform/Palette.h"
#include "platform/image/ImageError.h"

namespace gq::platform {
namespace {

struct Box {
  int left = 0, top = 0, width = 0, height = 0;
};

// The smallest rectangle holding every pixel where the frames differ (one
// pixel when none does).
Box changed(const Picture& before, const Picture& after) {
  int left = after.width, right = -1, top = after.height, bottom = -1;
  for (int y = 0; y < after.height; ++y)
    for (int x = 0; x < after.width; ++x)
      if (before.at(x, y) != after.at(x, y)) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  if (right < 0) return {0, 0, 1, 1};
  return {left, top, right - left + 1, bottom - top + 1};
}

class GifOut {
 public:
  explicit GifOut(const std::filesystem::path& file) : name_(file.string()) {
    int error = 0;
    // Made as other files are made (0666 less the umask), not private to the owner.
    const int fd = ::open(name_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throw ImageError("cannot write " + name_ + ": " + std::strerror(errno));
    gif_ = EGifOpenFileHandle(fd, &error);
    if (!gif_) {
      ::close(fd);
      fail(error);
    }
  }
  ~GifOut() {
    if (gif_) EGifCloseFile(gif_, nullptr);
  }

  void check(int result) {
    if (result == GIF_ERROR) fail(gif_->Error);
  }
  [[noreturn]] void fail(int error) {
    const char* why = GifErrorString(error);
    throw ImageError("cannot write " + name_ + ": " + (why ? why : "GIF error"));
  }
  void close() {
    int error = 0;
    GifFileType* gif = std::exchange(gif_, nullptr);
    if (EGifCloseFile(gif, &error) == GIF_ERROR) fail(error);
  }
  GifFileType* operator->() { return gif_; }
  GifFileType* get() { return gif_; }

 private:
  std::string name_;
  GifFileType* gif_ = nullptr;
};

}  // namespace

void writeGif(const std::filesystem::path& file, std::span<const Picture> frames, int centiseconds) {
  if (frames.empty()) throw ImageError("cannot write " + file.string() + ": no picture");
  GifColorType colours[16];
  for (int i = 0; i < 16; ++i)
    colours[i] = {static_cast<GifByteType>(kCgaRgb[i] >> 16), static_cast<GifByteType>(kCgaRgb[i] >> 8),
                  static_cast<GifByteType>(kCgaRgb[i])};
  std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> map(GifMakeMapObject(16, colours), GifFreeMapObject);

  GifOut gif(file);
  const Picture& first = frames.front();
  EGifSetGifVersion(gif.get(), frames.size() > 1);
  gif.check(EGifPutScreenDesc(gif.get(), first.width, first.height, 4, 0, map.get()));
  if (frames.size() > 1) {
    // NETSCAPE2.0: loop for ever.
    static const GifByteType kLoop[] = {1, 0, 0};
    gif.check(EGifPutExtensionLeader(gif.get(), APPLICATION_EXT_FUNC_CODE));
    gif.check(EGifPutExtensionBlock(gif.get(), 11, "NETSCAPE2.0"));
    gif.check(EGifPutExtensionBlock(gif.get(), 3, kLoop));
    gif.check(EGifPutExtensionTrailer(gif.get()));
  }
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const Picture& frame = frames[i];
    if (frame.width != first.width || frame.height != first.height)
      throw ImageError("cannot write " + file.string() + ": frames of different sizes");
    if (frames.size() > 1) {
      GraphicsControlBlock control{DISPOSE_DO_NOT, false, centiseconds, NO_TRANSPARENT_COLOR};
      GifByteType block[4];
      const std::size_t length = EGifGCBToExtension(&control, block);
      gif.check(EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), block));
    }
    // Later frames carry only what changed; the rest stays from before.
    const Box box = i == 0 ? Box{0, 0, frame.width, frame.height} : changed(frames[i - 1], frame);
    gif.check(EGifPutImageDesc(gif.get(), box.left, box.top, box.width, box.height, false, nullptr));
    for (int y = box.top; y < box.top + box.height; ++y)
      gif.check(EGifPutLine(gif.get(), const_cast<GifPixelType*>(&frame.pixels[static_cast<std::size_t>(y) * frame.width + box.left]),
                            box.width));
  }
  gif.close();
}

}  // namespace gq::platform
