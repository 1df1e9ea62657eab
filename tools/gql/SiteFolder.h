#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace gq::gql {

// The folder a site is written into. It must be new, empty or a site
// written before, whose files (listed in its manifest) are replaced one by
// one and, when the new site is whole, removed where it has no such file.
// Nothing is written or removed through a symbolic link below the folder;
// each file is written whole beside its place and renamed onto it
// (platform::ReplacedFile).
class SiteFolder {
 public:
  explicit SiteFolder(std::filesystem::path out);

  // path: relative to the folder, in the site's own names.
  void text(const std::string& path, const std::string& bytes);
  // A page file's screen as a picture: a GIF when cells blink, with a still
  // PNG beside it (`stem`-still.png) for readers who want no motion; a PNG
  // otherwise. Its file name, and the still's ("" when it does not blink).
  struct Picture {
    std::string file, still;
  };
  Picture picture(const std::string& stem, const std::string& pageFile);

  // At the end: the old site's other files removed, and the manifest of
  // every file written, for the next run to replace.
  void finish();
  // When a run fails halfway: the manifest of the files written and of the
  // old ones still there; nothing removed.
  void abandon();

 private:
  void open();
  void removeOld();
  std::filesystem::path prepared(const std::string& path);
  void exportPicture(const std::string& path, const std::string& pageFile);

  std::filesystem::path out_;
  std::vector<std::string> old_, written_;
};

}  // namespace gq::gql
