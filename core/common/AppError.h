#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace vantrel {

// The one kind of error the program shows to the user in a message box. It ends the user action
// in which it is raised; the application catches it in a single place and keeps running.
class AppError : public std::runtime_error {
 public:
  explicit AppError(const std::string& message) : std::runtime_error(message) {}

  // "Unable to write to %s": a project file (or another INI file) could not be written.
  static AppError UnableToWrite(std::string_view path);
  // "Cannot create file "%s". %s": a new file could not be made; `reason` is the system's text.
  static AppError CannotCreate(std::string_view path, std::string_view reason);
  // "No backup of "%s" could be made in __History, so it was not changed.": a file that is
  // about to be rewritten could not be copied into the history first.
  static AppError NoBackup(std::string_view path);
  // ""%s" is no file (a pipe, a socket or a device), so it was not read.": a project or filter
  // path names something that reading could block on or never finish.
  static AppError NotAFile(std::string_view path);
};

}  // namespace vantrel
