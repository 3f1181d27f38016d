#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "locate/ErrorSeverity.h"

namespace vantrel {

// In a StartDir, what ends each folder the tool said it worked in (make's and ninja's "Entering
// directory" lines) before the start folder, which comes last: "/src/lib\n/src/app\n/src/".
// No folder of a build holds a line feed.
inline constexpr char kFolderEnd = '\n';

// The record attached to every line of a child's output: where the line points to in the
// sources, how grave it is, and whether a filter's "delete" rule marked it. (The members are
// ordered by size, so the log's one record per located line has no padding to carry.)
struct TFileError {
  TFileError() = default;
  TFileError(std::string file, std::int32_t line, bool hidden)
      : SourceFile(std::move(file)), SourceLine(line), Hidden(hidden) {}

  // The file as the line names it (in lower case for the Keil family); empty when it names none.
  std::string SourceFile;
  // The folder the command started in, for a file named as the tool saw it: where a relative
  // name is looked for, after the folders the tool said it worked in, which come first, each
  // ended by kFolderEnd, the most recently entered first. Empty for the Keil family, whose files
  // are looked for under the project's source paths only, and for lines that name no file.
  std::string StartDir;
  std::int32_t SourceLine = 0;    // 0 when the line names no line
  std::int32_t SourceColumn = 0;  // from 1; 0 when the line names no column
  // Where the message proper begins in the line's text (after the place and the severity word);
  // 0 when the whole text is the message.
  std::uint32_t MessageStart = 0;
  ErrorSeverity Severity = ErrorSeverity::kNone;
  bool Hidden = false;  // marked by a "delete" rule; the filtered view leaves it out

  // The line names a file, which navigation can open.
  bool Located() const { return !SourceFile.empty(); }

  bool operator==(const TFileError&) const = default;
};

// A line's record as the output log keeps it, read in place: the fields of a TFileError, with
// the texts viewed rather than owned (valid until the log next changes). The log keeps each
// file name once, so a located line costs a few numbers rather than two strings.
struct TFileErrorView {
  std::string_view SourceFile;
  std::string_view StartDir;
  std::int32_t SourceLine = 0;
  std::int32_t SourceColumn = 0;
  std::uint32_t MessageStart = 0;
  ErrorSeverity Severity = ErrorSeverity::kNone;
  bool Hidden = false;

  bool Located() const { return !SourceFile.empty(); }
  // A record of its own, which outlives the log's changes.
  TFileError Copy() const {
    TFileError error(std::string(SourceFile), SourceLine, Hidden);
    error.StartDir.assign(StartDir);
    error.SourceColumn = SourceColumn;
    error.MessageStart = MessageStart;
    error.Severity = Severity;
    return error;
  }
};

}  // namespace vantrel
