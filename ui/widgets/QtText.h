#pragma once

#include <QString>
#include <string>
#include <string_view>

// The engine's 8-bit texts are UTF-8 on this platform; these are the only conversions between
// them and Qt's strings.
namespace vantrel {

inline QString ToQt(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string FromQt(const QString& text) { return text.toStdString(); }

}  // namespace vantrel
