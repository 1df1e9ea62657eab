/*
 * Builds one page of the site as a complete HTML string. pageHtml writes the head, the heading and
 * the picture, then the prompt, the stories and the key links where the page has them. Plain text
 * goes through escapeHtml on its way in, and anchor joins the finished pieces into links.
 */
#include "gql/SiteHtml.h"

namespace gq::gql {
namespace {

constexpr int kPictureWidth = 720, kPictureHeight = 400;

std::string buttonText(const SiteLink& link) {
  if (link.key == "any" || link.key == "all") return "Any key";
  if (link.key == "q") return "Q";
  return link.key;
}

// Only href is escaped here: attributes and content are ready markup, and attributes must begin
// with a space.
std::string anchor(const SiteLink& link, const std::string& attributes, const std::string& content) {
  return "<a href=\"" + escapeHtml(link.href) + "\"" + attributes + ">" + content + "</a>";
}

}  // namespace

// Single quotes stay as they are, so an attribute must stand in double quotes. UTF-8 bytes pass
// unchanged.
std::string escapeHtml(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string pageHtml(const SitePage& page) {
  // lang and root go in as they are, so they must hold nothing that needs escaping.
  std::string html = "<!DOCTYPE html>\n<html lang=\"" + page.lang + "\">\n<head>\n<meta charset=\"utf-8\">\n";
  html += "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">\n";
  // An empty icon keeps browsers from asking the server for a favicon.
  html += "<link rel=\"icon\" href=\"data:,\">\n";
  html += "<title>" + escapeHtml(page.title) + "</title>\n";
  html += "<link rel=\"stylesheet\" href=\"" + page.root + "site.css\">\n";
  // Deferred, the script runs once the body below is parsed.
  html += "<script src=\"" + page.root + "site.js\" defer></script>\n";
  for (const std::string& picture : page.prefetch) html += "<link rel=\"prefetch\" href=\"" + escapeHtml(picture) + "\">\n";
  html += "</head>\n<body>\n<main>\n<h1>" + escapeHtml(page.heading) + "</h1>\n";
  // The source replaces the image for readers who ask for less motion. The closing tag below
  // depends on the same test.
  if (!page.stillPicture.empty())
    html += "<picture><source srcset=\"" + escapeHtml(page.stillPicture) + "\" media=\"(prefers-reduced-motion: reduce)\">";
  html += "<img src=\"" + escapeHtml(page.picture) + "\" width=\"" + std::to_string(kPictureWidth) + "\" height=\"" +
          std::to_string(kPictureHeight) + "\" alt=\"" + escapeHtml(page.text) + "\">";
  html += page.stillPicture.empty() ? "\n" : "</picture>\n";
  if (page.prompt) {
    html += "<form hidden data-prompt data-quit=\"" + page.root + "index.html\">\n<label for=\"story\">" + escapeHtml(page.promptText) +
            "</label>\n<input id=\"story\" name=\"story\" autocomplete=\"off\" autocapitalize=\"characters\" "
            "spellcheck=\"false\" maxlength=\"80\">\n</form>\n";
  }
  if (!page.stories.empty()) {
    html += "<ul aria-label=\"Stories\">\n";
    for (const SiteLink& story : page.stories)
      html += "<li>" + anchor(story, " data-story=\"" + escapeHtml(story.key) + "\"", escapeHtml(story.label)) + "</li>\n";
    html += "</ul>\n";
  }
  if (!page.links.empty()) {
    html += "<nav aria-label=\"Keys\">\n";
    for (const SiteLink& link : page.links)
      html += anchor(link, " data-key=\"" + escapeHtml(link.key) + "\" aria-label=\"" + escapeHtml(link.label) + "\"",
                     escapeHtml(buttonText(link))) + "\n";
    html += "</nav>\n";
  }
  html += "</main>\n</body>\n</html>\n";
  return html;
}

}  // namespace gq::gql
