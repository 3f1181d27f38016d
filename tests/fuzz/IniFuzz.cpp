// Any bytes as an INI file: parsing never fails, serializing gives the bytes back, and parsing
// that again reads the same sections and keys.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "project/IniDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const vantrel::IniDocument doc = vantrel::IniDocument::Parse(bytes);
  const std::string written = doc.Serialize();
  if (written != bytes) std::abort();
  const vantrel::IniDocument again = vantrel::IniDocument::Parse(written);
  const auto before = doc.Sections();
  const auto after = again.Sections();
  if (before.size() != after.size()) std::abort();
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i].name != after[i].name || before[i].entries != after[i].entries) std::abort();
  }
  return 0;
}
