/*
 * Chooses font files and loads them as Font objects. loadFont looks at the first bytes and hands
 * the file to the PSF or the FreeType reader, which both open it through openFontFile.
 * defaultFontFile picks a path by cell width, and defaultFont loads that choice once and keeps it
 * for the life of the process.
 */
#include "platform/raster/FontFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/raster/OutlineFont.h"
#include "platform/raster/PsfFont.h"

namespace gq::platform {
namespace {

// Whether the file starts as a PSF font or a gzip stream (console fonts are
// gzipped PSF); unreadable files go to the PSF reader for its message.
bool looksLikePsf(const std::filesystem::path& file) {
  // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return true;
  std::uint8_t head[4] = {};
  const ssize_t got = ::read(fd, head, sizeof head);
  ::close(fd);
  // Also covers a failed read, where got is -1.
  if (got < 2) return true;
  return (head[0] == 0x36 && head[1] == 0x04) || (head[0] == 0x1F && head[1] == 0x8B) ||
         (got == 4 && head[0] == 0x72 && head[1] == 0xB5 && head[2] == 0x4A && head[3] == 0x86);
}

}  // namespace

int openFontFile(const std::string& name) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) throw FontError("cannot open the font " + name + ": " + std::strerror(errno));
  // Checks the open descriptor and not the path, so the file tested is the one returned. The
  // caller owns the descriptor and must close it.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw FontError("the font " + name + " is not a regular file");
  }
  return fd;
}

Font loadFont(const std::filesystem::path& file, std::optional<int> pixelHeight) {
  if (!looksLikePsf(file)) {
    if (!pixelHeight)
      throw FontError(file.string() + " is not a PSF font; a TrueType or OpenType font needs its height in pixels");
    return renderOutlineFont(file, *pixelHeight);
  }
  Font font = loadPsfFont(file);
  if (pixelHeight && *pixelHeight != font.height())
    throw FontError(file.string() + " is a PSF font " + std::to_string(font.height()) + " pixels high, not " +
                    std::to_string(*pixelHeight));
  return font;
}

DefaultFontFile defaultFontFile(int cellWidth, const std::filesystem::path& vga9, const std::filesystem::path& vga8,
                                const std::filesystem::path& console) {
  // A width other than 8 takes the 9-pixel font.
  const std::filesystem::path& vga = cellWidth == 8 ? vga8 : vga9;
  std::error_code error;
  // With an error_code the test gives false on failure instead of throwing, which leads to the
  // console font.
  if (std::filesystem::is_regular_file(vga, error)) return {vga, kVgaFontHeight, ""};
  return {console, std::nullopt,
          "the VGA font " + vga.string() + " is missing (Debian package fonts-pc): drawn in " + console.string()};
}

const Font& defaultFont(int cellWidth) {
  auto load = [](int width) {
    const DefaultFontFile chosen = defaultFontFile(width);
    return loadFont(chosen.file, chosen.pixelHeight);
  };
  // Each width has its own static, so asking for one never loads the other. If loading throws, the
  // static stays uninitialised and the next call tries again.
  if (cellWidth == 8) {
    static const Font eight = load(8);
    return eight;
  }
  static const Font nine = load(9);
  return nine;
}

}  // namespace gq::platform
