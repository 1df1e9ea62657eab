// The story server under load: sessions through the project's private sshd
// on 127.0.0.1, each reading 20 pages of a generated story at a reader's
// pace, screens checked by the page's name; the time from key to page beside
// the same with one session, the viewers' memory and the server's processor
// time per page; then sessions killed on a page and the time until no viewer
// is left, beside the bound of 1 s.
#include <benchmark/benchmark.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "GeneratedStory.h"
#include "ServerProcesses.h"
#include "SshReader.h"
#include "e2e/PrivateSshd.h"
#include "support/ScreenData.h"
#include "support/TempDir.h"

namespace {

using gq::bench::SshReader;
using Clock = std::chrono::steady_clock;

constexpr int kSessions = 200;
constexpr int kTurns = 20;
// In readAll() one such limit covers all the steps together, not each of them.
constexpr auto kPhaseLimit = std::chrono::seconds(120);
constexpr double kHangUpBoundSeconds = 1.0;

// The order of the members matters: stories is built from dir, and server, declared last, is
// destroyed before the folder it serves.
struct Served {
  gq::test::TempDir dir;
  std::filesystem::path stories = dir.path() / "stories";
  std::unique_ptr<gq::test::PrivateSshd> server;

  Served() {
    dir.write("stories/INTRO.GQL", gq::test::screenImage(gq::test::ScreenData('%', 0x5F).bytes));
    gq::bench::writeGeneratedStory(dir, 10);  // GROWN: G and G1 to G9, in the stories folder below
    // The generated files lie at the top of the folder and are moved down one by one; the stories
    // folder is itself an entry here and is passed over, as it is no regular file.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      if (entry.is_regular_file()) std::filesystem::rename(entry.path(), stories / entry.path().filename());
    server = std::make_unique<gq::test::PrivateSshd>(GQ_BINARY, stories);
  }
  std::vector<gq::bench::ServerProcess> processes() const {
    // The folder's path is the mark that tells a viewer from sshd's own processes.
    return gq::bench::serverProcesses(server->listener(), stories.string());
  }
};

// The intro's key, the story, the turns (a branch, then back), then Q.
std::vector<SshReader::Step> readingScript(int turns) {
  // These are the three steps that readAll() waits for before it takes its first processor
  // reading.
  std::vector<SshReader::Step> steps = {{"", 19, 27, "Press Any Key", false},
                                        {"x", 6, 30, "Enter Story to Run? ", false},
                                        {"grown\r", 2, 3, "Page G  ", false}};
  for (int i = 0; i < turns; ++i) {
    // Each digit serves a branch and the way back: turns 0 and 1 use 1, turns 4 and 5 use 3. After
    // 9 it starts again, so turn 18 asks for G1 once more.
    const char digit = static_cast<char>('1' + (i / 2) % 9);
    // The space after the digit, and the two after G in the way back, keep the first page and its
    // branches from being taken for each other.
    if (i % 2 == 0) steps.push_back({std::string(1, digit), 2, 3, std::string("Page G") + digit + " ", true});
    else steps.push_back({"%", 2, 3, "Page G  ", true});
  }
  steps.push_back({"Q", 6, 30, "Enter Story to Run? ", false});
  return steps;
}

struct Readers {
  std::vector<std::unique_ptr<SshReader>> all;

  // Pumps every reader until each has done `steps` (or failed), or the limit.
  bool runTo(std::size_t steps, Clock::time_point limit) {
    for (;;) {
      bool waiting = false;
      std::vector<pollfd> fds;
      for (auto& r : all) {
        r->holdAt(steps);
        // A failed reader is not waited for, so that one broken session does not hold the others
        // until the limit. A true result therefore does not mean that all succeeded; callers ask
        // failed() as well.
        if (!r->failed() && r->at() < steps) waiting = true;
        fds.push_back({r->master(), POLLIN, 0});
      }
      if (!waiting) return true;
      if (Clock::now() > limit) return false;
      // Wakes at the first output, or after 5 ms, so that readers are pumped even when nothing
      // comes from the server.
      poll(fds.data(), fds.size(), 5);
      const auto now = Clock::now();
      for (auto& r : all) r->pump(now);
    }
  }
  int failures() const {
    int n = 0;
    for (const auto& r : all) n += r->failed() ? 1 : 0;
    return n;
  }
};

// Started a little apart, as readers come.
Readers connect(const Served& served, int sessions, const std::vector<SshReader::Step>& script) {
  Readers readers;
  for (int i = 0; i < sessions; ++i) {
    readers.all.push_back(
        std::make_unique<SshReader>(served.server->ssh({"-tt", "stories"}), script, static_cast<unsigned>(i)));
    // Held at the start until runTo() raises the hold, so that early sessions do not run ahead
    // while later ones connect.
    readers.all.back()->holdAt(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const auto now = Clock::now();
    // The readers already started are pumped too, since with 200 sessions this loop lasts at least
    // two seconds.
    for (auto& r : readers.all) r->pump(now);
  }
  return readers;
}

// Takes a copy, as it sorts. The index is p times the count, rounded down and kept within the
// last: of 20 values, 0.99 gives 19, the slowest, and 0.5 gives 10. No values give 0.
double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<std::size_t>(p * static_cast<double>(values.size())))];
}

// Times are in seconds here and become milliseconds only in the counters.
struct Reading {
  int failed = 0;
  int pagesSeen = 0;
  double p50 = 0, p99 = 0;
  double cpuPerPage = 0, viewerCpuPerPage = 0;
  double rssKbPerViewer = 0;
  int viewers = 0;
};

double cpuOf(const std::vector<gq::bench::ServerProcess>& processes, bool viewersOnly) {
  double sum = 0;
  for (const auto& p : processes)
    if (!viewersOnly || p.viewer) sum += p.cpuSeconds;
  return sum;
}

Reading readAll(const Served& served, int sessions) {
  const std::vector<SshReader::Step> script = readingScript(kTurns);
  Readers readers = connect(served, sessions, script);
  const auto limit = Clock::now() + kPhaseLimit;
  Reading out;
  readers.runTo(3, limit);  // every reader on the story's first page
  // Taken once the first page stands, so that logins and the starting of viewers are not charged
  // to the pages.
  const auto before = served.processes();
  readers.runTo(3 + kTurns, limit);
  // Must come before the readers leave: a process that has ended is no longer in /proc, and its
  // time would be missing from the sum.
  const auto after = served.processes();
  readers.runTo(script.size(), limit);
  for (auto& r : readers.all) r->send("q\r");
  while (Clock::now() < limit) {
    bool all = true;
    // reaped() stands first so that it is called for every reader; the other way round, the first
    // one still running would stop the calls for the rest.
    for (auto& r : readers.all) all = r->reaped() && all;
    if (all) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::vector<double> turns;
  for (auto& r : readers.all) {
    // A session counts once, however many of these went wrong.
    if (r->failed() || !r->done() || !r->reaped() || !r->endedWell()) ++out.failed;
    out.pagesSeen += static_cast<int>(r->turnSeconds().size());
    turns.insert(turns.end(), r->turnSeconds().begin(), r->turnSeconds().end());
  }
  out.p50 = percentile(turns, 0.5);
  out.p99 = percentile(turns, 0.99);
  // At least 1, so that a run in which no page came does not divide by zero.
  const double pages = std::max(1, out.pagesSeen);
  out.cpuPerPage = (cpuOf(after, false) - cpuOf(before, false)) / pages;
  out.viewerCpuPerPage = (cpuOf(after, true) - cpuOf(before, true)) / pages;
  long rss = 0;
  for (const auto& p : after)
    if (p.viewer) {
      rss += p.rssKb;
      ++out.viewers;
    }
  out.rssKbPerViewer = out.viewers ? static_cast<double>(rss) / out.viewers : 0;
  return out;
}

struct HangUp {
  int failed = 0;  // sessions that never reached the page
  int viewersBefore = 0, left = 0;
  double p50 = 0, max = 0;
};

// Every client killed on a page at once; each viewer's time until it is gone.
HangUp killAll(const Served& served, int sessions) {
  std::vector<SshReader::Step> script = readingScript(1);
  // Drops the final Q, which leaves four steps, the last of them page G1: the clients are killed
  // while their viewers stand on a page.
  script.pop_back();
  Readers readers = connect(served, sessions, script);
  readers.runTo(script.size(), Clock::now() + kPhaseLimit);
  HangUp out;
  for (const auto& r : readers.all) out.failed += r->failed() || !r->done() ? 1 : 0;
  std::set<int> alive;
  // The viewers must be listed before the kill, as those that end quickly could not be found
  // afterwards.
  for (const auto& p : served.processes())
    if (p.viewer) alive.insert(p.pid);
  out.viewersBefore = static_cast<int>(alive.size());
  // Started before the first kill, so each time also includes the killing of the clients ahead of
  // it.
  const auto start = Clock::now();
  for (auto& r : readers.all) r->kill();
  // Each known viewer looked at alone (a whole scan of /proc takes tens of
  // milliseconds); one that is a zombie has ended.
  std::vector<double> gone;
  while (!alive.empty() && Clock::now() < start + std::chrono::seconds(20)) {
    std::set<int> still;
    for (int pid : alive) {
      const std::string stat = gq::bench::readWhole("/proc/" + std::to_string(pid) + "/stat");
      const std::size_t end = stat.rfind(')');
      // A process that is gone gives an empty text, hence no bracket. Otherwise the state letter
      // stands two places after the last bracket, as in "12 (name) Z"; the last is sought because
      // a name may hold brackets itself. The length is tested before the letter is read.
      const bool ended = end == std::string::npos || end + 2 >= stat.size() || stat[end + 2] == 'Z';
      if (ended) gone.push_back(std::chrono::duration<double>(Clock::now() - start).count());
      else still.insert(pid);
    }
    alive = still;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Viewers that outlast the 20 seconds are counted here and have no time in gone, so the maximum
  // alone does not show them.
  out.left = static_cast<int>(alive.size());
  out.p50 = percentile(gone, 0.5);
  out.max = gone.empty() ? 0 : *std::max_element(gone.begin(), gone.end());
  for (auto& r : readers.all) r->reaped();
  return out;
}

void BM_SshServer(benchmark::State& state) {
  const int sessions = static_cast<int>(state.range(0));
  Served served;
  if (!served.server->whyNot().empty()) {
    state.SkipWithError(served.server->whyNot().c_str());
    return;
  }
  for (auto _ : state) {
    // The single session goes first, on the same server, as the measure for the many.
    const Reading one = readAll(served, 1);
    const Reading many = readAll(served, sessions);
    const HangUp hangUp = killAll(served, sessions);
    state.counters["sessions"] = sessions;
    state.counters["failed"] = many.failed + one.failed;
    state.counters["pages_seen"] = many.pagesSeen;
    state.counters["pages_asked"] = sessions * kTurns;
    state.counters["viewers_held"] = many.viewers;
    state.counters["viewer_rss_kb"] = many.rssKbPerViewer;
    state.counters["cpu_ms_per_page"] = many.cpuPerPage * 1000;
    state.counters["viewer_cpu_ms_per_page"] = many.viewerCpuPerPage * 1000;
    state.counters["p50_ms"] = many.p50 * 1000;
    state.counters["p99_ms"] = many.p99 * 1000;
    state.counters["one_p50_ms"] = one.p50 * 1000;
    state.counters["one_p99_ms"] = one.p99 * 1000;
    state.counters["hangup_viewers"] = hangUp.viewersBefore;
    state.counters["hangup_failed"] = hangUp.failed;
    state.counters["hangup_left"] = hangUp.left;
    state.counters["hangup_p50_ms"] = hangUp.p50 * 1000;
    state.counters["hangup_max_ms"] = hangUp.max * 1000;
    state.counters["hangup_bound_ms"] = kHangUpBoundSeconds * 1000;
    // The number of viewers must match the sessions exactly, or the hang-up times would not stand
    // for one viewer per session.
    if (many.failed + one.failed + hangUp.failed > 0 || hangUp.viewersBefore != sessions || hangUp.left > 0 ||
        hangUp.max > kHangUpBoundSeconds)
      state.SkipWithError("a session failed, or a viewer outlived its hang-up's bound");
  }
}
// Real time is used because the work is done in other processes while this one mostly waits.
BENCHMARK(BM_SshServer)->Arg(kSessions)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
