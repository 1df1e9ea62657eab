/*
 * Loops between showing a prompt, editing a line and parsing it, and leaves the loop normally only
 * when one answer yields a value for every kind in the list. Each try starts a new list, so values
 * read before a bad item are dropped with it. Errors raised while the line is edited are not
 * caught here and pass to the caller.
 */
#include "runtime/input/PromptedInput.h"

#include <optional>

#include "runtime/errors/Messages.h"
#include "runtime/errors/RuntimeError.h"
#include "runtime/input/LineEditor.h"

namespace gq {
namespace {

// The answer's values, or none when a separator is wrong or an item fails.
std::optional<std::vector<ItemValue>> split(TextConsole& console, const ByteString& text,
                                            const std::vector<ItemKind>& kinds) {
  std::vector<ItemValue> values;
  std::size_t position = 0;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    ParsedItem item;
    try {
      item = parseItem(text, position, kinds[i]);
    } catch (const RuntimeError& error) {
      console.newLine();
      console.putText(messageText(error.number()));
      return std::nullopt;
    }
    const bool last = i + 1 == kinds.size();
    // For two kinds, "5,7" passes: the first item must end at a comma and the last at 0, the end
    // of the text. "5" fails at the first item and "5,7,8" at the second.
    if (item.separator != (last ? 0 : ',')) return std::nullopt;
    values.push_back(std::move(item.value));
    position = item.position;
  }
  return values;
}

}  // namespace

std::vector<ItemValue> promptedInput(TextConsole& console, Keyboard& keyboard, SystemOutput& systemOutput,
                                     const ByteString& prompt, bool noQuestionMark, bool noLineEnd,
                                     const std::vector<ItemKind>& kinds) {
  LineEditor editor(console, keyboard, systemOutput);
  for (;;) {
    console.putText(prompt.view());
    if (!noQuestionMark) console.putText("? ");
    const ByteString text = editor.editLine();
    if (!noLineEnd) console.newLine();
    if (std::optional<std::vector<ItemValue>> values = split(console, text, kinds)) return std::move(*values);
    console.newLine();
    console.putText("Redo from start");
    console.newLine();
  }
}

}  // namespace gq
