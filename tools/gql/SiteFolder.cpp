#include "gql/SiteFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <regex>
#include <set>

#include "gql/Site.h"
#include "pictures/PageExport.h"
#include "platform/raster/Raster.h"

namespace gq::gql {
namespace {

namespace fs = std::filesystem;

constexpr char kManifest[] = ".gql-site";

bool isLink(const fs::path& path) {
  std::error_code error;
  return fs::is_symlink(fs::symlink_status(path, error));
}

// Whether a path below the folder passes through a symbolic link on its way.
bool throughLink(const fs::path& out, const fs::path& relative) {
  fs::path at = out;
  for (const fs::path& part : relative.parent_path()) {
    at /= part;
    if (isLink(at)) return true;
  }
  return false;
}

}  // namespace

SiteFolder::SiteFolder(fs::path out) : out_(std::move(out)) { clear(); }

void SiteFolder::clear() {
  std::error_code error;
  if (!fs::exists(out_, error)) {
    if (!fs::create_directories(out_, error)) throw SiteError("cannot make the folder " + out_.string());
    return;
  }
  if (!fs::is_directory(out_, error)) throw SiteError(out_.string() + " is not a folder");
  const fs::path manifestPath = out_ / kManifest;
  std::ifstream manifest;
  if (fs::is_regular_file(fs::symlink_status(manifestPath, error))) manifest.open(manifestPath);
  if (!manifest.is_open()) {
    if (!fs::is_empty(out_, error)) throw SiteError(out_.string() + " is not empty and holds no site written by gql");
    return;
  }
  static const std::regex ours("([a-z0-9_]+/)?[a-z0-9_]+(-still)?\\.(html|png|gif|css|js)");
  std::set<fs::path> folders;
  for (std::string path; std::getline(manifest, path);) {
    if (!std::regex_match(path, ours) || throughLink(out_, path)) continue;
    const fs::file_status status = fs::symlink_status(out_ / path, error);
    if (fs::is_regular_file(status) || fs::is_symlink(status)) fs::remove(out_ / path, error);
    if (path.find('/') != std::string::npos) folders.insert(out_ / fs::path(path).parent_path());
  }
  for (const fs::path& folder : folders)
    if (!isLink(folder) && fs::is_empty(folder, error)) fs::remove(folder, error);
}

fs::path SiteFolder::prepared(const std::string& path) {
  fs::path at = out_;
  for (const fs::path& part : fs::path(path).parent_path()) {
    at /= part;
    std::error_code error;
    const fs::file_status status = fs::symlink_status(at, error);
    if (fs::is_symlink(status)) throw SiteError(at.string() + " is a symbolic link: gql site writes nothing through one");
    if (!fs::exists(status) && !fs::create_directory(at, error)) throw SiteError("cannot make the folder " + at.string());
    if (!fs::is_directory(fs::symlink_status(at, error))) throw SiteError(at.string() + " is not a folder");
  }
  if (path != kManifest) written_.push_back(path);
  return out_ / path;
}

// A new file beside the target, made by this run (never one that was there).
fs::path SiteFolder::temporaryBeside(const fs::path& target) {
  for (;;) {
    const fs::path temporary = target.parent_path() / (".tmp-" + std::to_string(::getpid()) + "-" +
                                                        std::to_string(temporaries_++) + target.extension().string());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return temporary;
    }
    if (errno != EEXIST) throw SiteError("cannot write in " + target.parent_path().string() + ": " + std::strerror(errno));
  }
}

void SiteFolder::commit(const fs::path& temporary, const fs::path& target) {
  std::error_code error;
  fs::rename(temporary, target, error);  // a link at the target is replaced, never followed
  if (error) {
    fs::remove(temporary, error);
    throw SiteError("cannot write " + target.string());
  }
}

void SiteFolder::text(const std::string& path, const std::string& bytes) {
  const fs::path target = prepared(path);
  const fs::path temporary = temporaryBeside(target);
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
      std::error_code ignored;
      fs::remove(temporary, ignored);
      throw SiteError("cannot write " + target.string());
    }
  }
  commit(temporary, target);
}

void SiteFolder::exportPicture(const std::string& path, const std::string& pageFile) {
  const fs::path target = prepared(path);
  const fs::path temporary = temporaryBeside(target);
  try {
    pictures::exportPage(pageFile, temporary);
  } catch (const pictures::ExportError& e) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw SiteError(target.string() + ": " + e.what());
  }
  commit(temporary, target);
}

SiteFolder::Picture SiteFolder::picture(const std::string& stem, const std::string& pageFile) {
  const std::string name = fs::path(stem).filename().string();
  if (!platform::hasBlinkingCells(pictures::pageCells(pageFile))) {
    exportPicture(stem + ".png", pageFile);
    return {name + ".png", ""};
  }
  exportPicture(stem + ".gif", pageFile);
  exportPicture(stem + "-still.png", pageFile);
  return {name + ".gif", name + "-still.png"};
}

void SiteFolder::finish() {
  std::sort(written_.begin(), written_.end());
  written_.erase(std::unique(written_.begin(), written_.end()), written_.end());
  std::string list;
  for (const std::string& path : written_) list += path + "\n";
  text(kManifest, list);
}

}  // namespace gq::gql
