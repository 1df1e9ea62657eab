#pragma once
#include <string>

#include "gql/StoryWalk.h"

namespace gq::gql {

// Why the viewer refuses a descriptor, after its error number and message.
std::string descriptorErrorText(const StoryWalk& walk, bool utf8 = true);

// What `check` says of a story: the pages reached, dead ends, stray files,
// pages shown wrongly or not at all, and whether it can be read; one finding
// a line, the page's file first.
std::string checkReport(const StoryWalk& walk, bool utf8 = true);

}  // namespace gq::gql
