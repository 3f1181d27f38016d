#pragma once

#include <QByteArray>
#include <array>
#include <optional>

namespace vantrel {

// Asks the commands the window starts for colour output while it is on: CLICOLOR_FORCE=1 and
// FORCE_COLOR=1 in the program's environment, which every child inherits. Tools that colour only
// a terminal's output (ls, cmake, test runners, compilers that follow these variables) then
// colour it for the log too. Turned off, and when destroyed, both variables have the values they
// had before it was turned on (unset, when they were).
//
// Only the main thread changes the environment, and children are started from the main thread,
// so no child sees a half-changed environment.
class ColourRequest {
 public:
  ColourRequest() = default;
  ~ColourRequest() { Set(false); }
  ColourRequest(const ColourRequest&) = delete;
  ColourRequest& operator=(const ColourRequest&) = delete;

  void Set(bool ask);
  bool Asking() const { return asking_; }

 private:
  struct Saved {
    const char* name;
    std::optional<QByteArray> value;  // nothing when it was unset
  };

  bool asking_ = false;
  std::array<Saved, 2> saved_{{{"CLICOLOR_FORCE", {}}, {"FORCE_COLOR", {}}}};
};

}  // namespace vantrel
