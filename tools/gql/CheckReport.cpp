/*
 * Puts into words what a StoryWalk has already found; it opens no files itself. checkReport either
 * stops at a refused descriptor, through descriptorErrorText, or goes on from the naming rules to
 * the pages, the stray files and a last line that says whether the story can be read. The two
 * paths share formsText, because a name held in several forms matters in both. Story and page
 * names go through glyphText with the caller's utf8 choice, while names as the folder holds them
 * go through hostNameText or printableText.
 */
#include "gql/CheckReport.h"

#include "gql/Cp437Text.h"
#include "platform/DosNames.h"
#include "platform/Glyphs.h"
#include "platform/Utf8.h"
#include "runtime/errors/ErrorNumbers.h"

namespace gq::gql {
namespace {

// An error without a case gives an empty hint, and descriptorErrorText then leaves out the colon
// as well.
std::string hint(int error) {
  switch (error) {
    case err::FileNotFound: return "there is no descriptor of that name in the folder";
    case err::BadFileName:
      return "the name breaks the file-name rules (at most 8 characters, no dot, none of " +
             std::string(platform::kNotInNames) + std::string(platform::kWildcards) + ")";
    case err::PathNotFound: return "a folder on its path does not exist";
    case err::InputPastEnd:
      return "it holds fewer than two fields (lines that end in a line feed alone run together into one)";
    case err::BadFileMode: return "the name is a device's, not a file's";
    case err::PermissionDenied:
    case err::PathFileAccessError: return "it cannot be read";
    default: return "";
  }
}

// A host name as its bytes are: a byte that is no UTF-8 as \xHH, a
// no-break space as U+00A0, so that two forms of a name are told apart.
std::string hostNameText(std::string_view name) {
  // decodeUtf8 moves `at`, so `from` keeps where the character began. The loop ends only because
  // `at` also moves past a byte that does not decode.
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (std::size_t at = 0; at < name.size();) {
    const std::size_t from = at;
    const std::optional<char32_t> ch = platform::decodeUtf8(name, at);
    const auto byte = static_cast<unsigned char>(name[from]);
    // The high and low halves of the byte each pick a hex digit: FFh gives 15 and 15, so \xFF.
    if (!ch) out += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 15];
    else if (*ch == 0xA0) out += "U+00A0";
    else out += name.substr(from, at - from);
  }
  return printableText(out);
}

// The names held in more than one form, and the one the viewer takes.
std::string formsText(const StoryWalk& walk, bool utf8) {
  std::string out;
  for (const NameForms& forms : walk.nameForms) {
    std::string list;
    // Three forms read "a, b and c": nothing before the first, " and " before the last, a comma
    // before the others.
    for (std::size_t i = 0; i < forms.hostNames.size(); ++i)
      list += (i == 0 ? "" : i + 1 == forms.hostNames.size() ? " and " : ", ") + hostNameText(forms.hostNames[i]);
    out += "  " + platform::glyphText(forms.systemName, utf8) + ": the folder holds " +
           std::to_string(forms.hostNames.size()) + " forms of the name, " + list +
           ": the viewer lists and opens " + hostNameText(forms.hostNames[0]) + " alone\n";
  }
  return out;
}

}  // namespace

std::string descriptorErrorText(const StoryWalk& walk, bool utf8) {
  // The 0 stands in when the walk has no error, so call this for a refused descriptor.
  const int error = walk.descriptorError.value_or(0);
  std::string text = platform::glyphText(walk.storyName.view(), utf8) + ": the viewer refuses the descriptor (" + viewerError(error) + ")";
  if (const std::string why = hint(error); !why.empty()) text += ": " + why;
  return text;
}

std::string checkReport(const StoryWalk& walk, bool utf8) {
  const std::string story = platform::glyphText(walk.storyName.view(), utf8);
  auto glyphs = [utf8](const std::string& cp437) { return platform::glyphText(cp437, utf8); };
  std::string out;
  // This return comes before pages[0] is read below, so a refused descriptor needs no page in the
  // walk.
  if (walk.descriptorError)
    return descriptorErrorText(walk, utf8) + "\n" + formsText(walk, utf8) + story + ": cannot be read\n";

  const PageNode& first = walk.pages[0];
  out += story + ": page letter " + glyphs(leftPart(walk.letterField, 1).str()) + ", suffix " +
         glyphs(walk.pageSuffix.str()) + ", first page " + glyphs(first.fileName) + "\n";
  if (walk.letterField.empty()) out += "  the first field is empty: every page name is a key and the suffix alone\n";
  // substr cuts at the end of a shorter field, so a field of one or two bytes compares unequal and
  // is no error.
  if (walk.letterField.view().substr(0, 3) == "\xEF\xBB\xBF")
    out += "  the descriptor begins with a UTF-8 byte order mark, which the viewer takes for the page letter\n";
  if (walk.pageSuffix.view().find('.') == std::string_view::npos)
    out += "  the suffix has no dot: the viewer adds .BAS to every page name\n";
  out += formsText(walk, utf8);
  const std::size_t reached = walk.shownCount();
  out += "  " + std::to_string(reached) + (reached == 1 ? " page" : " pages") + " reached from the first page\n";

  std::string deadEnds;
  // Pages marked sameAs are not skipped here, unlike in the loop of findings below.
  for (const PageNode& page : walk.pages)
    if (walk.deadEnd(page)) deadEnds += " " + glyphs(page.fileName) + (page.branchesRefused ? " (key limit)" : "");
  if (!deadEnds.empty()) out += "  dead ends:" + deadEnds + "\n";

  for (const PageNode& page : walk.pages) {
    // A page that stands for another already in the walk would repeat that page's findings.
    if (page.sameAs) continue;
    const std::string name = glyphs(page.fileName);
    if (page.look.missing()) {
      out += "  " + name + ": missing: no such file (" + viewerError(page.look.error) + ")\n";
      continue;
    }
    // The first fault is given as the reason, and `continue` keeps the faults from being listed
    // again as "shown wrongly".
    if (!page.shown()) {
      const std::string why = page.look.faults.empty() ? "" : page.look.faults[0];
      out += "  " + name + ": not shown: " + why + " (" + viewerError(page.look.error) + ")\n";
      continue;
    }
    for (const std::string& fault : page.look.faults) out += "  " + name + ": shown wrongly: " + fault + "\n";
    for (const std::string& remark : page.look.remarks) out += "  " + name + ": " + remark + "\n";
  }
  for (const StrayFile& stray : walk.orphans) out += "  " + printableText(stray.hostName) + ": " + stray.why + "\n";
  for (const StrayFile& stray : walk.neverOpened)
    out += "  " + printableText(stray.hostName) + ": never opened: " + stray.why + "\n";
  if (!walk.pagesLookedFor) out += "  the pages lie outside the story folder: files no path reaches were not looked for\n";

  // The last line follows walk.readable() alone: dead ends, strays and wrongly shown pages do not
  // change it.
  if (walk.readable()) out += story + ": can be read from its first page\n";
  else out += story + ": cannot be read: its first page " + glyphs(first.fileName) +
              (first.look.missing() ? " is missing\n" : " is not shown\n");
  return out;
}

}  // namespace gq::gql
