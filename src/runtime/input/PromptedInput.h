#pragma once
#include <vector>

#include "runtime/console/Keyboard.h"
#include "runtime/console/TextConsole.h"
#include "runtime/errors/SystemOutput.h"
#include "runtime/strings/ItemReader.h"

namespace gq {

// Shows a prompt, edits a line and splits it into one value per kind; a bad
// answer gets "Redo from start" and the prompt again.
std::vector<ItemValue> promptedInput(TextConsole& console, Keyboard& keyboard, SystemOutput& systemOutput,
                                     const ByteString& prompt, bool noQuestionMark, bool noLineEnd,
                                     const std::vector<ItemKind>& kinds);

}  // namespace gq
