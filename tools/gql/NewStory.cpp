/*
 * Writes the descriptor of a new story once it is sure that the viewer would find the file and
 * read it back unchanged. newStory checks the name, letter and suffix, asks the viewer's own
 * runtime how it resolves the file names, and reads a trial copy back from a temporary folder.
 * Only then does it write to the story's folder. Refusals come back as text in the result's
 * problem, and written turns true at the very end.
 */
#include "gql/NewStory.h"

#include "platform/ScanCodes.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>

#include "gql/Cp437Text.h"
#include "platform/DosNames.h"
#include "platform/Ascii.h"
#include "platform/Glyphs.h"
#include "platform/posix/ReplacedFile.h"
#include "gql/ViewerServices.h"
#include "runtime/errors/RuntimeError.h"
#include "viewer/StoryRules.h"

namespace gq::gql {
namespace {

std::string quotedGlyph(char c) { return "\"" + platform::glyphText(std::string(1, c)) + "\""; }

// Why a descriptor field would not read back as written, or nothing.
std::optional<std::string> fieldProblem(const std::string& field) {
  if (field.empty()) return "it is empty";
  if (field.front() == ' ' || field.back() == ' ') return "blanks at its start or end are dropped when it is read";
  for (char c : field) {
    // Unsigned, because a code page 437 letter from 80h up would otherwise be negative where char
    // is signed and pass for a control character.
    const auto b = static_cast<std::uint8_t>(c);
    if (b < 32) return "it holds a control character";
    if (c == ',' || c == '"') return "a " + quotedGlyph(c) + " would split it when it is read";
  }
  return std::nullopt;
}

// The folder and the name of folder/name.
std::pair<std::filesystem::path, std::string> splitStory(const std::string& story) {
  const std::size_t slash = story.find_last_of('/');
  if (slash == std::string::npos) return {".", story};
  // "stories/CASTLE" gives "stories" and "CASTLE". For "/CASTLE" the part before the slash is
  // empty, so the root is named outright. "stories/" leaves an empty name, which storyNameProblem
  // refuses.
  return {slash == 0 ? "/" : story.substr(0, slash), story.substr(slash + 1)};
}

}  // namespace

// Expects code page 437 bytes, not UTF-8: the limit of 8 counts bytes, and only there is each
// character one byte.
std::optional<std::string> storyNameProblem(const std::string& name) {
  if (name.empty()) return "no name given";
  if (name == "q" || name == "Q") return "Q at the prompt ends the program, so no story can be called Q";
  if (name.front() == ' ' || name.back() == ' ') return "the prompt drops blanks at the start and end of a name";
  if (name.size() > 8) return "more than 8 characters: a file name holds at most 8 before the dot";
  for (char c : name) {
    const auto b = static_cast<std::uint8_t>(c);
    if (c == '.') return "a dot: the viewer adds the dot and the character 255 itself";
    if (platform::kWildcards.find(c) != std::string_view::npos) return "a wildcard (" + std::string(1, c) + ") is no name";
    if (b == platform::kDroppedCharacter) return "the character " + quotedGlyph(c) + " cannot be typed at the prompt";
    if (platform::notInNames(c) || platform::kFolderSeparators.find(c) != std::string_view::npos)
      return "the character " + quotedGlyph(c) + " cannot be in a file name";
  }
  return std::nullopt;
}

NewStoryResult newStory(const NewStoryRequest& request) {
  NewStoryResult result;
  auto [folder, given] = splitStory(request.story);
  const std::string printableName = printableText(request.story);
  // Returns a copy of the result as it stands, so a late refusal can carry a first page and
  // warnings already filled in. It is problem and written that tell the outcome.
  auto refuse = [&](const std::string& why) {
    result.problem = printableName + ": " + why;
    return result;
  };
  const std::optional<std::string> name = platform::cp437OfUtf8(given);
  if (!name) return refuse("a character of the name has no code page 437 form");
  if (const auto why = storyNameProblem(*name)) return refuse(*why);

  ViewerServices services(folder);
  if (!services.host.opened()) return refuse("cannot open the folder " + printableText(folder.string()));
  const ByteString descriptor = descriptorFileName(ByteString(*name));
  try {
    const QualifiedName qualified = services.runTime.files.qualifyFileName(descriptor, std::nullopt);
    // The name must resolve to itself in capitals in the root of C:, or the story would be written
    // under one name and looked for under another.
    if (qualified.hasWildcard || qualified.name != "C:\\" + platform::upperAscii(descriptor.str()))
      return refuse("the viewer would open another file for this name");
  } catch (const RuntimeError& error) {
    return refuse("the viewer refuses the name (error " + std::to_string(error.number()) + ")");
  }

  // The default is put in capitals, so castle gives C, while a given letter stays as typed. The
  // name is known not to be empty here.
  const std::optional<std::string> letter =
      request.letter ? platform::cp437OfUtf8(*request.letter)
                     : std::optional<std::string>(platform::upperAscii(name->substr(0, 1)));
  const std::optional<std::string> suffix = platform::cp437OfUtf8(request.suffix.value_or(".GQL"));
  if (!letter) return refuse("--letter: a character has no code page 437 form");
  if (!suffix) return refuse("--suffix: a character has no code page 437 form");
  if (const auto why = fieldProblem(*letter)) return refuse("--letter: " + *why);
  // An empty suffix is allowed, unlike an empty letter, so fieldProblem, which refuses empty
  // fields, is asked only about the rest.
  if (!suffix->empty())
    if (const auto why = fieldProblem(*suffix)) return refuse("--suffix: " + *why);
  // Only the first character names the page, as with --letter CASTLE, but the whole word is
  // written below and compared when read back.
  const ByteString firstPage = pageFileName(leftPart(ByteString(*letter), 1), ByteString(*suffix));
  try {
    const QualifiedName page = services.runTime.images.qualifyImageName(firstPage);
    // Keeps what follows the last separator: "C:\C.GQL" gives "C.GQL". Without a separator npos +
    // 1 wraps to 0 and the whole name stays.
    result.firstPage = page.name.substr(page.name.find_last_of("\\/") + 1);
  } catch (const RuntimeError& error) {
    return refuse("the viewer refuses the first page's name " + platform::glyphText(firstPage.view()) + " (error " +
                  std::to_string(error.number()) + ")");
  }
  if (suffix->find('.') == std::string::npos)
    result.warnings.push_back(printableName + ": the suffix has no dot, so the viewer adds .BAS: the first page is " +
                              platform::glyphText(result.firstPage));

  // Every host file the viewer would take for this descriptor.
  std::vector<std::filesystem::path> existing;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    if (platform::systemNameOf(entry.path().filename().string()) == platform::upperAscii(descriptor.str()))
      existing.push_back(entry.path());
  if (!existing.empty() && !request.force)
    return refuse("the story is there already (" + printableText(existing.front().filename().string()) +
                  "); --force replaces it");
  // Read back as the viewer reads it, in a folder of its own, before the
  // story's folder is touched.
  const std::string bytes = *letter + "\r\n" + *suffix + "\r\n";
  std::string scratch = (std::filesystem::temp_directory_path(error) / "gql-new-XXXXXX").string();
  // mkdtemp writes the folder's real name over the six X's, so scratch must be a string that can
  // change.
  if (!::mkdtemp(scratch.data())) return refuse(std::string("cannot make a folder to read it back in: ") + std::strerror(errno));
  // Failures are kept here instead of returned at once, so that the temporary folder is removed
  // before the refusal.
  std::optional<std::string> unread;
  try {
    platform::replaceFile(std::filesystem::path(scratch) / descriptor.str(), bytes);
    ViewerServices reader(scratch);
    const StoryDescriptor read = readStoryDescriptor(reader.runTime.channels, descriptor);
    if (read.pageKey.str() != *letter || read.pageSuffix.str() != *suffix) unread = "the viewer reads the fields back otherwise";
  } catch (const RuntimeError& e) {
    unread = "the viewer cannot read what was written (error " + std::to_string(e.number()) + ")";
  } catch (const platform::FileWriteError& e) {
    unread = "cannot read it back: " + e.reason();
  }
  std::filesystem::remove_all(scratch, error);
  if (unread) return refuse(*unread);

  // The new descriptor in place of the old, then the story's other names gone.
  const std::filesystem::path file = folder / descriptor.str();
  try {
    platform::replaceFile(file, bytes);
  } catch (const platform::FileWriteError& e) {
    return refuse("cannot write " + printableText(file.string()) + ": " + e.reason());
  }
  // The new file is written before the old names go, so a failure in between still leaves a
  // descriptor. The file just written can itself be in the list and is passed over.
  for (const auto& old : existing)
    if (old.filename() != file.filename() && !std::filesystem::remove(old, error))
      return refuse("cannot remove " + printableText(old.string()) + ": " + error.message());
  result.written = true;
  return result;
}

}  // namespace gq::gql
