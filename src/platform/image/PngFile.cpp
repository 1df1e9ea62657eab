#include "platform/image/PngFile.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/Palette.h"
#include "platform/image/ImageError.h"

namespace gq::platform {
namespace {

struct Failure {
  char message[200] = "";
};

void onError(png_structp png, png_const_charp message) {
  auto* failure = static_cast<Failure*>(png_get_error_ptr(png));
  std::snprintf(failure->message, sizeof failure->message, "%s", message);
  std::longjmp(png_jmpbuf(png), 1);
}

void onWarning(png_structp, png_const_charp) {}

// The libpng calls, kept free of C++ objects that a longjmp would skip.
bool encode(std::FILE* out, const Picture& picture, Failure& failure) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, onError, onWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 4,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i)
    palette[i] = {static_cast<png_byte>(kCgaRgb[i] >> 16), static_cast<png_byte>(kCgaRgb[i] >> 8),
                  static_cast<png_byte>(kCgaRgb[i])};
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  png_set_packing(png);  // one byte a pixel in, four bits a pixel in the file
  for (int y = 0; y < picture.height; ++y)
    png_write_row(png, picture.pixels.data() + static_cast<std::size_t>(y) * picture.width);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

void writePng(const std::filesystem::path& file, const Picture& picture) {
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) throw ImageError("cannot write " + file.string() + ": " + std::strerror(errno));
  Failure failure;
  const bool encoded = encode(out, picture, failure);
  const bool written = std::fflush(out) == 0 && !std::ferror(out);
  const int writeErrno = errno;
  const bool closed = std::fclose(out) == 0;
  if (!encoded) throw ImageError("cannot write " + file.string() + ": " + failure.message);
  if (!written || !closed) throw ImageError("cannot write " + file.string() + ": " + std::strerror(writeErrno));
}

}  // namespace gq::platform
