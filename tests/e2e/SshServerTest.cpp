#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "e2e/PrivateSshd.h"
#include "e2e/PtySession.h"
#include "e2e/Screens.h"
#include "support/ScreenData.h"
#include "support/TempDir.h"

namespace gq::test {
namespace {

// The stories the server serves, and beside them (outside) one a name that
// leads out would reach.
struct Served {
  TempDir dir;
  std::filesystem::path stories = dir.path() / "stories";
  std::unique_ptr<PrivateSshd> server;

  Served() {
    dir.write("OUT.\xFF", "O\r\n.GQL\r\n");
    dir.write("X.GQL", screenImage(pageNamed("ESCAPED", '.', 0x17).bytes));
    dir.write("stories/O.GQL", screenImage(pageNamed("OUTSIDE", '.', 0x17).bytes));
    dir.write("stories/INTRO.GQL", screenImage(ScreenData('%', 0x5F).bytes));
    dir.write("stories/SSH.\xFF", "S\r\n.GQL\r\n");
    std::filesystem::create_directory_symlink("..", stories / "UP");  // a link that leads out
    for (const char* page : {"S", "S1", "S11", "S12"})
      dir.write(std::string("stories/") + page + ".GQL",
                screenImage(pageNamed(std::string("PAGE ") + page, '.', 0x17).bytes));
    server = std::make_unique<PrivateSshd>(ptyBinary(), stories);
  }
};

Served& served() {
  static Served s;
  return s;
}

#define SKIP_WITHOUT_SSHD()                                                           \
  if (!served().server->whyNot().empty()) GTEST_SKIP() << served().server->whyNot(); \
  static_assert(true)

// A reader's session: ssh -tt in the pseudo-terminal.
std::unique_ptr<PtySession> connect(const std::vector<std::string>& extra = {}) {
  PtyOptions options;
  std::vector<std::string> args{"-tt"};
  args.insert(args.end(), extra.begin(), extra.end());
  args.push_back("stories");
  options.command = served().server->ssh(args);
  return std::make_unique<PtySession>(served().dir.path(), options);
}

bool atPrompt(PtySession& s) {
  if (!captionShown(s)) return false;
  s.send("x");
  return s.waitForText(6, 30, "Enter Story to Run? ");
}

TEST(SshServer, AReaderReadsAStoryAndQuits) {
  SKIP_WITHOUT_SSHD();
  std::unique_ptr<PtySession> s = connect();
  ASSERT_TRUE(atPrompt(*s));
  s->send("ssh\r");
  ASSERT_TRUE(s->waitForText(1, 1, "PAGE S."));
  s->send("1");
  ASSERT_TRUE(s->waitForText(1, 1, "PAGE S1."));
  s->send("2");
  ASSERT_TRUE(s->waitForText(1, 1, "PAGE S12"));
  s->send("Q");
  ASSERT_TRUE(s->waitForText(6, 30, "Enter Story to Run? "));
  s->send("q\r");
  EXPECT_EQ(s->waitExit(std::chrono::seconds(20)), 0);
}

// Names that lead out of the folder are missing stories at the prompt.
TEST(SshServer, TheFolderHoldsThroughTheSession) {
  SKIP_WITHOUT_SSHD();
  std::unique_ptr<PtySession> s = connect();
  ASSERT_TRUE(atPrompt(*s));
  std::string climb;
  for (int i = 0; i < 40; ++i) climb += "..\\";
  for (const std::string& escape :
       {std::string("/etc/passwd"), std::string("..\\..\\etc"), std::string("..\\out"), std::string("D:X"),
        std::string("d:\\out"), std::string("../out"), std::string("\\..\\out"), std::string("C:\\..\\OUT"),
        std::string("/dev/tty"), std::string("..\\..\\..\\..\\..\\etc\\passwd"),
        std::string("\\\\127.0.0.1\\c$\\out"), std::string("//localhost/out"), std::string("C:..\\out"),
        std::string("c:/../out"), std::string("SCRN:/etc/passwd"), std::string("lpt1:..\\out"),
        std::string("COM1:"), std::string("PIPE:"),
        std::string(".\\..\\out"), std::string("...\\out"), std::string("....//out"), std::string("sub\\..\\..\\out"),
        std::string("\x01..\\out"), std::string("..\x1b\\out"), std::string("..\\out\x7f\x7f\x7ft"),
        std::string("..\xff\\out"), std::string("..\xc0\xae\\out"), std::string("%2e%2e\\out"),
        climb + "out", climb + "etc\\passwd", std::string(300, 'o'), std::string(".") + std::string(200, '.'),
        std::string("..\\o\0ut", 7), std::string("/proc/self/root/etc/passwd"),
        std::string("\\proc\\self\\cwd\\out"), std::string("up\\out"), std::string("UP/OUT"),
        std::string("c:up\\..\\up\\out")}) {
    SCOPED_TRACE(escape);
    s->send(escape + "\r");
    s->send("ssh\r");  // read at the prompt that came back
    ASSERT_TRUE(s->waitForText(1, 1, "PAGE S."));
    s->send("Q");
    ASSERT_TRUE(s->waitForText(6, 30, "Enter Story to Run? "));
  }
  s->send("q\r");
  EXPECT_EQ(s->waitExit(std::chrono::seconds(20)), 0);
}

// KYBD: keeps its meaning: the descriptor is read from the keyboard, so the
// reader types the page's name itself (the key's first character, then the
// suffix), and that is kept inside the folder too: a missing page, the
// prompt back in the end.
TEST(SshServer, APageNamedAtTheKeyboardStaysInside) {
  SKIP_WITHOUT_SSHD();
  std::unique_ptr<PtySession> s = connect();
  ASSERT_TRUE(atPrompt(*s));
  for (const std::string page : {"up\\x.gql", "UP/X.GQL", "z\\..\\..\\x.gql", "z/../up/x.gql", "\\..\\x.gql",
                                 "c:\\..\\x.gql", "c:up\\x.gql", "d:x.gql", "/etc/passwd", "\\\\127.0.0.1\\x.gql",
                                 "kybd:", "zu\\..\\up\\x.gql"}) {
    SCOPED_TRACE(page);
    s->send("kybd:\r");
    // The name stays on the line while the keyboard is read; the prompt comes back blank.
    ASSERT_TRUE(s->waitForText(6, 30, "Enter Story to Run? kybd:"));
    s->send(page.substr(0, 1) + "\r" + page.substr(1) + "\r");
    ASSERT_TRUE(s->waitForText(6, 30, "Enter Story to Run?      "));
    s->send("ssh\r");
    ASSERT_TRUE(s->waitForText(1, 1, "PAGE S."));
    s->send("Q");
    ASSERT_TRUE(s->waitForText(6, 30, "Enter Story to Run? "));
  }
  s->send("q\r");
  EXPECT_EQ(s->waitExit(std::chrono::seconds(20)), 0);
  EXPECT_EQ(s->output().find("ESCAPED"), std::string::npos);
}

TEST(SshServer, ACommandOfTheClientRunsTheViewer) {
  SKIP_WITHOUT_SSHD();
  const PrivateSshd::Ran ran = served().server->run(served().server->ssh({"stories", "cat", "/etc/passwd"}));
  EXPECT_EQ(ran.output.find("root:"), std::string::npos) << ran.output;
  EXPECT_NE(ran.output.find("Press Any Key to Continue"), std::string::npos) << ran.output;
}

TEST(SshServer, TheSftpSubsystemIsNoFileServer) {
  SKIP_WITHOUT_SSHD();
  const PrivateSshd::Ran ran =
      served().server->run({"/usr/bin/sftp", "-F", served().server->config().string(), "-b", "-", "stories"});
  EXPECT_NE(ran.status, 0) << ran.output;
}

TEST(SshServer, ARemoteForwardIsRefused) {
  SKIP_WITHOUT_SSHD();
  const PrivateSshd::Ran ran = served().server->run(served().server->ssh(
      {"-N", "-o", "ExitOnForwardFailure=yes", "-R", "0:127.0.0.1:" + std::to_string(served().server->port()),
       "stories"}));
  EXPECT_NE(ran.status, 0) << ran.output;
  EXPECT_NE(ran.output.find("forwarding failed"), std::string::npos) << ran.output;
}

int freePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

// What comes back on a connection to the local port once `request` is sent:
// at most a few seconds' worth; empty when the connection is closed at once.
std::optional<std::string> answerAt(int port, const std::string& request) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      if (!request.empty()) [[maybe_unused]] ssize_t sent = write(fd, request.data(), request.size());
      std::string answer;
      pollfd p{fd, POLLIN, 0};
      char buffer[256];
      ssize_t n = 0;
      while (poll(&p, 1, 2000) > 0 && (n = read(fd, buffer, sizeof buffer)) > 0) answer.append(buffer, n);
      close(fd);
      return answer;
    }
    close(fd);
    if (std::chrono::steady_clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// A local or dynamic forward (-N: no session) reaches nothing through the
// server: the server's own port, asked for through it, never answers.
TEST(SshServer, LocalAndDynamicForwardsGetNothing) {
  SKIP_WITHOUT_SSHD();
  const int target = served().server->port();
  struct Case {
    const char* name;
    const char* option;
    std::string request;  // what a client of the forward sends first
  };
  const std::string socks4 = {4, 1, static_cast<char>(target >> 8), static_cast<char>(target & 0xFF), 127, 0, 0, 1, 0};
  for (const Case& c : {Case{"-L", "-L", ""}, Case{"-D", "-D", socks4}}) {
    SCOPED_TRACE(c.name);
    const int local = freePort();
    const std::string forwarding =
        std::string(c.option) == "-L" ? std::to_string(local) + ":127.0.0.1:" + std::to_string(target)
                                      : "127.0.0.1:" + std::to_string(local);
    PtyOptions options;
    options.command = served().server->ssh({"-N", c.option, forwarding, "stories"});
    PtySession forward(served().dir.path(), options);
    const std::optional<std::string> answer = answerAt(local, c.request);
    ASSERT_TRUE(answer.has_value()) << "the forward never listened";
    EXPECT_EQ(answer->find("SSH-2.0"), std::string::npos);
    if (std::string(c.option) == "-D") {
      EXPECT_TRUE(answer->size() < 2 || (*answer)[1] != 0x5A);
    }
  }
}

// The client killed, the server hangs up the viewer's terminal: no viewer
// is left.
TEST(SshServer, AKilledClientLeavesNoViewer) {
  SKIP_WITHOUT_SSHD();
  for (bool onPage : {false, true}) {
    SCOPED_TRACE(onPage ? "on a page" : "at the intro");
    std::unique_ptr<PtySession> s = connect();
    ASSERT_TRUE(captionShown(*s));
    if (onPage) {
      s->send("x");
      ASSERT_TRUE(s->waitForText(6, 30, "Enter Story to Run? "));
      s->send("ssh\r");
      ASSERT_TRUE(s->waitForText(1, 1, "PAGE S."));
    }
    ASSERT_FALSE(processesNaming(served().stories.string()).empty()) << "no viewer to look for";
    s->signal(SIGKILL);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!processesNaming(served().stories.string()).empty() && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(processesNaming(served().stories.string()).empty());
    s->waitExit();
  }
}

// The README's lines for sshd_config, as a reader copies them: every
// directive of the Match block and those it says go inside it.
std::string readmeMatchBlock() {
  std::ifstream in(GQ_README);
  std::string block, line;
  bool inSection = false, inFence = false, wanted = false;
  while (std::getline(in, line)) {
    if (line.starts_with("## ")) inSection = line == "## Serving stories over SSH";
    if (!inSection) continue;
    if (line.starts_with("```")) {
      inFence = !inFence;
      wanted = false;
      continue;
    }
    if (!inFence) continue;
    if (block.empty() && !line.starts_with("Match ")) continue;
    if (line.starts_with("Match ") || line.starts_with("    ")) wanted = true;
    if (wanted) block += line + "\n";
  }
  return block;
}

// A reader who goes quiet is ended by the idle time, with a terminal
// (ssh -t) and without one (ssh -T: the viewer's keys from a pipe).
TEST(SshServer, TheIdleTimeEndsAQuietSession) {
  SKIP_WITHOUT_SSHD();
  TempDir dir;
  dir.write("quiet stories/INTRO.GQL", screenImage(ScreenData('%', 0x5F).bytes));
  PrivateSshd server(ptyBinary(), dir.path() / "quiet stories", 1);
  ASSERT_TRUE(server.whyNot().empty()) << server.whyNot();
  for (const char* terminal : {"-tt", "-T"}) {
    SCOPED_TRACE(terminal);
    PtyOptions options;
    options.command = server.ssh({terminal, "stories"});
    options.stdinPipe = std::string(terminal) == "-T";  // open, and never written
    PtySession s(dir.path(), options);
    EXPECT_TRUE(s.waitFor([&] { return s.output().find("Press Any Key") != std::string::npos; }));
    EXPECT_TRUE(s.waitExit(std::chrono::seconds(15)).has_value()) << "the session is still open";
  }
}

// A process's state letter and parent, from /proc; none when it is gone.
std::optional<std::pair<char, int>> stateOf(int pid) {
  const std::string stat = fileBytes("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t end = stat.rfind(')');
  if (end == std::string::npos) return std::nullopt;
  std::istringstream rest(stat.substr(end + 1));
  char state = 0;
  int parent = 0;
  rest >> state >> parent;
  return std::make_pair(state, parent);
}

// Not gone, and not a zombie that nobody has reaped.
bool running(int pid) {
  const auto state = stateOf(pid);
  return state && state->first != 'Z';
}

std::vector<int> childrenOf(int parent) {
  std::vector<int> out;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (const auto state = stateOf(std::stoi(name)); state && state->second == parent) out.push_back(std::stoi(name));
  }
  return out;
}

// The server stopped (./dev serve's Ctrl-C) ends the sessions it holds as
// well: no sshd of it and no viewer is left behind.
TEST(SshServer, StoppingTheServerEndsItsSessions) {
  SKIP_WITHOUT_SSHD();
  TempDir dir;
  dir.write("own stories/INTRO.GQL", screenImage(ScreenData('%', 0x5F).bytes));
  auto server = std::make_unique<PrivateSshd>(ptyBinary(), dir.path() / "own stories");
  ASSERT_TRUE(server->whyNot().empty()) << server->whyNot();
  const int listener = server->listener();
  PtyOptions options;
  options.command = server->ssh({"-tt", "stories"});
  PtySession s(dir.path(), options);
  ASSERT_TRUE(captionShown(s));
  const std::string stories = (dir.path() / "own stories").string();
  ASSERT_FALSE(processesNaming(stories).empty()) << "no viewer to look for";
  const std::vector<int> sessions = childrenOf(listener);
  ASSERT_FALSE(sessions.empty()) << "no session of the server to look for";
  server.reset();
  const auto anyLeft = [&] {
    if (!processesNaming(stories).empty()) return true;
    for (int pid : sessions)
      if (running(pid)) return true;
    return false;
  };
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (anyLeft() && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(processesNaming(stories).empty()) << "a viewer is left";
  for (int pid : sessions) EXPECT_FALSE(running(pid)) << "the session's sshd " << pid << " is left";
  s.waitExit();
}

// sshd takes the block as written (Debian's OpenSSH refuses a directive that
// a Match block may not hold), and for the readers' user it forces the
// confined viewer and allows no forwarding of any kind.
TEST(SshServer, TheReadmeMatchBlockIsValidForSshd) {
  if (access("/usr/sbin/sshd", X_OK) != 0 || access("/usr/bin/ssh-keygen", X_OK) != 0)
    GTEST_SKIP() << "OpenSSH is not installed";
  const std::string block = readmeMatchBlock();
  ASSERT_NE(block.find("ForceCommand"), std::string::npos) << block;
  TempDir dir;
  const std::string key = (dir.path() / "host_key").string();
  ASSERT_EQ(std::system(("/usr/bin/ssh-keygen -q -t ed25519 -N '' -f " + key + " </dev/null >/dev/null").c_str()), 0);
  const std::filesystem::path config =
      dir.write("sshd_config", "HostKey " + key + "\nListenAddress 127.0.0.1:2\n" + block);
  const PrivateSshd::Ran checked = served().server->run({"/usr/sbin/sshd", "-t", "-f", config.string()});
  EXPECT_EQ(checked.status, 0) << checked.output << block;
  const PrivateSshd::Ran effective = served().server->run(
      {"/usr/sbin/sshd", "-T", "-f", config.string(), "-C", "user=stories,host=reader.example,addr=192.0.2.1"});
  ASSERT_EQ(effective.status, 0) << effective.output;
  for (const char* setting :
       {"forcecommand /usr/bin/glimmerquill --confine /srv/stories --idle-timeout 600", "permittty yes",
        "disableforwarding yes", "allowtcpforwarding no", "allowstreamlocalforwarding no",
        "allowagentforwarding no", "x11forwarding no", "permittunnel no", "permituserrc no",
        "permituserenvironment no", "acceptenv LANG", "acceptenv LC_*"}) {
    SCOPED_TRACE(setting);
    EXPECT_NE(effective.output.find(std::string("\n") + setting + "\n"), std::string::npos);
  }
}

}  // namespace
}  // namespace gq::test
