#pragma once
#include <string>

#include "gql/StoryWalk.h"

namespace gq::gql {

// The story's tree as an indented outline, the key of each branch before its
// page; dead ends, missing branches and pages not shown are marked.
std::string mapOutline(const StoryWalk& walk, bool utf8 = true);

// The same tree as a Graphviz graph.
std::string mapDot(const StoryWalk& walk, bool utf8 = true);

}  // namespace gq::gql
