#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace gq::gql {

// The folder a site is written into. It must be new, empty or a site
// written before, whose files (listed in its manifest) are removed first.
// Nothing is written or removed through a symbolic link below the folder;
// each file is written whole beside its place and renamed onto it.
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

  // The manifest of every file written, for the next run to replace: at the
  // end, and also when a run fails halfway.
  void finish();

 private:
  void clear();
  std::filesystem::path prepared(const std::string& path);
  std::filesystem::path temporaryBeside(const std::filesystem::path& target);
  void commit(const std::filesystem::path& temporary, const std::filesystem::path& target);
  void exportPicture(const std::string& path, const std::string& pageFile);

  std::filesystem::path out_;
  std::vector<std::string> written_;
  unsigned temporaries_ = 0;
};

}  // namespace gq::gql
