// Page navigation: the page key names the page, each key turned adds to it.
#include "viewer/StoryRules.h"
#include "viewer/Viewer.h"

namespace gq {

StepEnd Viewer::page() {
  StretchScope inPage(stretch::Page);
  // The page's file, shown in the display segment.
  assignString(state_.pageFileName, pageFileName(state_.pageKey, state_.pageSuffix));
  services_.images.setDisplaySegment(roundToSegment(state_.displaySegmentValue));
  // A page that is not there (a dead end) is given back to the recovery.
  if (std::optional<RuntimeError> missing = services_.images.loadOrGiveBack(state_.pageFileName, 0)) return *missing;
  // A key; Q goes back to the menu.
  waitForKey();
  if (compareStrings(state_.lastKey, "Q") == Order::Equal || compareStrings(state_.lastKey, "q") == Order::Equal)
    return ResumePoint::Menu;
  // The key turned joins the page key. Any key that is no digit 1 to 9 takes
  // the default branch; "%" has no value (13), given back to the recovery.
  std::variant<ByteString, RuntimeError> branch = branchTaken(state_.lastKey);
  if (const auto* error = std::get_if<RuntimeError>(&branch)) return *error;
  assignString(state_.lastKey, std::get<ByteString>(branch));
  assignString(state_.pageKey, joinStrings(state_.pageKey, state_.lastKey));
  return ResumePoint::Page;
}

// The page key loses its last character: the page before is shown again.
// With no page before it, the menu comes back.
ResumePoint Viewer::recoverPage() {
  if (stringLength(state_.pageKey) == 0) return resumeAt(ResumePoint::Menu);
  assignString(state_.pageKey, leftPart(state_.pageKey, stringLength(state_.pageKey) - 1));
  return resumeAt(ResumePoint::Page);
}

}  // namespace gq
