#include "gql/Site.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <string_view>
#include <set>

#include "gql/Cp437Text.h"
#include "gql/PageFile.h"
#include "gql/ScreenText.h"
#include "gql/SiteAssets.h"
#include "gql/SiteHtml.h"
#include "gql/SiteNames.h"
#include "gql/StoryWalk.h"
#include "gql/ViewerScreens.h"
#include "gql/ViewerServices.h"
#include "pictures/PageExport.h"
#include "platform/raster/Raster.h"
#include "runtime/errors/RuntimeError.h"
#include "runtime/files/ImageFormat.h"

namespace gq::gql {
namespace {

namespace fs = std::filesystem;

constexpr char kManifest[] = ".gql-site";
constexpr char kPromptText[] = "Enter Story to Run?";

// What the site writes, as paths relative to its folder.
class SiteFolder {
 public:
  explicit SiteFolder(fs::path out) : out_(std::move(out)) { clear(); }

  void text(const std::string& path, const std::string& bytes) {
    const fs::path target = prepared(path);
    const fs::path temporary = target.parent_path() / (".tmp-" + target.filename().string());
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

  // A screen as a picture: a GIF when cells blink, a PNG otherwise; its file name.
  std::string picture(const std::string& stem, const std::string& pageFile) {
    const ScreenCells cells = pictures::pageCells(pageFile);
    const std::string path = stem + (platform::hasBlinkingCells(cells) ? ".gif" : ".png");
    const fs::path target = prepared(path);
    const fs::path temporary = target.parent_path() / (".tmp-" + target.filename().string());
    try {
      pictures::exportPage(pageFile, temporary);
    } catch (const pictures::ExportError& e) {
      std::error_code ignored;
      fs::remove(temporary, ignored);
      throw SiteError(target.string() + ": " + e.what());
    }
    commit(temporary, target);
    return fs::path(path).filename().string();
  }

  // The list of what was written, for the next run to replace.
  void finish() {
    std::sort(written_.begin(), written_.end());
    std::string list;
    for (const std::string& path : written_) list += path + "\n";
    text(kManifest, list);
  }

 private:
  // A folder that is new, empty or a site of ours; the old site's files go.
  void clear() {
    std::error_code error;
    if (!fs::exists(out_, error)) {
      if (!fs::create_directories(out_, error)) throw SiteError("cannot make the folder " + out_.string());
      return;
    }
    if (!fs::is_directory(out_, error)) throw SiteError(out_.string() + " is not a folder");
    std::ifstream manifest(out_ / kManifest);
    if (!manifest) {
      if (!fs::is_empty(out_, error)) throw SiteError(out_.string() + " is not empty and holds no site written by gql");
      return;
    }
    static const std::regex ours("([a-z0-9_]+/)?[a-z0-9_]+\\.(html|png|gif|css|js)");
    std::set<fs::path> folders;
    for (std::string path; std::getline(manifest, path);) {
      if (!std::regex_match(path, ours)) continue;
      fs::remove(out_ / path, error);
      if (path.find('/') != std::string::npos) folders.insert(out_ / fs::path(path).parent_path());
    }
    for (const fs::path& folder : folders)
      if (fs::is_empty(folder, error)) fs::remove(folder, error);
  }

  fs::path prepared(const std::string& path) {
    const fs::path target = out_ / path;
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    if (error) throw SiteError("cannot make the folder " + target.parent_path().string());
    if (path != kManifest) written_.push_back(path);
    return target;
  }

  void commit(const fs::path& temporary, const fs::path& target) {
    std::error_code error;
    fs::rename(temporary, target, error);
    if (error) {
      fs::remove(temporary, error);
      throw SiteError("cannot write " + target.string());
    }
  }

  fs::path out_;
  std::vector<std::string> written_;
};

// The words a page puts beside a key ("1  Knock on the door", "[2] Run"),
// up to a wide gap; none when no row holds the key so.
std::string choiceText(const ScreenCells& cells, int digit) {
  const char wanted = static_cast<char>('0' + digit);
  for (int row = 1; row <= platform::kRows; ++row) {
    const std::string text = rowText(cells, row);
    for (std::size_t at = text.find(wanted); at != std::string::npos; at = text.find(wanted, at + 1)) {
      if (at > 0 && text[at - 1] != ' ' && text[at - 1] != '(' && text[at - 1] != '[') continue;
      std::size_t next = at + 1;
      if (next < text.size() && std::string_view(").:]-").find(text[next]) != std::string_view::npos) ++next;
      if (next >= text.size() || text[next] != ' ') continue;
      const std::size_t start = text.find_first_not_of(' ', next);
      if (start == std::string::npos) continue;
      const std::size_t gap = text.find("   ", start);
      return text.substr(start, gap == std::string::npos ? std::string::npos : gap - start);
    }
  }
  return {};
}

std::string keyLabel(const std::string& key, const std::string& words) {
  return "Key " + key + (words.empty() ? "" : ": " + words);
}

struct PublishedStory {
  ByteString name;
  std::string folder;     // its folder in the site
  std::string firstPage;  // the first page's HTML, from the site's folder
};

class Publisher {
 public:
  Publisher(const fs::path& folder, const fs::path& out, const SiteOptions& options)
      : folder_(folder), site_(out), options_(options) {}

  // The intro and the menu as the viewer shows them, and every story.
  void wholeFolder(SiteSummary& summary) {
    const ViewerScreens screens = viewerScreens(folder_);
    if (!screens.intro) throw SiteError("the viewer cannot show INTRO.GQL in " + folder_.string());
    std::vector<PublishedStory> published;
    for (const ByteString& name : storiesOf(folder_)) {
      if (auto story = publishStory(name, "../menu.html", summary)) published.push_back(*story);
    }

    SitePage intro;
    intro.title = intro.heading = options_.title;
    intro.picture = site_.picture("intro", encodeScreen(*screens.intro));
    intro.text = screenText(*screens.intro);
    intro.links.push_back({"all", "menu.html", "Any key: the story menu"});
    intro.prefetch.push_back("menu.png");
    site_.text("index.html", pageHtml(intro));
    ++summary.pages;

    SitePage menu;
    menu.title = "Stories — " + options_.title;
    menu.heading = "Stories";
    if (!screens.menu) throw SiteError("the viewer shows no menu for " + folder_.string());
    menu.picture = site_.picture("menu", encodeScreen(*screens.menu));
    menu.text = screenText(*screens.menu);
    menu.prompt = true;
    menu.promptText = kPromptText;
    for (const PublishedStory& story : published)
      menu.stories.push_back({glyphText(story.name.str()), story.firstPage, glyphText(story.name.str())});
    site_.text("menu.html", pageHtml(menu));
    ++summary.pages;
  }

  // One story, whose Q starts it again.
  void oneStory(const ByteString& name, SiteSummary& summary) {
    const std::optional<PublishedStory> story = publishStory(name, "", summary);
    if (!story) throw SiteError(summary.notes.empty() ? "the story cannot be read" : summary.notes.back());
    SitePage index;
    index.title = glyphText(name.str()) + " — " + options_.title;
    const std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
                             escapeHtml(index.title) + "</title>\n<meta http-equiv=\"refresh\" content=\"0; url=" +
                             story->firstPage + "\">\n</head>\n<body>\n<main><a href=\"" + story->firstPage + "\">" +
                             escapeHtml(index.title) + "</a></main>\n</body>\n</html>\n";
    site_.text("index.html", html);
  }

  void finish() {
    site_.text("site.css", siteStylesheet(options_.scale));
    site_.text("site.js", siteScript());
    site_.finish();
  }

 private:
  // The story's pages; none when the viewer cannot start it. `menu` is where
  // Q leads, from the story's folder; "" for its own first page.
  std::optional<PublishedStory> publishStory(const ByteString& name, const std::string& menu, SiteSummary& summary) {
    const StoryWalk walk = walkStory(folder_, name);
    const std::string shownName = glyphText(name.str());
    if (walk.descriptorError) {
      summary.notes.push_back(shownName + ": left out: the viewer refuses its descriptor (" +
                              viewerError(*walk.descriptorError) + ")");
      return std::nullopt;
    }
    if (!walk.readable()) {
      summary.notes.push_back(shownName + ": left out: its first page cannot be shown");
      return std::nullopt;
    }
    const std::string folder = siteName(name.str());
    ViewerServices services(folder_);

    // Each shown page: its file names in the site, and its cells.
    std::map<std::string, std::size_t> byKey;
    std::vector<std::string> stems(walk.pages.size());
    std::vector<std::string> pictures(walk.pages.size());
    std::vector<ScreenCells> cells(walk.pages.size());
    for (std::size_t i = 0; i < walk.pages.size(); ++i) {
      const PageNode& node = walk.pages[i];
      if (!node.shown()) continue;
      std::string bytes;
      try {
        bytes = pageFileBytes(services.runTime, ByteString(node.fileName));
      } catch (const RuntimeError& e) {
        throw SiteError(shownName + ": " + glyphText(node.fileName) + ": " + viewerError(e.number()));
      }
      stems[i] = siteName(node.key.str());
      cells[i] = pictures::pageCells(bytes);
      pictures[i] = site_.picture(folder + "/" + stems[i], bytes);
      byKey.emplace(node.key.str(), i);
    }
    const std::string firstHref = stems[0] + ".html";
    const std::string quitHref = menu.empty() ? firstHref : menu;

    for (std::size_t i = 0; i < walk.pages.size(); ++i) {
      const PageNode& node = walk.pages[i];
      if (!node.shown()) continue;
      SitePage page;
      page.heading = shownName + ", page " + glyphText(node.key.str());
      page.title = page.heading + " — " + options_.title;
      page.root = "../";
      page.picture = pictures[i];
      page.text = screenText(cells[i]);
      std::set<std::string> ahead;
      for (int digit = 1; digit <= 9; ++digit) {
        const std::optional<std::size_t> to = node.branches[static_cast<std::size_t>(digit - 1)];
        if (!to || !walk.pages[*to].shown()) continue;
        const std::string key(1, static_cast<char>('0' + digit));
        page.links.push_back({key, stems[*to] + ".html", keyLabel(key, choiceText(cells[i], digit))});
        if (ahead.insert(pictures[*to]).second) page.prefetch.push_back(pictures[*to]);
      }
      if (const auto& first = node.branches[0]; first && walk.pages[*first].shown())
        page.links.push_back({"any", stems[*first] + ".html", "Any key: the first branch"});
      // % goes back a page; on the first page the menu comes back.
      const std::string& key = node.key.str();
      const auto before = key.size() > 1 ? byKey.find(key.substr(0, key.size() - 1)) : byKey.end();
      page.links.push_back({"%", before != byKey.end() ? stems[before->second] + ".html" : quitHref,
                            before != byKey.end() ? "Key %: back a page" : "Key %: back to the menu"});
      page.links.push_back({"q", quitHref, menu.empty() ? "Key Q: the story from its start" : "Key Q: the story menu"});
      site_.text(folder + "/" + stems[i] + ".html", pageHtml(page));
      ++summary.pages;
    }
    ++summary.stories;
    return PublishedStory{name, folder, folder + "/" + firstHref};
  }

  fs::path folder_;
  SiteFolder site_;
  SiteOptions options_;
};

}  // namespace

SiteSummary writeSite(const fs::path& folder, const std::optional<ByteString>& story, const fs::path& out,
                      const SiteOptions& options) {
  if (options.scale < 1 || options.scale > 16) throw SiteError("the scale must be 1 to 16");
  SiteSummary summary;
  Publisher publisher(folder, out, options);
  if (story) publisher.oneStory(*story, summary);
  else publisher.wholeFolder(summary);
  publisher.finish();
  return summary;
}

}  // namespace gq::gql
