// The progress bars of real tools, captured at test time: curl --progress-bar and wget
// --progress=bar:force, downloading from a local HTTP server that sends slowly enough for them
// to redraw their bar many times. Delivered however the capture is cut, the log holds the lines
// a terminal shows at the end, the bar once, in its last state.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "output/DeliveryCheck.h"
#include "support/TempDir.h"

namespace vantrel {
namespace {

using testing::LoggedLine;

// The program `name` is on the PATH.
bool HasTool(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  for (std::size_t at = 0; at <= dirs.size();) {
    const std::size_t end = std::min(dirs.find(':', at), dirs.size());
    const std::string file = dirs.substr(at, end - at) + "/" + name;
    if (::access(file.c_str(), X_OK) == 0) return true;
    at = end + 1;
  }
  return false;
}

// Python's HTTP server on 127.0.0.1, on a port the system chose, answering every GET with 1 MiB
// in 16 pieces a tenth of a second apart (about 1.6 s), so that a client redraws its progress
// bar as it would for a slow download. Stopped when the fixture ends.
class SlowServer {
 public:
  explicit SlowServer(const std::string& script_path) {
    testing::WriteFile(script_path,
                       "import http.server, time\n"
                       "class Slow(http.server.BaseHTTPRequestHandler):\n"
                       "    def do_GET(self):\n"
                       "        self.send_response(200)\n"
                       "        self.send_header('Content-Length', str(16 * 65536))\n"
                       "        self.end_headers()\n"
                       "        for _ in range(16):\n"
                       "            self.wfile.write(b'x' * 65536)\n"
                       "            self.wfile.flush()\n"
                       "            time.sleep(0.1)\n"
                       "    def log_message(self, *args):\n"
                       "        pass\n"
                       "server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Slow)\n"
                       "print(server.server_address[1], flush=True)\n"
                       "server.serve_forever()\n");
    int out[2];
    if (::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::close(out[1]);
      ::execlp("python3", "python3", script_path.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    // Its first line is the port; the interpreter may take a few seconds to start on a busy
    // machine, so the wait is bounded but generous.
    std::string line;
    pollfd ready{out[0], POLLIN, 0};
    while (pid_ > 0 && line.find('\n') == std::string::npos && ::poll(&ready, 1, 20000) == 1) {
      char buffer[64];
      const ssize_t got = ::read(out[0], buffer, sizeof buffer);
      if (got <= 0) break;
      line.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(out[0]);
    port_ = std::atoi(line.c_str());
  }
  SlowServer(const SlowServer&) = delete;
  SlowServer& operator=(const SlowServer&) = delete;
  ~SlowServer() {
    if (pid_ <= 0) return;
    // Python ends on SIGTERM; should it not within 5 s, it is killed.
    ::kill(pid_, SIGTERM);
    int status = 0;
    for (int tries = 0; tries < 50 && ::waitpid(pid_, &status, WNOHANG) == 0; ++tries) {
      ::usleep(100000);
      if (tries == 49) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
      }
    }
  }

  // 0 when the server did not start.
  int port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

// What `command` writes on stderr (its stdout goes nowhere). The tools run with the test's
// folder as their home, so that nothing of theirs lands in the user's.
std::string StderrOf(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen((command + " 2>&1 >/dev/null").c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, got);
  ::pclose(pipe);
  return output;
}

// The capture's lines as a terminal shows them, each redraw's state being one piece as the
// tool wrote it (cut before each CR).
std::vector<std::string_view> Redraws(std::string_view output) {
  std::vector<std::size_t> cuts;
  for (std::size_t at = output.find('\r', 1); at != std::string_view::npos;
       at = output.find('\r', at + 1)) {
    cuts.push_back(at);
  }
  return testing::CutAt(output, cuts);
}

// The checks both tools share: the capture redraws its bar several times; the log is what the
// terminal shows, however the capture is cut; exactly one line holds the bar (`bar_mark`), in its
// finished state (`finished`); and the window, fed one redraw at a time, shows that line once
// and amends it.
void CheckProgressCapture(const std::string& output, const std::string& bar_mark,
                          const std::string& finished) {
  ASSERT_GE(std::count(output.begin(), output.end(), '\r'), 4) << output;
  const std::vector<LoggedLine> expected = testing::UnfilteredLog(testing::ScreenLines(output));
  const FilterRules no_rules;
  testing::ExpectLogForEveryCut(output, no_rules, expected);

  std::vector<std::string> bars;
  for (const LoggedLine& line : expected) {
    if (line.text.find(bar_mark) != std::string::npos) bars.push_back(line.text);
  }
  ASSERT_EQ(bars.size(), 1u) << ::testing::PrintToString(expected);
  EXPECT_NE(bars[0].find(finished), std::string::npos) << bars[0];

  testing::DeliveryStream window;
  EXPECT_EQ(testing::DeliverPieces(Redraws(output), no_rules,
                                   OutputDelivery::HeldLine::kShowAndAmend, &window),
            expected);
  EXPECT_EQ(window.appended, expected.size());
  EXPECT_GE(window.amendments, 3u);
}

TEST(ProgressRealToolsTest, CurlProgressBar) {
  if (!HasTool("curl") || !HasTool("python3")) GTEST_SKIP() << "needs curl and python3";
  testing::ScopedTempDir dir;
  SlowServer server(dir / "slow.py");
  ASSERT_NE(server.port(), 0) << "the HTTP server did not start";
  // curl 7.88 here ignores --limit-rate for file:// and for this server alike (a 4 MB file
  // came in 0.04 s): the server sends slowly instead.
  const std::string output =
      StderrOf("HOME=" + dir.path() + " curl -q --progress-bar -o /dev/null http://127.0.0.1:" +
               std::to_string(server.port()) + "/file");
  CheckProgressCapture(output, "%", "100.0%");
}

TEST(ProgressRealToolsTest, WgetProgressBar) {
  if (!HasTool("wget") || !HasTool("python3")) GTEST_SKIP() << "needs wget and python3";
  testing::ScopedTempDir dir;
  SlowServer server(dir / "slow.py");
  ASSERT_NE(server.port(), 0) << "the HTTP server did not start";
  const std::string output =
      StderrOf("HOME=" + dir.path() +
               " wget --progress=bar:force --no-config --no-hsts -O /dev/null http://127.0.0.1:" +
               std::to_string(server.port()) + "/file");
  CheckProgressCapture(output, "%[", "100%[");
}

}  // namespace
}  // namespace vantrel
