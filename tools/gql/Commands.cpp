/*
 * Runs the gql command line. runGql binds the streams and the style into a Context, and dispatch
 * picks a command by the first argument and hands it the rest. A command answers --help first,
 * then refuses bad arguments, then does its work and returns the exit status; reports go to `out`,
 * complaints to `err`. Story arguments are resolved by storyArgument before the story is walked,
 * and single pages for show and export are drawn by viewerPage. What a command does not catch
 * itself comes back to runGql, which turns it into a message and status 1.
 */
#include "gql/Commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <map>

#include "gql/AnsiWriter.h"
#include "gql/Arguments.h"
#include "gql/CheckReport.h"
#include "gql/Cp437Text.h"
#include "platform/Glyphs.h"
#include "platform/posix/ReplacedFile.h"
#include "gql/Help.h"
#include "gql/MakePage.h"
#include "gql/NewStory.h"
#include "gql/PageChain.h"
#include "gql/PageShow.h"
#include "gql/Site.h"
#include "gql/StoryMap.h"
#include "gql/StoryWalk.h"
#include "gql/ViewerServices.h"
#include "gql/XBinArt.h"
#include "pictures/PageExport.h"
#include "platform/raster/FontFiles.h"
#include "runtime/errors/RuntimeError.h"
#include "runtime/files/FileFailures.h"
#include "runtime/files/FileNames.h"

#ifndef GQ_VERSION
#define GQ_VERSION "unknown"
#endif

namespace gq::gql {
namespace {

namespace fs = std::filesystem;

// kFailed also covers a finding, such as a story that check or map finds unreadable, while kUsage
// means the arguments were wrong or lacking.
constexpr int kDone = 0, kFailed = 1, kUsage = 2;

// Holds references, so the streams and the style must outlive it; runGql makes one for the length
// of a single call.
struct Context {
  std::ostream& out;
  std::ostream& err;
  const OutputStyle& style;

  // Returns the status, so that a command can print the problem and leave in one statement.
  int usage(const HelpText& help, const std::string& problem) const {
    err << "gql " << help.name << ": " << problem << " (" << help.usage << ")\n";
    return kUsage;
  }
  // One line on standard error, naming the file.
  void say(const std::string& file, const std::string& text) const {
    err << "gql: " << printableText(file) << ": " << text << "\n";
  }
};

// Art is small: past this a file is no art, and it is not read on.
constexpr std::size_t kLargestArt = 16 * 1024 * 1024;

// A whole file, or standard input for "-", up to `most` bytes; why not, when
// it cannot be read. A device is never read.
bool readWhole(const std::string& name, std::string& bytes, std::string& why, std::size_t most = kLargestArt) {
  // Returns false so that it can stand to the right of || in the returns below: it runs, and sets
  // the reason, only when the size test has failed.
  auto tooLarge = [&] {
    why = "larger than " + std::to_string(most / (1024 * 1024)) + " MiB: no art is so large";
    return false;
  };
  if (name == "-") {
    char buffer[65536];
    // The test is on gcount, not on the stream, because a last read shorter than the buffer sets
    // the fail bit and still delivers bytes. Reading stops once the limit is passed, so at most
    // one buffer more than `most` is held.
    while (bytes.size() <= most && std::cin.read(buffer, sizeof buffer).gcount() > 0)
      bytes.append(buffer, static_cast<std::size_t>(std::cin.gcount()));
    return bytes.size() <= most || tooLarge();
  }
  // O_NOCTTY keeps a terminal named as input from becoming the controlling terminal. The kind of
  // file is tested on the open descriptor, so what is tested is what is read, even if the name
  // changes hands meanwhile.
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode)) {
    ::close(fd);
    why = S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file";
    return false;
  }
  char buffer[65536];
  // The size is tested before the read, so a file past the limit ends the loop without another
  // call. A read of 0 is the end of the file, and one broken off by a signal is tried again.
  for (ssize_t n; bytes.size() <= most && (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      // Taken before close, which may change errno.
      why = std::strerror(errno);
      ::close(fd);
      return false;
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes.size() <= most || tooLarge();
}

// Accepts digits alone, so a sign, a space or an empty text is refused. Six digits at most keep
// std::stoi from overflowing. A number out of range is still stored in `into` although the result
// is false, so a caller must not go on with it.
bool parseNumber(const std::string& text, int low, int high, int& into) {
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  into = std::stoi(text);
  return into >= low && into <= high;
}

// One line when the VGA font is missing and the console font stands in.
void sayFontFallback(const Context& c, int cellWidth) {
  const platform::DefaultFontFile font = platform::defaultFontFile(cellWidth);
  if (!font.fallback.empty()) c.err << "gql: " << printableText(font.fallback) << "\n";
}

// --colors FG,BG: FG 0..15 (16..31 blink), BG 0..7 (8..15 bright, shown blinking).
bool parseColours(const std::string& text, TextSettings& text_) {
  const std::size_t comma = text.find(',');
  int fg = 0, bg = 0;
  // A second comma falls into the background's text and is refused there as no digit.
  if (comma == std::string::npos || !parseNumber(text.substr(0, comma), 0, 31, fg) ||
      !parseNumber(text.substr(comma + 1), 0, 15, bg))
    return false;
  // The low four bits are the foreground, the next three the background, and the top bit is shared
  // by blinking and bright backgrounds. "20,9" gives 4, 10h and 80h, so 94h, with brightBackground
  // set to tell which of the two the top bit means.
  text_.attr = static_cast<std::uint8_t>((fg & 15) | (bg & 7) << 4 | (fg >= 16 || bg >= 8 ? 0x80 : 0));
  text_.brightBackground = bg >= 8;
  return true;
}

// The local date as eight digits, which with the closing zero fit the buffer; show --raw passes it
// to pageAsAnsi.
std::string today() {
  const std::time_t now = std::time(nullptr);
  char text[16] = "";
  std::strftime(text, sizeof text, "%Y%m%d", std::localtime(&now));
  return text;
}

int make(const Context& c, const std::vector<std::string>& rest) {
  // The first list holds the options that take a value, the second the bare switches.
  const Arguments a = parseArguments(rest, {"--format", "--offset", "--width", "--colors", "--encoding"}, {"--all"});
  if (a.help) return c.out << kMakeHelp.help, kDone;
  if (!a.problem.empty()) return c.usage(kMakeHelp, a.problem);
  if (a.positional.size() != 2) return c.usage(kMakeHelp, "wants INPUT and OUTPUT.GQL");
  MakeOptions options;
  options.all = a.has("--all");
  if (const std::string* f = a.value("--format")) {
    options.kind = artKindNamed(*f);
    if (!options.kind)
      return c.usage(kMakeHelp, "--format is ansi, pcboard, avatar, bin, xbin, artworx, icedraw, tundra or text");
  }
  if (const std::string* o = a.value("--offset"))
    if (!parseNumber(*o, 0, 9999, options.offset)) return c.usage(kMakeHelp, "--offset wants a number of rows, 0 or more");
  if (const std::string* w = a.value("--width"))
    if (!parseNumber(*w, 1, 4096, options.width)) return c.usage(kMakeHelp, "--width wants a number of columns, 1 or more");
  if (const std::string* colours = a.value("--colors"))
    if (!parseColours(*colours, options.text))
      return c.usage(kMakeHelp, "--colors wants FG,BG: FG 0 to 31, BG 0 to 15");
  if (const std::string* e = a.value("--encoding")) {
    if (*e == "utf8" || *e == "utf-8") options.text.encoding = TextEncoding::Utf8;
    else if (*e == "cp437") options.text.encoding = TextEncoding::Cp437;
    else return c.usage(kMakeHelp, "--encoding is utf8 or cp437");
  }
  const std::string& input = a.positional[0];
  const std::string& output = a.positional[1];
  std::string bytes, why;
  // The input is read and converted in full before any output is opened, so art that cannot be
  // read or made leaves existing pages as they were.
  if (!readWhole(input, bytes, why)) return c.say(input, "cannot read it: " + why), kFailed;
  Notes notes;
  MadePage made;
  try {
    made = makePage(input, bytes, options, notes);
  } catch (const ArtError& e) {
    return c.say(input, e.what()), kFailed;
  }
  // Asked after makePage because the kind may not have been given and is known for certain only
  // from the result. The option is then noted, not refused.
  if (a.value("--colors") && made.kind != ArtKind::Text)
    notes.add(std::string("--colors is for text; this is ") + artKindName(made.kind) + ", which has its own");
  std::vector<std::string> names{output};
  if (options.all) {
    // The names are settled before the first write, so a chain whose names grow too long fails
    // with nothing written.
    const auto chain = pageChain(output, made.pages.size());
    if (!chain)
      return c.say(output, "the art makes " + std::to_string(made.pages.size()) +
                               " pages, and their names would pass 8 characters before the dot"),
             kFailed;
    names = *chain;
  }
  for (const std::string& note : notes.lines) c.say(input, note);
  // The test comes before the decrement, so three names are written as 2, 1, 0 and the unsigned
  // index does not wrap inside the loop.
  for (std::size_t i = names.size(); i-- > 0;) {  // the first page last, once the rest of the chain is there
    try {
      // The first page comes from made.cells, so without --all made.pages is not indexed here at
      // all.
      platform::replaceFile(names[i], encodeScreen(i == 0 ? made.cells : made.pages[i]));
    } catch (const platform::FileWriteError& e) {
      return c.say(names[i], "cannot write it: " + e.reason()), kFailed;
    }
  }
  if (names.size() > 1)
    c.out << printableText(input) << ": " << names.size() << " pages, " << printableText(names.front()) << " to "
          << printableText(names.back()) << "\n";
  // Only a warning: the page is already written and the status stays kDone. The folder part of the
  // path is left out of the test.
  if (!platform::systemNameOf(fs::path(output).filename().string()))
    c.say(output, "not an 8.3 name (at most 8 characters, a dot, 3): the viewer will not see this page");
  return kDone;
}

// The folder and the story's name (CP437) of a STORY argument; a descriptor's
// own file name is taken as its story.
bool storyArgument(const Context& c, std::string argument, fs::path& folder, ByteString& name) {
  // The three endings are a dot with the raw byte FFh, a dot with a no-break space in UTF-8, and a
  // bare dot; one of them at most is cut. An argument that is nothing but an ending is left whole,
  // since its length must exceed the ending's.
  for (const std::string tail : {".\xFF", ".\xC2\xA0", "."})
    if (argument.size() > tail.size() && argument.compare(argument.size() - tail.size(), tail.size(), tail) == 0) {
      argument.resize(argument.size() - tail.size());
      break;
    }
  const std::size_t slash = argument.find_last_of('/');
  // "a/b/STORY" gives the folder "a/b" and "STORY" gives ".". A slash in first place needs its own
  // case, since the text before it is empty: "/STORY" gives "/".
  folder = slash == std::string::npos ? fs::path(".") : fs::path(slash == 0 ? "/" : argument.substr(0, slash));
  const std::string given = slash == std::string::npos ? argument : argument.substr(slash + 1);
  // The name must have a CP437 form before it can be tested as a device or looked up. `name` is
  // set only when every test has passed, but `folder` is already changed when a later one fails.
  const std::optional<std::string> cp437 = platform::cp437OfUtf8(given);
  if (!cp437) return c.say(argument, "a character of the name has no code page 437 form"), false;
  if (isDeviceForm(ByteString(*cp437))) return c.say(argument, "names a device, not a story"), false;
  if (!platform::PosixFiles(folder.string()).opened()) return c.say(folder.string(), "cannot open the folder"), false;
  name = ByteString(*cp437);
  return true;
}

// checkFolder tells a missing or unshown intro by the opening words of this text, so the two early
// returns and its tests must change together.
std::string introLine(ViewerServices& services) {
  const PageLook intro = examinePage(services.runTime, "INTRO.GQL");
  if (intro.missing()) return "INTRO.GQL: missing: without its intro picture the viewer ends at once\n";
  if (!intro.shown()) return "INTRO.GQL: not shown: " + intro.faults[0] + " (" + viewerError(intro.error) + ")\n";
  std::string out;
  for (const std::string& fault : intro.faults) out += "INTRO.GQL: shown wrongly: " + fault + "\n";
  for (const std::string& remark : intro.remarks) out += "INTRO.GQL: " + remark + "\n";
  return out.empty() ? "INTRO.GQL: the intro picture is shown\n" : out;
}

// The stories named in full on a line of stories that share their page files.
constexpr std::size_t kSharersNamed = 5;

// Checks the intro picture first, then walks the stories one after another over a single
// StoryFolder, and last compares how they name their pages. The result is kDone only when the
// intro is shown and every story is readable; shared page files are reported but do not count
// against it.
int checkFolder(const Context& c, const fs::path& folder) {
  StoryFolder shared(folder);
  if (!shared.services().host.opened()) return c.say(folder.string(), "cannot open the folder"), kFailed;
  const std::vector<ByteString> stories = storiesOf(shared);
  const std::string intro = introLine(shared.services());
  c.out << intro;
  // rfind from position 0 can match only at the start, so these ask whether the text begins with
  // the words.
  bool good = intro.rfind("INTRO.GQL: missing", 0) != 0 && intro.rfind("INTRO.GQL: not shown", 0) != 0;
  if (stories.empty()) {
    c.say(folder.string(), "no stories here (a story's descriptor is its name, a dot and the byte FFh)");
    return kFailed;
  }
  std::size_t readable = 0;
  std::map<std::string, std::vector<std::string>> byNaming;
  for (const ByteString& story : stories) {
    const StoryWalk walk = walkStory(shared, story);
    c.out << checkReport(walk, c.style.utf8);
    if (walk.readable()) ++readable;
    // A refused descriptor gives no letter and suffix to compare, so such a story stays out of the
    // grouping.
    if (!walk.descriptorError) {
      // The line feed keeps the two parts apart: the letter X with no suffix gives another key
      // than no letter with the suffix X. Small ASCII letters are raised, so "a" with ".gql" and
      // "A" with ".GQL" fall together.
      std::string naming = leftPart(walk.letterField, 1).str() + "\n" + walk.pageSuffix.str();
      for (char& ch : naming)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
      std::vector<std::string>& names = byNaming[naming];
      names.push_back(platform::glyphText(story.view(), c.style.utf8));
    }
  }
  for (const auto& [naming, names] : byNaming) {
    if (names.size() < 2) continue;
    std::string list;
    // Up to five names are joined with " and "; eight stories read "8 stories (a, b, c, d, e, and
    // 3 more)".
    if (names.size() <= kSharersNamed) {
      for (const std::string& n : names) list += (list.empty() ? "" : " and ") + n;
    } else {
      list = std::to_string(names.size()) + " stories (";
      for (std::size_t i = 0; i < kSharersNamed; ++i) list += names[i] + ", ";
      list += "and " + std::to_string(names.size() - kSharersNamed) + " more)";
    }
    c.out << list << ": the same page letter and suffix, so the same page files\n";
  }
  c.out << stories.size() << (stories.size() == 1 ? " story, " : " stories, ") << readable << " can be read\n";
  return good && readable == stories.size() ? kDone : kFailed;
}

int check(const Context& c, const std::vector<std::string>& rest) {
  const Arguments a = parseArguments(rest, {}, {});
  if (a.help) return c.out << kCheckHelp.help, kDone;
  if (!a.problem.empty()) return c.usage(kCheckHelp, a.problem);
  if (a.positional.size() > 1) return c.usage(kCheckHelp, "checks one story or one folder");
  const std::string target = a.positional.empty() ? "." : a.positional[0];
  std::error_code error;
  // With the error code, a path that does not exist is simply no folder instead of an exception,
  // and is then tried as a story. A folder wins over a story of the same name.
  if (fs::is_directory(target, error)) return checkFolder(c, target);
  fs::path folder;
  ByteString name;
  if (!storyArgument(c, target, folder, name)) return kFailed;
  const StoryWalk walk = walkStory(folder, name);
  c.out << checkReport(walk, c.style.utf8);
  return walk.readable() ? kDone : kFailed;
}

int map(const Context& c, const std::vector<std::string>& rest) {
  const Arguments a = parseArguments(rest, {}, {"--dot"});
  if (a.help) return c.out << kMapHelp.help, kDone;
  if (!a.problem.empty()) return c.usage(kMapHelp, a.problem);
  if (a.positional.size() != 1) return c.usage(kMapHelp, "maps one story");
  fs::path folder;
  ByteString name;
  if (!storyArgument(c, a.positional[0], folder, name)) return kFailed;
  const StoryWalk walk = walkStory(folder, name);
  // Without a descriptor there are no pages to draw. A story whose first page cannot be shown
  // still gets its map, with status 1.
  if (walk.descriptorError) return c.err << "gql: " << descriptorErrorText(walk, c.style.utf8) << "\n", kFailed;
  c.out << (a.has("--dot") ? mapDot(walk, c.style.utf8) : mapOutline(walk, c.style.utf8));
  return walk.readable() ? kDone : kFailed;
}

// A page as the viewer opens and shows it, by the viewer's own path (its name
// qualified, opened and loaded at offset 0 of a blank screen): its cells and
// its name, or none when the viewer cannot show it, said on standard error.
std::optional<PageCells> viewerPage(const Context& c, const std::string& file, std::string& name) {
  const fs::path path(file);
  const std::string base = path.filename().string();
  if (!platform::systemNameOf(base)) {
    c.say(file, "not an 8.3 name: the viewer cannot open it");
    return std::nullopt;
  }
  // The loader adds .BAS to a name without a dot; a dot at the end keeps it bare.
  name = platform::cp437OfHostName(base).value_or(base);
  if (name.find('.') == std::string::npos) name += '.';
  ViewerServices services(path.has_parent_path() ? path.parent_path() : fs::path("."));
  // Cells that the page does not write keep what was there, so the screen is filled with blanks in
  // attribute 07h before the page is loaded. Rows and columns count from 1.
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) services.runTime.memory.setCell(row, column, ' ', 0x07);
  const PageLook look = examinePage(services.runTime, ByteString(name));
  if (!look.shown()) {
    const std::string why = look.missing() ? "no such page" : look.faults.empty() ? "" : look.faults[0];
    c.say(file, "the viewer cannot show it: " + why + " (" + viewerError(look.error) + ")");
    return std::nullopt;
  }
  // Faults in a page that is shown are told on standard error, and its cells are returned all the
  // same.
  for (const std::string& fault : look.faults) c.say(file, "shown wrongly: " + fault);
  for (const std::string& remark : look.remarks) c.say(file, remark);
  PageCells cells{};
  const platform::VisibleCells visible = services.runTime.memory.visible();
  std::copy(visible.begin(), visible.end(), cells.begin());
  return cells;
}

int show(const Context& c, const std::vector<std::string>& rest) {
  const Arguments a = parseArguments(rest, {}, {"--raw"});
  if (a.help) return c.out << kShowHelp.help, kDone;
  if (!a.problem.empty()) return c.usage(kShowHelp, a.problem);
  if (a.positional.empty()) return c.usage(kShowHelp, "wants a page");
  if (a.has("--raw") && a.positional.size() != 1) return c.usage(kShowHelp, "--raw writes one page");
  // Raw art holds control bytes that a terminal would act on.
  if (a.has("--raw") && c.style.outIsTerminal) return c.usage(kShowHelp, "--raw writes art to a file, not to the terminal");
  // A page that cannot be shown makes the status kFailed, but the pages after it are still shown.
  int status = kDone;
  for (const std::string& file : a.positional) {
    std::string name;
    const std::optional<PageCells> page = viewerPage(c, file, name);
    if (!page) {
      status = kFailed;
      continue;
    }
    const PageCells& cells = *page;
    if (a.has("--raw")) {
      c.out << pageAsAnsi(cells, name, today());
    } else {
      if (a.positional.size() > 1) c.out << printableText(file) << ":\n";
      c.out << pageForTerminal(cells, c.style.colours, c.style.utf8);
    }
  }
  return status;
}

int exportCommand(const Context& c, const std::vector<std::string>& rest) {
  const Arguments a =
      parseArguments(rest, {"--scale", "--font", "--font-size", "--sheet"}, {"--8px", "--aspect", "--still"});
  if (a.help) return c.out << kExportHelp.help, kDone;
  if (!a.problem.empty()) return c.usage(kExportHelp, a.problem);
  pictures::ExportOptions options;
  options.eightWide = a.has("--8px");
  options.aspect = a.has("--aspect");
  options.still = a.has("--still");
  if (const std::string* font = a.value("--font")) options.font = *font;
  if (const std::string* size = a.value("--font-size")) {
    int n = 0;
    // --font must be taken before this test, which looks at options.font to see whether one was
    // given.
    if (options.font.empty()) return c.usage(kExportHelp, "--font-size is the size of a --font");
    if (!parseNumber(*size, 8, 32, n)) return c.usage(kExportHelp, "--font-size takes 8 to 32");
    options.fontSize = n;
  }
  if (const std::string* scale = a.value("--scale")) {
    char* end = nullptr;
    const long n = std::strtol(scale->c_str(), &end, 10);
    // `end` must reach the closing zero, so "4x" is refused. An empty text has it there from the
    // start and needs the test of its own.
    if (scale->empty() || *end != '\0' || n < 1 || n > 16) return c.usage(kExportHelp, "--scale takes 1 to 16");
    options.scale = static_cast<int>(n);
  }
  const std::string* sheet = a.value("--sheet");
  // A sheet's picture file is the value of --sheet, which leaves the story as the one argument;
  // otherwise the page and the picture file are both arguments.
  if (sheet ? a.positional.size() != 1 : a.positional.size() != 2)
    return c.usage(kExportHelp, sheet ? "a sheet is of one story" : "wants a page and a picture file");
  const fs::path out = sheet ? fs::path(*sheet) : fs::path(a.positional[1]);
  if (options.font.empty()) sayFontFallback(c, options.eightWide ? 8 : 9);
  try {
    pictures::ExportResult result;
    if (sheet) {
      fs::path folder;
      ByteString name;
      if (!storyArgument(c, a.positional[0], folder, name)) return kFailed;
      const StoryWalk walk = walkStory(folder, name);
      if (walk.descriptorError) return c.err << "gql: " << descriptorErrorText(walk, c.style.utf8) << "\n", kFailed;
      ViewerServices services(folder);
      // Holds pointers into walk.pages, so the walk must stay alive and unchanged until the sheet
      // is written. Pages marked sameAs are left out, so that a page is not drawn twice.
      std::vector<const PageNode*> pages;
      for (const PageNode& page : walk.pages)
        if (page.shown() && !page.sameAs) pages.push_back(&page);
      if (pages.empty()) return c.say(a.positional[0], "no page of the story can be shown"), kFailed;
      // Each page read as it is drawn, so that the sheet holds a row of them at most.
      const auto pageAt = [&](std::size_t i) {
        return pictures::SheetPage{pages[i]->key.str(), pageFileBytes(services.runTime, ByteString(pages[i]->fileName))};
      };
      result = pictures::exportSheet(pages.size(), pageAt, out, options);
      c.out << printableText(out.string()) << ": " << pages.size() << " pages\n";
    } else {
      std::string name;
      const std::optional<PageCells> page = viewerPage(c, a.positional[0], name);
      if (!page) return kFailed;
      // What is exported is the screen as the viewer drew it, encoded afresh, not the bytes of the
      // page file.
      result = pictures::exportPage(encodeScreen(*page), out, options);
    }
    // --still asks for a single phase, so the remark is dropped then.
    if (result.blinks && !result.animated && !options.still)
      c.say(out.string(), "the page blinks: a PNG holds one phase; name the file .gif for the animation");
  } catch (const pictures::ExportError& e) {
    return c.say(sheet ? out.string() : a.positional[0], e.what()), kFailed;
  } catch (const RuntimeError& e) {
    return c.say(a.positional[0], viewerError(e.number())), kFailed;
  }
  return kDone;
}

int siteCommand(const Context& c, const std::vector<std::string>& rest) {
  const Arguments a = parseArguments(rest, {"--scale", "--title"}, {});
  if (a.help) return c.out << kSiteHelp.help, kDone;
  if (!a.problem.empty()) return c.usage(kSiteHelp, a.problem);
  if (a.positional.size() != 2) return c.usage(kSiteHelp, "wants a folder or a story, and the site's folder");
  SiteOptions options;
  if (const std::string* scale = a.value("--scale"))
    if (!parseNumber(*scale, 1, 16, options.scale)) return c.usage(kSiteHelp, "--scale takes 1 to 16");
  if (const std::string* title = a.value("--title")) {
    // An empty title and one of spaces alone both find no other character and are refused.
    if (title->find_first_not_of(' ') == std::string::npos) return c.usage(kSiteHelp, "--title wants a text");
    options.title = printableText(*title);
  }
  const std::string& source = a.positional[0];
  std::error_code error;
  fs::path folder = source;
  // Stays empty when the source is a folder, which is how writeSite is told that no single story
  // was chosen. For a story, storyArgument replaces `folder` with the folder that holds it.
  std::optional<ByteString> story;
  if (!fs::is_directory(source, error)) {
    ByteString name;
    if (!storyArgument(c, source, folder, name)) return kFailed;
    story = name;
  } else if (!platform::PosixFiles(folder.string()).opened()) {
    return c.say(source, "cannot open the folder"), kFailed;
  }
  sayFontFallback(c, 9);
  try {
    const SiteSummary summary = writeSite(folder, story, a.positional[1], options);
    for (const std::string& note : summary.notes) c.err << "gql: " << note << "\n";
    c.out << printableText(a.positional[1]) << ": " << summary.stories << (summary.stories == 1 ? " story, " : " stories, ")
          << summary.pages << " pages\n";
  } catch (const SiteError& e) {
    return c.err << "gql site: " << printableText(e.what()) << "\n", kFailed;
  } catch (const pictures::ExportError& e) {
    return c.err << "gql site: " << printableText(e.what()) << "\n", kFailed;
  }
  return kDone;
}

int newStoryCommand(const Context& c, const std::vector<std::string>& rest) {
  const Arguments a = parseArguments(rest, {"--letter", "--suffix"}, {"--force"});
  if (a.help) return c.out << kNewHelp.help, kDone;
  if (!a.problem.empty()) return c.usage(kNewHelp, a.problem);
  if (a.positional.size() != 1) return c.usage(kNewHelp, "wants the story's name");
  NewStoryRequest request;
  request.story = a.positional[0];
  // An option that is not given leaves the request's own default in place.
  if (const std::string* l = a.value("--letter")) request.letter = *l;
  if (const std::string* s = a.value("--suffix")) request.suffix = *s;
  request.force = a.has("--force");
  const NewStoryResult result = newStory(request);
  // Printed before the result is looked at, so warnings appear even when no story was written.
  for (const std::string& warning : result.warnings) c.err << "gql: " << warning << "\n";
  if (!result.written) return c.err << "gql: " << result.problem << "\n", kFailed;
  c.out << printableText(request.story) << ": story started; its first page is "
        << platform::glyphText(result.firstPage, c.style.utf8) << "\n";
  return kDone;
}

// Reads arguments[0] without a test, so the list must not be empty; runGql sees to that.
int dispatch(const std::vector<std::string>& arguments, const Context& c) {
  const std::string& command = arguments[0];
  const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
  if (command == "--help" || command == "-h" || command == "help") return c.out << kGqlHelp.help, kDone;
  if (command == "--version") return c.out << "gql " << GQ_VERSION << "\n", kDone;
  if (command == "new") return newStoryCommand(c, rest);
  if (command == "make") return make(c, rest);
  if (command == "check") return check(c, rest);
  if (command == "map") return map(c, rest);
  if (command == "show") return show(c, rest);
  if (command == "export") return exportCommand(c, rest);
  if (command == "site") return siteCommand(c, rest);
  c.err << "gql: no command \"" << printableText(command) << "\" (" << kGqlHelp.usage << ")\n";
  return kUsage;
}

}  // namespace

int runGql(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err, const OutputStyle& style) {
  const Context c{out, err, style};
  if (arguments.empty()) return err << kGqlHelp.usage << "\n", kUsage;
  // Whatever a command throws is a message and status 1, never an abort.
  const std::string command = "gql " + printableText(arguments[0]) + ": ";
  try {
    return dispatch(arguments, c);
  } catch (const std::bad_alloc&) {
    err << command << "out of memory\n";
  } catch (const std::exception& e) {
    err << command << printableText(e.what()) << "\n";
  } catch (...) {
    err << command << "failed\n";
  }
  return kFailed;
}

}  // namespace gq::gql
