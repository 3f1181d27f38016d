#pragma once

// Watching a child in tests the way the worker thread does, on every system.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

#include "platform/Process.h"

namespace vantrel::testing {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using platform::Process;

// Generous bounds: the machine is small and shared, so only "far too slow" counts as a fault.
inline constexpr auto kLongWait = 10s;
inline constexpr auto kPrompt = 3s;

inline std::chrono::milliseconds Since(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

struct Watched {
  std::string output;
  std::optional<std::uint32_t> exit_code;
  std::chrono::milliseconds elapsed{0};
  std::size_t read_after_end = 0;  // bytes read once PollExit had seen the end
};

// Reads what the pipe holds now, as the worker does: ReadSome until it gives 0 or, while the
// child runs, until about `limit` bytes were read (a fast writer may never leave it empty).
inline void Drain(Process& process, std::string& out, std::size_t limit = SIZE_MAX) {
  char buffer[4096];
  for (std::size_t read = 0; read < limit;) {
    std::size_t got = process.ReadSome(buffer, sizeof buffer);
    if (got == 0) break;
    out.append(buffer, got);
    read += got;
  }
}

// Watches the child the way the worker thread does: wait, read, ask whether it ended; after the
// end, reads until ReadSome gives 0. Gives up after `limit`.
inline Watched Watch(Process& process, std::chrono::seconds limit = 30s) {
  constexpr std::size_t kPassBytes = 1 << 20;
  Watched result;
  const auto start = Clock::now();
  while (Since(start) < limit) {
    process.WaitForActivity(kLongWait);
    result.exit_code = process.PollExit();
    const std::size_t before = result.output.size();
    Drain(process, result.output, result.exit_code ? SIZE_MAX : kPassBytes);
    if (result.exit_code) {
      result.read_after_end = result.output.size() - before;
      break;
    }
  }
  result.elapsed = Since(start);
  return result;
}

// Polls `condition` every 20 ms until it holds or `limit` has passed; true when it held.
template <typename Condition>
bool Eventually(Condition condition, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace vantrel::testing
