/*
 * Formats millisecond counts as durations or as local calendar time. The duration functions use
 * integer arithmetic; the calendar ones go through LocalTime, which drops the fraction of a
 * second, and Formatted.
 */
#include "common/TimeText.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace vantrel {
namespace {

std::tm LocalTime(std::int64_t milliseconds) {
  const std::time_t seconds = static_cast<std::time_t>(milliseconds / 1000);
  std::tm local{};
#ifdef _WIN32
  // The two systems take these arguments in opposite order.
  localtime_s(&local, &seconds);
#else
  localtime_r(&seconds, &local);
#endif
  return local;
}

std::string Formatted(const std::tm& time, const char* format) {
  char text[64];
  const std::size_t length = std::strftime(text, sizeof text, format, &time);
  return std::string(text, length);
}

}  // namespace

std::string DurationText(std::int64_t milliseconds) {
  // Rounds to the nearest tenth before the form is chosen, so 59,950 ms gives 600 tenths and reads
  // "1 min 0 s", not "60 s".
  const std::int64_t tenths = (milliseconds + 50) / 100;
  if (tenths >= 600) {
    const std::int64_t seconds = (milliseconds + 500) / 1000;
    return std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " s";
  }
  // Whole seconds lose their ".0" once there are ten of them; a short run keeps its tenths.
  if (tenths % 10 == 0 && tenths >= 100) return std::to_string(tenths / 10) + " s";
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " s";
}

std::string LineTimeText(std::int64_t milliseconds) {
  // Cuts instead of rounding, and shows a negative time as zero: 65,090 ms gives 650 tenths, so
  // "1:05.0".
  const std::int64_t tenths = std::max<std::int64_t>(0, milliseconds) / 100;
  const std::int64_t seconds = tenths / 10;
  char text[32];
  if (seconds >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld.%lld",
                  static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                  static_cast<long long>(seconds % 60), static_cast<long long>(tenths % 10));
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld.%lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60), static_cast<long long>(tenths % 10));
  }
  return text;
}

std::string LocalTimeText(std::int64_t milliseconds) {
  return Formatted(LocalTime(milliseconds), "%Y-%m-%d %H:%M:%S");
}

std::string LocalTimeStamp(std::int64_t milliseconds) {
  return Formatted(LocalTime(milliseconds), "%Y%m%d-%H%M%S");
}

std::string IsoLocalTimeText(std::int64_t milliseconds) {
  const std::tm local = LocalTime(milliseconds);
  std::string text = Formatted(local, "%Y-%m-%dT%H:%M:%S");
  // strftime's %z gives "+0100" (on Windows a zone name, so the offset is worked out here).
  const std::time_t seconds = static_cast<std::time_t>(milliseconds / 1000);
  std::tm utc{};
#ifdef _WIN32
  gmtime_s(&utc, &seconds);
#else
  gmtime_r(&seconds, &utc);
#endif
  // mktime reads both broken-down times as local, so their difference is the offset. The shared
  // daylight flag keeps the summer hour in it: 10:15 local against 08:15 UTC gives 7200 seconds,
  // "+02:00".
  utc.tm_isdst = local.tm_isdst;
  // mktime may normalise the structure it is given, so it gets a copy of the const value.
  std::tm local_copy = local;
  const auto offset = static_cast<long>(std::difftime(std::mktime(&local_copy), std::mktime(&utc)));
  // The sign is set aside before dividing, so -19,800 seconds gives 330 minutes and "-05:30".
  const long minutes = (offset < 0 ? -offset : offset) / 60;
  char zone[32];
  std::snprintf(zone, sizeof zone, "%c%02ld:%02ld", offset < 0 ? '-' : '+', minutes / 60,
                minutes % 60);
  return text + zone;
}

}  // namespace vantrel
