#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "platform/Cells.h"

namespace gq::gql {

using ScreenCells = std::array<std::uint8_t, platform::kVisibleBytes>;

// The two screens a reader sees before any story: the intro, and the menu
// with the story prompt waiting on it.
struct ViewerScreens {
  std::optional<ScreenCells> intro;  // none when the viewer cannot show INTRO.GQL
  std::optional<ScreenCells> menu;
};

// Runs the viewer itself over a story folder on a headless display, one key
// typed at the intro, and keeps what it shows at its first two waits. The
// free space it lists is the most it can show, as on any disk of 2 GiB or
// more, so the screens depend on the folder alone.
ViewerScreens viewerScreens(const std::filesystem::path& folder);

}  // namespace gq::gql
