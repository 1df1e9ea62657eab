/*
 * Writes a site's files into one folder and keeps a manifest there of what it wrote, so a later
 * run can tell them from a user's own. Opening reads the old manifest into old_; each write first
 * goes through prepared, which makes the parent folders and records the path in written_. A run
 * ends with finish, which removes old files not written again, or with abandon, which removes
 * nothing and lists both sets.
 */
#include "gql/SiteFolder.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>

#include "gql/Site.h"
#include "pictures/PageExport.h"
#include "platform/posix/ReplacedFile.h"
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
  // The last component is not tested: removeOld deletes a link standing there without following
  // it.
  fs::path at = out;
  for (const fs::path& part : relative.parent_path()) {
    at /= part;
    if (isLink(at)) return true;
  }
  return false;
}

}  // namespace

SiteFolder::SiteFolder(fs::path out) : out_(std::move(out)) { open(); }

// The old site's files are kept until the new one is whole.
void SiteFolder::open() {
  std::error_code error;
  if (!fs::exists(out_, error)) {
    if (!fs::create_directories(out_, error)) throw SiteError("cannot make the folder " + out_.string());
    return;
  }
  if (!fs::is_directory(out_, error)) throw SiteError(out_.string() + " is not a folder");
  const fs::path manifestPath = out_ / kManifest;
  std::ifstream manifest;
  // A manifest that is itself a link is not opened, so its folder is refused as not empty.
  if (fs::is_regular_file(fs::symlink_status(manifestPath, error))) manifest.open(manifestPath);
  if (!manifest.is_open()) {
    if (!fs::is_empty(out_, error)) throw SiteError(out_.string() + " is not empty and holds no site written by gql");
    return;
  }
  // A line counts only in the shape of the site's names, one folder deep at most:
  // "adv/a1-still.png" passes, "../a.html" does not.
  static const std::regex ours("([a-z0-9_]+/)?[a-z0-9_]+(-still)?\\.(html|png|gif|css|js)");
  for (std::string path; std::getline(manifest, path);)
    if (std::regex_match(path, ours) && !throughLink(out_, path)) old_.push_back(path);
}

// The old site's files that this one did not write again, and the folders they leave empty.
void SiteFolder::removeOld() {
  std::error_code error;
  std::set<fs::path> folders;
  for (const std::string& path : old_) {
    // The search needs written_ sorted, which finish sees to. Links are tested again because the
    // folder may have changed since open.
    if (std::binary_search(written_.begin(), written_.end(), path) || throughLink(out_, path)) continue;
    const fs::file_status status = fs::symlink_status(out_ / path, error);
    if (fs::is_regular_file(status) || fs::is_symlink(status)) fs::remove(out_ / path, error);
    if (path.find('/') != std::string::npos) folders.insert(out_ / fs::path(path).parent_path());
  }
  // Only folders that lost an old file are tried, and one that still holds anything stays.
  for (const fs::path& folder : folders)
    if (!isLink(folder) && fs::is_empty(folder, error)) fs::remove(folder, error);
}

fs::path SiteFolder::prepared(const std::string& path) {
  fs::path at = out_;
  // Folders are made one at a time from the top, so a link is met before anything is made below
  // it.
  for (const fs::path& part : fs::path(path).parent_path()) {
    at /= part;
    std::error_code error;
    const fs::file_status status = fs::symlink_status(at, error);
    if (fs::is_symlink(status)) throw SiteError(at.string() + " is a symbolic link: gql site writes nothing through one");
    if (!fs::exists(status) && !fs::create_directory(at, error)) throw SiteError("cannot make the folder " + at.string());
    if (!fs::is_directory(fs::symlink_status(at, error))) throw SiteError(at.string() + " is not a folder");
  }
  // Recorded before the write, so after a failure the manifest may name a file that is not there;
  // removeOld passes over such a path.
  if (path != kManifest) written_.push_back(path);
  return out_ / path;
}

void SiteFolder::text(const std::string& path, const std::string& bytes) {
  const fs::path target = prepared(path);
  try {
    platform::replaceFile(target, bytes);
  } catch (const platform::FileWriteError& e) {
    throw SiteError(e.what());
  }
}

void SiteFolder::exportPicture(const std::string& path, const std::string& pageFile) {
  const fs::path target = prepared(path);
  try {
    pictures::exportPage(pageFile, target);
  } catch (const pictures::ExportWriteError& e) {
    throw SiteError(e.what());
  } catch (const pictures::ExportError& e) {
    throw SiteError(target.string() + ": " + e.what());
  }
}

// The names returned lack the stem's folder: "adv/a1" writes "adv/a1.gif" but returns "a1.gif",
// for a page in that same folder.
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
  // unique drops only neighbours, hence the sort; a path written twice gets one line.
  written_.erase(std::unique(written_.begin(), written_.end()), written_.end());
  removeOld();
  std::string list;
  for (const std::string& path : written_) list += path + "\n";
  text(kManifest, list);
}

void SiteFolder::abandon() {
  std::vector<std::string> all = written_;
  std::error_code error;
  // A file written again is in both lists until unique drops the second.
  for (const std::string& path : old_)
    if (!throughLink(out_, path) && fs::exists(fs::symlink_status(out_ / path, error))) all.push_back(path);
  std::sort(all.begin(), all.end());
  all.erase(std::unique(all.begin(), all.end()), all.end());
  std::string list;
  for (const std::string& path : all) list += path + "\n";
  text(kManifest, list);
}

}  // namespace gq::gql
