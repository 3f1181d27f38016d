#pragma once

#include <cstdint>
#include <string>

namespace vantrel {

// "0.4 s", "2.0 s", "12.3 s", "40 s" (no ".0" from ten seconds on), "2 min 5 s".
std::string DurationText(std::int64_t milliseconds);

// A line's time since its command started, as a clock shows it, to a tenth of a second:
// "0:00.4", "1:05.0", "1:02:03.5" (hours only from the first hour on).
std::string LineTimeText(std::int64_t milliseconds);

// A moment (milliseconds since 1970-01-01 UTC) in local time: "2026-12-18 10:15:02".
std::string LocalTimeText(std::int64_t milliseconds);
// The same for a file name: "20261218-101502".
std::string LocalTimeStamp(std::int64_t milliseconds);
// The same as ISO 8601 with the local offset: "2026-12-18T10:15:02+01:00".
std::string IsoLocalTimeText(std::int64_t milliseconds);

}  // namespace vantrel
