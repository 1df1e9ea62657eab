/*
 * Publishes a story folder as linked HTML pages: writeSite hands the work to a Publisher, which
 * walks each story, turns its shown pages into pictures and text, and writes one HTML page per
 * key. publishStory gathers the pages of both walks into one map before it writes a link, because
 * a link needs the target's file stem and picture. A story that cannot start becomes a note in the
 * summary, while an exception ends the run, and writeSite then calls abandon before passing it on.
 * The style sheet and the script come last, in finish.
 */
#include "gql/Site.h"

#include <map>
#include <set>
#include <string_view>

#include "gql/PageFile.h"
#include "gql/ScreenText.h"
#include "gql/SiteAssets.h"
#include "gql/SiteFolder.h"
#include "gql/SiteHtml.h"
#include "gql/SiteNames.h"
#include "gql/StoryWalk.h"
#include "gql/ViewerScreens.h"
#include "gql/ViewerServices.h"
#include "pictures/PageExport.h"
#include "platform/Glyphs.h"
#include "runtime/errors/RuntimeError.h"
#include "runtime/files/ImageFormat.h"

namespace gq::gql {
namespace {

namespace fs = std::filesystem;

constexpr char kPromptText[] = "Enter Story to Run?";

// The words a page puts beside a key ("1  Knock on the door", "[2] Run"),
// up to a wide gap; none when no row holds the key so.
std::string choiceText(const ScreenCells& cells, int digit) {
  const char wanted = static_cast<char>('0' + digit);
  for (int row = 1; row <= platform::kRows; ++row) {
    const std::string text = rowText(cells, row);
    for (std::size_t at = text.find(wanted); at != std::string::npos; at = text.find(wanted, at + 1)) {
      // The digit must open a word, so the 1 in "21" is passed over.
      if (at > 0 && text[at - 1] != ' ' && text[at - 1] != '(' && text[at - 1] != '[') continue;
      std::size_t next = at + 1;
      // One closing mark may follow, then a blank must: "[2] Run" steps over the bracket and
      // yields "Run", while the 1 of "10 " is rejected.
      if (next < text.size() && std::string_view(").:]-").find(text[next]) != std::string_view::npos) ++next;
      if (next >= text.size() || text[next] != ' ') continue;
      const std::size_t start = text.find_first_not_of(' ', next);
      if (start == std::string::npos) continue;
      // Three blanks separate columns: in "1  Knock   2  Run" the words for key 1 end at "Knock".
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
  std::string firstPage;  // the first page's HTML, from the site's folder
};

// A page of a story as the site has it.
struct StoryPage {
  // Both point into a walk held by the same StoryPages, so a walk must not be assigned again or
  // moved once its pages have been added.
  const StoryWalk* walk = nullptr;
  const PageNode* node = nullptr;
  std::string stem;  // its file names' stem
  SiteFolder::Picture picture;
  ScreenCells cells{};
};

// Every page a story's reader can reach: from its first page, and from the
// page named by the suffix alone, where % from the first page leads (or
// where the viewer opens the story when its first page cannot be shown).
struct StoryPages {
  StoryWalk fromFirst, fromSuffix;
  std::map<std::string, StoryPage> byKey;
  // Optional because the empty key is a real one, the page of the suffix alone; no value means
  // that the story has no page to start with.
  std::optional<std::string> firstKey;
};

class Publisher {
 public:
  Publisher(const fs::path& folder, const fs::path& out, const SiteOptions& options)
      : folder_(folder), site_(out), options_(options) {}

  // The intro and the menu as the viewer shows them, and every story.
  void wholeFolder(SiteSummary& summary) {
    const ViewerScreens screens = viewerScreens(folder_);
    if (!screens.intro) throw SiteError("the viewer cannot show INTRO.GQL in " + folder_.string());
    if (!screens.menu) throw SiteError("the viewer shows no menu for " + folder_.string());
    std::vector<PublishedStory> published;
    for (const ByteString& name : storiesOf(folder_))
      if (auto story = publishStory(name, "../menu.html", summary)) published.push_back(*story);

    // The menu's picture is made before the intro, which prefetches it, though the menu's HTML is
    // written last.
    SitePage menu;
    menu.title = "Stories \u2014 " + options_.title;
    menu.heading = "Stories";
    setPicture(menu, site_.picture("menu", encodeScreen(*screens.menu)), *screens.menu);

    SitePage intro;
    intro.title = intro.heading = options_.title;
    setPicture(intro, site_.picture("intro", encodeScreen(*screens.intro)), *screens.intro);
    // The script looks for "all" before any other link, so even digits and Q lead on from the
    // intro.
    intro.links.push_back({"all", "menu.html", "Any key: the story menu"});
    intro.prefetch.push_back(menu.picture);
    site_.text("index.html", pageHtml(intro));
    ++summary.pages;

    menu.prompt = true;
    menu.promptText = kPromptText;
    for (const PublishedStory& story : published)
      menu.stories.push_back({platform::glyphText(story.name.str()), story.firstPage, platform::glyphText(story.name.str())});
    site_.text("menu.html", pageHtml(menu));
    ++summary.pages;
  }

  // One story, whose Q starts it again.
  void oneStory(const ByteString& name, SiteSummary& summary) {
    const std::optional<PublishedStory> story = publishStory(name, "", summary);
    // publishStory adds a note whenever it returns nothing, so the last note is the reason for
    // this story.
    if (!story) throw SiteError(summary.notes.empty() ? "the story cannot be read" : summary.notes.back());
    const std::string title = escapeHtml(platform::glyphText(name.str()) + " \u2014 " + options_.title);
    // The index only forwards to the first page, at once through the refresh, with a plain link
    // for browsers that do not follow it.
    site_.text("index.html", "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + title +
                                 "</title>\n<meta http-equiv=\"refresh\" content=\"0; url=" + story->firstPage +
                                 "\">\n</head>\n<body>\n<main><a href=\"" + story->firstPage + "\">" + title +
                                 "</a></main>\n</body>\n</html>\n");
  }

  void finish() {
    site_.text("site.css", siteStylesheet(options_.scale));
    site_.text("site.js", siteScript());
    site_.finish();
  }
  // What was written before a failure, so that the next run replaces it.
  void abandon() noexcept {
    // An exception leaving a noexcept function would end the program, and writeSite still has the
    // first failure to rethrow.
    try {
      site_.abandon();
    } catch (...) {
    }
  }

 private:
  static void setPicture(SitePage& page, const SiteFolder::Picture& picture, const ScreenCells& cells) {
    page.picture = picture.file;
    page.stillPicture = picture.still;
    page.text = screenText(cells);
  }

  void addPages(StoryPages& pages, const StoryWalk& walk, const std::string& folder, const std::string& story) {
    ViewerServices services(folder_);
    for (const PageNode& node : walk.pages) {
      // The first page stored under a key stays, so pages of the walk from the first page win over
      // those of the suffix walk, and their links follow their own walk.
      if (!node.shown() || pages.byKey.count(node.key.str())) continue;
      std::string bytes;
      try {
        bytes = pageFileBytes(services.runTime, ByteString(node.fileName));
      } catch (const RuntimeError& e) {
        // Unlike a refused descriptor, a page that the walk could show but that cannot be read now
        // stops the whole site.
        throw SiteError(story + ": " + platform::glyphText(node.fileName) + ": " + viewerError(e.number()));
      }
      StoryPage page;
      page.walk = &walk;
      page.node = &node;
      page.stem = siteName(node.key.str());
      page.cells = pictures::pageCells(bytes);
      page.picture = site_.picture(folder + "/" + page.stem, bytes);
      pages.byKey.emplace(node.key.str(), std::move(page));
    }
  }

  // The story's pages; none when the viewer cannot start it. `menu` is where
  // Q leads, from the story's folder; "" for its own first page.
  std::optional<PublishedStory> publishStory(const ByteString& name, const std::string& menu, SiteSummary& summary) {
    const std::string shownName = platform::glyphText(name.str());
    StoryPages pages;
    pages.fromFirst = walkStory(folder_, name);
    if (pages.fromFirst.descriptorError) {
      summary.notes.push_back(shownName + ": left out: the viewer refuses its descriptor (" +
                              viewerError(*pages.fromFirst.descriptorError) + ")");
      return std::nullopt;
    }
    const std::string folder = siteName(name.str());
    if (pages.fromFirst.readable()) {
      pages.firstKey = pages.fromFirst.pages[0].key.str();
      addPages(pages, pages.fromFirst, folder, shownName);
    }
    // A first page with an empty key is already the page of the suffix alone, so a second walk
    // would find nothing new.
    if (!pages.fromFirst.pages.empty() && !pages.fromFirst.pages[0].key.empty()) {
      pages.fromSuffix = walkStory(folder_, name, ByteString());
      if (!pages.fromSuffix.pages.empty() && pages.fromSuffix.pages[0].shown()) {
        // The reader starts here only when the first page could not be shown; the lookup of
        // firstKey below relies on this walk starting at the empty key.
        if (!pages.firstKey) pages.firstKey = "";
        addPages(pages, pages.fromSuffix, folder, shownName);
      }
    }
    if (!pages.firstKey) {
      summary.notes.push_back(shownName + ": left out: its first page cannot be shown");
      return std::nullopt;
    }
    // Pages of a story share a folder, so links among them are bare file names; the folder is put
    // in front only in the result, which is used from the site's root.
    const std::string firstHref = pages.byKey.at(*pages.firstKey).stem + ".html";
    const std::string quitHref = menu.empty() ? firstHref : menu;

    for (const auto& [key, at] : pages.byKey) {
      const PageNode& node = *at.node;
      const StoryWalk& walk = *at.walk;
      SitePage page;
      page.heading = shownName + ", page " + platform::glyphText(key);
      page.title = page.heading + " \u2014 " + options_.title;
      page.root = "../";
      setPicture(page, at.picture, at.cells);
      std::set<std::string> ahead;
      for (int digit = 1; digit <= 9; ++digit) {
        // Digit 1 is at index 0, and the value is an index into the pages of this node's own walk,
        // not of the other one.
        const std::optional<std::size_t> to = node.branches[static_cast<std::size_t>(digit - 1)];
        if (!to || !walk.pages[*to].shown()) continue;
        // The lookup cannot miss: addPages stored each shown page of the walk, or found its key
        // already there.
        const StoryPage& target = pages.byKey.at(walk.pages[*to].key.str());
        const std::string digitKey(1, static_cast<char>('0' + digit));
        page.links.push_back({digitKey, target.stem + ".html", keyLabel(digitKey, choiceText(at.cells, digit))});
        // Two digits may lead to the same picture, which is prefetched once.
        if (ahead.insert(target.picture.file).second) page.prefetch.push_back(target.picture.file);
      }
      // Links were added in digit order, so a branch on key 1 can only be the first; without one,
      // other keys get no link.
      if (!page.links.empty() && page.links.front().key == "1")
        page.links.push_back({"any", page.links.front().href, "Any key: the first branch"});
      // % drops the key's last character: the page before, the page of the
      // suffix alone, or with no key left the menu.
      const auto before = key.empty() ? pages.byKey.end() : pages.byKey.find(key.substr(0, key.size() - 1));
      // From key 12 the page of key 1 is sought, and from key 1 that of the empty key; when the
      // map lacks it, % leads where Q does.
      page.links.push_back({"%", before != pages.byKey.end() ? before->second.stem + ".html" : quitHref,
                            before != pages.byKey.end() ? "Key %: back a page" : "Key %: back to the menu"});
      page.links.push_back({"q", quitHref, menu.empty() ? "Key Q: the story from its start" : "Key Q: the story menu"});
      site_.text(folder + "/" + at.stem + ".html", pageHtml(page));
      ++summary.pages;
    }
    ++summary.stories;
    return PublishedStory{name, folder + "/" + firstHref};
  }

  fs::path folder_;
  SiteFolder site_;
  SiteOptions options_;
};

}  // namespace

SiteSummary writeSite(const fs::path& folder, const std::optional<ByteString>& story, const fs::path& out,
                      const SiteOptions& options) {
  // Tested before the publisher exists, so a bad scale fails before anything is done with the
  // output folder.
  if (options.scale < 1 || options.scale > 16) throw SiteError("the scale must be 1 to 16");
  SiteSummary summary;
  Publisher publisher(folder, out, options);
  try {
    if (story) publisher.oneStory(*story, summary);
    else publisher.wholeFolder(summary);
    publisher.finish();
  } catch (...) {
    publisher.abandon();
    throw;
  }
  return summary;
}

}  // namespace gq::gql
