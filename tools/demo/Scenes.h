// The pictures of the bundled stories, one function a scene, each drawn on
// the picture's rows at the top of the page.
#pragma once
#include <string>

#include "demo/DemoPicture.h"

namespace gq::demo {

inline constexpr int kPictureRows = 19;                 // rows 1 to 19
inline constexpr int kPictureHeight = 2 * kPictureRows;  // in pixels

using Scene = void (*)(DemoPicture&);

// The scene of that name, or nullptr.
Scene findScene(const std::string& name);

}  // namespace gq::demo
