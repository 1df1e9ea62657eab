#pragma once
#include <filesystem>

#include "platform/raster/Picture.h"

namespace gq::platform {

// A PNG of the picture with the CGA palette, through libpng; ImageError on failure.
void writePng(const std::filesystem::path& file, const Picture& picture);

}  // namespace gq::platform
