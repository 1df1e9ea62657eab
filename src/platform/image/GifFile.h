#pragma once
#include <filesystem>
#include <span>

#include "platform/raster/Picture.h"

namespace gq::platform {

// A GIF of the frames (all of one size) with the CGA palette, through giflib;
// more than one frame loops for ever, each shown for `centiseconds`.
// ImageError on failure.
void writeGif(const std::filesystem::path& file, std::span<const Picture> frames, int centiseconds);

}  // namespace gq::platform
