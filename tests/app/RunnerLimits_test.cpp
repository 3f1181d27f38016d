// vantrel-run at the system's limit of processes and threads (a container's pids.max): a piece
// that cannot get its threads fails with a message and the run fails, instead of the runner
// aborting with the log lost. Needs a writable pids cgroup (v1) and root, as in CI.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace vantrel {
namespace {

using testing::ReadFile;
using testing::ScopedTempDir;
using testing::WriteFile;

constexpr const char* kPidsRoot = "/sys/fs/cgroup/pids";

// A pids cgroup of the test's own, removed at the end.
class PidsGroup {
 public:
  PidsGroup() : path_(std::string(kPidsRoot) + "/vantrel-test-" + std::to_string(::getpid())) {
    std::error_code error;
    made_ = std::filesystem::create_directory(path_, error) && !error;
  }
  ~PidsGroup() {
    if (made_) ::rmdir(path_.c_str());
  }
  bool Made() const { return made_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  bool made_ = false;
};

// With room for the runner's own thread only, and with room for everything but the worker's
// thread: the piece fails with "could not start a thread", the run fails with 1, and the
// line before it is not lost.
TEST(RunnerLimitsTest, NoThreadForAPieceFailsTheRun) {
#ifdef __SANITIZE_THREAD__
  GTEST_SKIP() << "ThreadSanitizer's own thread changes how many tasks the runner needs";
#endif
  PidsGroup group;
  if (::geteuid() != 0 || !group.Made()) GTEST_SKIP() << "no pids cgroup of our own here";
  ScopedTempDir dir;
  WriteFile(dir / "P.ini",
            "[__Config__]\r\nVersion=1\r\n[__Order__]\r\nCount=1\r\nItem0=Command1\r\n"
            "[Command1]\r\nTitle=T\r\nCommand=true\r\nStartDir=" +
                dir.path() + "\r\n");
  // Tasks of the runner: its main thread, the worker's location stage, the child, the worker.
  for (const char* limit : {"1", "3"}) {
    SCOPED_TRACE(limit);
    WriteFile(group.path() + "/pids.max", limit);
    const std::string line = "sh -c 'echo $$ >" + group.path() + "/cgroup.procs && exec \"" +
                             std::string(VANTREL_BIN_DIR) + "/vantrel-run\" --dir \"" + dir.path() +
                             "\" P' >'" + dir / "out.txt' 2>&1";
    const int status = std::system(line.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << ReadFile(dir / "out.txt");
    EXPECT_EQ(WEXITSTATUS(status), 1) << ReadFile(dir / "out.txt");
    const std::string out = ReadFile(dir / "out.txt");
    EXPECT_TRUE(out.starts_with("Running Command: T\n")) << out;
    EXPECT_NE(out.find("': could not start a thread ("), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace vantrel
