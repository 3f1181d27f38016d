#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vantrel::testing {

// A fresh folder under the system's temporary folder, removed with everything in it when the
// fixture ends. path() ends with "/", like every folder path of the program.
class ScopedTempDir {
 public:
  ScopedTempDir() {
    // The program's paths are UTF-8 on every system.
    const std::u8string base = std::filesystem::temp_directory_path().u8string();
    std::random_device seed;
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      std::string name = std::string(base.begin(), base.end()) + "/vantrel-test-";
      for (int i = 0; i < 8; ++i) name += "abcdefghijklmnopqrstuvwxyz0123456789"[seed() % 36];
      std::error_code error;
      if (std::filesystem::create_directory(Path(name), error)) path_ = name + "/";
    }
    if (path_.empty()) throw std::runtime_error("no temporary folder could be made");
  }
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;
  ~ScopedTempDir() {
    std::error_code ignored;
    // Read-only files and folders made by tests must not stop the clean-up.
    for (auto& entry : std::filesystem::recursive_directory_iterator(Path(path_), ignored)) {
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(Path(path_), ignored);
  }

  const std::string& path() const { return path_; }
  // `text`, a UTF-8 path, as the standard library's path type takes it on every system.
  static std::filesystem::path Path(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
  }
  std::string operator/(std::string_view name) const { return path_ + std::string(name); }

 private:
  std::string path_;
};

inline void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(ScopedTempDir::Path(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(ScopedTempDir::Path(path), std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace vantrel::testing
