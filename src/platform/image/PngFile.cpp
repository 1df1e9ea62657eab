/*
 * Writes a sixteen-colour picture as a PNG, a row at a time, through libpng to a sink. The
 * constructor sends the header and palette, then exactly `height` rows must come before the
 * finish. libpng reports errors by longjmp, so each group of its calls sits in a small function
 * that turns the jump into a false result, and the PngWriter methods turn that into an exception.
 * A failure frees the libpng structures at once and leaves the writer unusable.
 */
#include "platform/image/PngFile.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <string>

#include "platform/Palette.h"
#include "platform/image/ImageError.h"

namespace gq::platform {

// Reached by the callbacks through libpng's error and write pointers, so it lives on the heap at a
// fixed address until fail or the destructor frees it.
struct PngWriter::State {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ByteSink* sink = nullptr;
  std::exception_ptr sinkError;
  char message[200] = "";
};

namespace {

using State = PngWriter::State;

void onError(png_structp png, png_const_charp message) {
  auto* state = static_cast<State*>(png_get_error_ptr(png));
  std::snprintf(state->message, sizeof state->message, "%s", message);
  // libpng does not expect its error handler to return; the jump lands in whichever of start,
  // writeRow or end is running.
  std::longjmp(png_jmpbuf(png), 1);
}

void onWarning(png_structp, png_const_charp) {}

// The sink's exception is kept, never thrown through libpng.
bool put(State* state, png_bytep bytes, png_size_t size) noexcept {
  try {
    state->sink->write(bytes, size);
    return true;
  } catch (...) {
    if (!state->sinkError) state->sinkError = std::current_exception();  // the first failure says why
    return false;
  }
}

void onWrite(png_structp png, png_bytep bytes, png_size_t size) {
  auto* state = static_cast<State*>(png_get_io_ptr(png));
  // put has already left its try block and caught the exception, so the jump made by png_error
  // skips no C++ cleanup.
  if (!put(state, bytes, size)) png_error(png, "the write failed");
}

void onFlush(png_structp) {}

// The libpng calls, each behind its own setjmp and free of C++ objects that a
// longjmp would skip.
bool start(State* s, png_uint_32 width, png_uint_32 height) {
  // setjmp gives 0 when first called and 1 when onError jumps back here. Each function sets its
  // own, because a jump into one that has returned is undefined.
  if (setjmp(png_jmpbuf(s->png))) return false;
  png_set_write_fn(s->png, s, onWrite, onFlush);
  png_set_IHDR(s->png, s->info, width, height, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i)
    palette[i] = {static_cast<png_byte>(kCgaRgb[i] >> 16), static_cast<png_byte>(kCgaRgb[i] >> 8),
                  static_cast<png_byte>(kCgaRgb[i])};
  png_set_PLTE(s->png, s->info, palette, 16);
  png_write_info(s->png, s->info);
  png_set_packing(s->png);  // one byte a pixel in, four bits a pixel in the file
  return true;
}

bool writeRow(State* s, const std::uint8_t* pixels) {
  if (setjmp(png_jmpbuf(s->png))) return false;
  png_write_row(s->png, pixels);
  return true;
}

bool end(State* s) {
  if (setjmp(png_jmpbuf(s->png))) return false;
  png_write_end(s->png, s->info);
  return true;
}

}  // namespace

void checkPngSize(long long width, long long height) {
  // A throwaway structure, made only to ask libpng for its limits and destroyed before any of the
  // size errors is thrown.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) throw ImageError("libpng cannot start");
  const long long widest = png_get_user_width_max(png), highest = png_get_user_height_max(png);
  png_destroy_write_struct(&png, nullptr);
  if (width < 1 || height < 1) throw ImageError("a PNG has at least one pixel each way");
  if (width > widest || height > highest)
    throw ImageError("a PNG is at most " + std::to_string(widest) + "x" + std::to_string(highest) +
                     " pixels (libpng's limit); this one would be " + std::to_string(width) + "x" +
                     std::to_string(height));
}

PngWriter::PngWriter(ByteSink& sink, int width, int height) : state_(new State), rowsLeft_(height) {
  state_->sink = &sink;
  try {
    checkPngSize(width, height);
  } catch (...) {
    // The destructor does not run when the constructor throws, so the state is freed by hand here
    // and by fail below.
    delete state_;
    throw;
  }
  state_->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, state_, onError, onWarning);
  if (state_->png) state_->info = png_create_info_struct(state_->png);
  // info also stays null when png could not be created, so one test covers both allocations.
  if (!state_->info) {
    std::snprintf(state_->message, sizeof state_->message, "libpng is out of memory");
    fail();
  }
  if (!start(state_, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height))) fail();
}

PngWriter::~PngWriter() {
  if (!state_) return;
  png_destroy_write_struct(&state_->png, &state_->info);
  delete state_;
}

void PngWriter::fail() {
  // Both are copied out first, since the state that holds them is deleted before the throw.
  std::exception_ptr sinkError = state_->sinkError;
  const std::string message = state_->message;
  png_destroy_write_struct(&state_->png, &state_->info);
  delete state_;
  // Makes the destructor do nothing and later calls to row or finish throw.
  state_ = nullptr;
  if (sinkError) std::rethrow_exception(sinkError);
  throw ImageError(message);
}

void PngWriter::row(const std::uint8_t* pixels) {
  if (!state_ || rowsLeft_ <= 0) throw ImageError("a row past the PNG's height");
  if (!writeRow(state_, pixels)) fail();
  --rowsLeft_;
}

void PngWriter::finish() {
  if (!state_ || rowsLeft_ != 0) throw ImageError("the PNG is short of rows");
  if (!end(state_)) fail();
}

void writePng(ByteSink& sink, const Picture& picture) {
  PngWriter png(sink, picture.width, picture.height);
  for (int y = 0; y < picture.height; ++y) png.row(picture.pixels.data() + static_cast<std::size_t>(y) * picture.width);
  png.finish();
}

}  // namespace gq::platform
