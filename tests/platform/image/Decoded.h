/*
 * Decodes PNG and GIF files with libpng and giflib into plain 0xRRGGBB pixels, so that tests can
 * compare pictures without the code that wrote them. A file that cannot be read gives an empty
 * picture or an animation without frames, so callers check the size or the frame count before they
 * ask for a pixel.
 */
#pragma once
#include <gif_lib.h>
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace gq::test {

// A decoded picture as 0xRRGGBB pixels.
struct Rgb {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  // Rows follow one another from the top. There is no range check: x and y must lie within the
  // picture.
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// A PNG file through libpng's reader; empty on failure.
inline Rgb readPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  // Set between the two read calls: it makes libpng convert to three bytes a pixel, and
  // PNG_IMAGE_SIZE below depends on it.
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return {};
  Rgb out{static_cast<int>(image.width), static_cast<int>(image.height), {}};
  for (std::size_t i = 0; i + 2 < bytes.size(); i += 3)
    out.pixels.push_back(static_cast<std::uint32_t>(bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2]));
  return out;
}

// A GIF's frames as shown one after the other, and each frame's delay.
struct Animation {
  std::vector<Rgb> frames;
  // In step with frames; -1 where a frame has no graphics control block.
  std::vector<int> centiseconds;
  bool loops = false;
};

inline Animation readGif(const std::string& path) {
  Animation out;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (!gif) return out;
  if (DGifSlurp(gif) != GIF_OK) {
    DGifCloseFile(gif, &error);
    return out;
  }
  // One canvas for all frames: a frame may cover only part of the screen, and the rest keeps what
  // earlier frames drew.
  Rgb canvas{gif->SWidth, gif->SHeight, std::vector<std::uint32_t>(static_cast<std::size_t>(gif->SWidth) * gif->SHeight)};
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    // A frame's own colour table takes precedence over the file's.
    const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    const GifImageDesc& d = image.ImageDesc;
    for (int y = 0; y < d.Height; ++y)
      for (int x = 0; x < d.Width; ++x) {
        const GifColorType c = map->Colors[image.RasterBits[y * d.Width + x]];
        canvas.pixels[static_cast<std::size_t>(d.Top + y) * canvas.width + d.Left + x] =
            static_cast<std::uint32_t>(c.Red << 16 | c.Green << 8 | c.Blue);
      }
    out.frames.push_back(canvas);
    GraphicsControlBlock control{};
    out.centiseconds.push_back(DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK ? control.DelayTime : -1);
    for (int e = 0; e < image.ExtensionBlockCount; ++e) {
      const ExtensionBlock& b = image.ExtensionBlocks[e];
      if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
          std::string(reinterpret_cast<const char*>(b.Bytes), 11) == "NETSCAPE2.0")
        out.loops = true;
    }
  }
  DGifCloseFile(gif, &error);
  return out;
}

}  // namespace gq::test
