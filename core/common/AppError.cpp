/*
 * Builds the message texts for failed file operations, so that callers supply only the path and,
 * for CannotCreate, a reason. Each function returns the error without throwing it; raising it is
 * left to the caller.
 */
#include "common/AppError.h"

namespace vantrel {

AppError AppError::UnableToWrite(std::string_view path) {
  return AppError("Unable to write to " + std::string(path));
}

AppError AppError::CannotCreate(std::string_view path, std::string_view reason) {
  return AppError("Cannot create file \"" + std::string(path) + "\". " + std::string(reason));
}

AppError AppError::NoBackup(std::string_view path) {
  return AppError("No backup of \"" + std::string(path) +
                  "\" could be made in __History, so it was not changed.");
}

AppError AppError::NotAFile(std::string_view path) {
  return AppError("\"" + std::string(path) +
                  "\" is no file (a pipe, a socket or a device), so it was not read.");
}

}  // namespace vantrel
