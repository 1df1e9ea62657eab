#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <variant>

#include "runtime/errors/RuntimeError.h"
#include "runtime/strings/ByteString.h"
#include "runtime/RunTime.h"

namespace gq {

// Which stretch of the flow is running, for the recovery step.
enum class Stage : std::uint8_t { StartUp = 0, Catalogue = 1, Descriptor = 2, Pages = 3 };

enum class ResumePoint { Menu, Prompt, Page };

// Where a step of the flow goes on, or the error it raised, given back
// instead of thrown; the recovery step takes it as a thrown one.
using StepEnd = std::variant<ResumePoint, RuntimeError>;

// Numbers of the flow's stretches, as the fatal report names them.
namespace stretch {
inline constexpr int Menu = 5;
inline constexpr int Prompt = 10;
inline constexpr int Page = 20;
inline constexpr int WaitForKey = 610;
inline constexpr int Recovery = 1600;
}  // namespace stretch

struct RecoveryState {
  std::function<ResumePoint()> step;  // none until installed
  bool recoveryActive = false;
  std::optional<RuntimeError> pendingError;
};

// The viewer's state: global to the flow, from the start to the end.
struct ViewerState {
  Stage stage = Stage::StartUp;
  double displaySegmentValue = 0;
  ByteString lastKey;
  ByteString storyName;
  ByteString pageKey;
  ByteString pageSuffix;
  ByteString pageFileName;
};

// The viewer's flow: start-up and intro, then the menu, the prompt and the
// pages, with the one recovery step every failure goes through.
class Viewer {
 public:
  explicit Viewer(Services& services) : services_(services) {}

  // Runs the program to its end; the end steps have run when it returns.
  void run();
  // The error that ended the program at start-up (the intro could not be shown), if any.
  const std::optional<RuntimeError>& startUpFailure() const { return startUpFailure_; }
  // A report shown on the display with no key wait after it (standard input
  // redirected): the end of the program would wipe it before it is read.
  const std::string& unseenReport() const { return unseenReport_; }

  const ViewerState& state() const { return state_; }

 private:
  void startUp();
  StepEnd runAt(ResumePoint point);
  ResumePoint menu();
  ResumePoint prompt();
  StepEnd page();
  void waitForKey();
  void recoverDescriptor();
  ResumePoint recoverPage();

  void installRecovery(std::function<ResumePoint()> step);
  ResumePoint recoverFromError();
  ResumePoint resumeAt(ResumePoint point);
  // Runs one step of the flow; a caught or given-back error goes to the
  // recovery step.
  ResumePoint guarded(const std::function<StepEnd()>& step);
  ResumePoint recover(const RuntimeError& error);
  [[noreturn]] void notCaught(const RuntimeError& error);
  void finish(const ProgramEnd& end);

  Services& services_;
  ViewerState state_;
  RecoveryState recovery_;
  std::optional<RuntimeError> startUpFailure_;
  std::string unseenReport_;
};

}  // namespace gq
