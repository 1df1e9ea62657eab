#pragma once
#include <functional>
#include <string>
#include <vector>

namespace gq {

// Thrown to end the program: it unwinds to the viewer's entry, which runs the
// end steps, the key wait when asked for, and the console's end.
struct ProgramEnd {
  bool keyWait = false;
  std::string report;  // the report's text, when a report ends the program
};

// Ends the program normally, without a key wait.
[[noreturn]] void endProgram();

// The end steps that services register, run in the order of registration.
class EndSteps {
 public:
  void add(std::function<void()> step) { steps_.push_back(std::move(step)); }
  void run() {
    for (auto& step : steps_) step();
  }

 private:
  std::vector<std::function<void()>> steps_;
};

}  // namespace gq
