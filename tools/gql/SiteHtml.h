#pragma once
#include <string>
#include <vector>

namespace gq::gql {

// A key of a page and where it leads: "1" to "9", "any" (every other key),
// "%" (back a page) or "q" (the menu).
struct SiteLink {
  std::string key;
  std::string href;
  std::string label;  // what the button says to a screen reader
};

// One screen of the site as HTML. Paths are relative to the page's folder.
struct SitePage {
  std::string lang = "en";
  std::string title;
  std::string heading;  // for screen readers: the picture says it to the eye
  std::string root;     // from the page's folder to the site's ("" or "../")
  std::string picture;  // the picture's file
  std::string stillPicture;  // one without motion, for a picture that blinks
  std::string text;     // the picture's text alternative (UTF-8)
  std::vector<SiteLink> links;
  std::vector<std::string> prefetch;  // pictures the keys lead to
  // The menu only: each story's name (UTF-8) and its first page.
  std::vector<SiteLink> stories;
  bool prompt = false;  // the story prompt under the picture
  std::string promptText;
};

std::string pageHtml(const SitePage& page);

// Text safe in HTML content and in double-quoted attributes.
std::string escapeHtml(const std::string& text);

}  // namespace gq::gql
