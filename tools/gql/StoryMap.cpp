/*
 * Draws a walked story as text, either an indented outline or a Graphviz graph. Both follow the
 * page indexes in the StoryWalk, take each page's branches and gaps from branchesOf, and go no
 * further at a page that is not shown or opens an earlier page's file again.
 */
#include "gql/StoryMap.h"

#include <functional>

#include "gql/Cp437Text.h"
#include "platform/Glyphs.h"
#include "viewer/StoryRules.h"

namespace gq::gql {
namespace {

// One branch of a page as the map shows it.
struct Branch {
  int digit;
  std::optional<std::size_t> page;  // none: missing
  std::string missingName;
};

// The branches a page has, and the keys below its highest branch that lead
// nowhere (a gap in its choices, or no default branch).
std::vector<Branch> branchesOf(const StoryWalk& walk, const PageNode& page) {
  // With branches on 2 and 4 only, the list holds 1 to 4, with 1 and 3 missing. A page with no
  // branches gives an empty list, so a dead end shows no missing keys.
  int highest = 0;
  for (int d = 1; d <= 9; ++d)
    if (page.branches[static_cast<std::size_t>(d - 1)]) highest = d;
  std::vector<Branch> out;
  for (int d = 1; d <= highest; ++d) {
    const std::optional<std::size_t> at = page.branches[static_cast<std::size_t>(d - 1)];
    std::string missing;
    // A missing page has no node to take a name from, so its name is made from the key it would
    // have: "A1" and digit 3 ask for "A13".
    if (!at) missing = pageFileName(joinStrings(page.key, ByteString(std::string(1, static_cast<char>('0' + d)))), walk.pageSuffix).str();
    out.push_back({d, at, missing});
  }
  return out;
}

// The repeat is tested first, since such a page can be shown too, and deadEnd is false for it.
std::string marks(const StoryWalk& walk, const PageNode& page, bool utf8) {
  if (page.sameAs) return " (opens " + platform::glyphText(walk.pages[*page.sameAs].fileName, utf8) + " again)";
  if (!page.shown()) return " (not shown: " + viewerError(page.look.error) + ")";
  if (walk.deadEnd(page)) return page.branchesRefused ? " (dead end: a ninth key makes no name)" : " (dead end)";
  return "";
}

// A newline becomes a backslash and an n, which Graphviz draws as a line break. Quotes and
// backslashes in the text get a backslash, so they cannot end the string or start an escape.
std::string dotQuoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

std::string mapOutline(const StoryWalk& walk, bool utf8) {
  if (walk.pages.empty()) return "";
  const char* tee = utf8 ? "\u251C\u2500\u2500 " : "|-- ";
  const char* last = utf8 ? "\u2514\u2500\u2500 " : "`-- ";
  const char* bar = utf8 ? "\u2502   " : "|   ";
  std::string out = platform::glyphText(walk.pages[0].fileName, utf8) + marks(walk, walk.pages[0], utf8) + "\n";
  std::function<void(const PageNode&, const std::string&)> draw = [&](const PageNode& page, const std::string& indent) {
    const std::vector<Branch> branches = branchesOf(walk, page);
    for (std::size_t i = 0; i < branches.size(); ++i) {
      const Branch& b = branches[i];
      const bool end = i + 1 == branches.size();
      out += indent + (end ? last : tee) + std::to_string(b.digit) + " ";
      if (!b.page) {
        out += platform::glyphText(b.missingName, utf8) + (b.digit == 1 ? " (missing: the default branch)" : " (missing)") + "\n";
        continue;
      }
      const PageNode& child = walk.pages[*b.page];
      out += platform::glyphText(child.fileName, utf8) + marks(walk, child, utf8) + "\n";
      // Below the last branch the indent is blank, since no sibling follows for a bar to reach. A
      // repeated page is not entered; its branches stand under the page it repeats.
      if (child.shown() && !child.sameAs) draw(child, indent + (end ? "    " : bar));
    }
  };
  if (walk.pages[0].shown()) draw(walk.pages[0], "");
  return out;
}

std::string mapDot(const StoryWalk& walk, bool utf8) {
  std::string out = "digraph " + dotQuoted(platform::glyphText(walk.storyName.view(), utf8)) + " {\n";
  out += "  node [shape=box, fontname=\"monospace\"];\n";
  // Nodes are named by key rather than by file, so an edge may name a node declared later.
  auto id = [&](const ByteString& key) { return dotQuoted("k" + platform::glyphText(key.view(), utf8)); };
  for (const PageNode& page : walk.pages) {
    if (page.sameAs) continue;
    std::string label = platform::glyphText(page.fileName, utf8), style;
    if (!page.shown()) {
      label += "\nnot shown: " + viewerError(page.look.error);
      style = ", color=red, fontcolor=red";
    } else if (walk.deadEnd(page)) {
      label += "\ndead end";
      style = ", style=filled, fillcolor=\"#dddddd\"";
    }
    out += "  " + id(page.key) + " [label=" + dotQuoted(label) + style + "];\n";
  }
  for (const PageNode& page : walk.pages) {
    if (!page.shown() || page.sameAs) continue;
    for (const Branch& b : branchesOf(walk, page)) {
      const std::string digit = std::to_string(b.digit);
      if (!b.page) {
        // The missing page gets a node of its own under the key it would have, such as "kA23" for
        // digit 3 on page "A2".
        const ByteString key = joinStrings(page.key, ByteString(std::string(1, static_cast<char>('0' + b.digit))));
        out += "  " + id(key) + " [label=" + dotQuoted(platform::glyphText(b.missingName, utf8) + "\nmissing") +
               ", style=dashed, color=red, fontcolor=red];\n";
        out += "  " + id(page.key) + " -> " + id(key) + " [label=\"" + digit + "\", style=dashed, color=red];\n";
        continue;
      }
      const PageNode& child = walk.pages[*b.page];
      // A repeat has no node, so the edge goes to the page that first opened the file. One step is
      // enough, since that page is never a repeat itself.
      if (child.sameAs)
        out += "  " + id(page.key) + " -> " + id(walk.pages[*child.sameAs].key) + " [label=\"" + digit +
               "\", style=dotted];\n";
      else
        out += "  " + id(page.key) + " -> " + id(child.key) + " [label=\"" + digit + "\"];\n";
    }
  }
  return out + "}\n";
}

}  // namespace gq::gql
