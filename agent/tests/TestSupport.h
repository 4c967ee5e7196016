/*
 * Test helpers: a clock stopped at one local time with a zero tick count, a temporary folder that
 * removes itself, and whole-file read and write in binary mode so line endings pass through
 * unchanged.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/Clock.h"

namespace dw {

// A clock that stands still at 2026-12-13 09:05:07, a Sunday.
struct FixedClock : Clock {
  LocalTime now{2026, 12, 13, 0, 9, 5, 7, 0};
  LocalTime localTime() override { return now; }
  std::uint32_t tickCount() override { return 0; }
};

// A fresh folder of its own under the system's temporary folder, removed at the end of the test.
class TempDir {
 public:
  explicit TempDir(const std::string& name) {
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path();
    std::filesystem::create_directories(base);
    // Tries a new pair of random numbers until create_directory reports that it made a new folder,
    // so two tests never share one.
    do {
      path_ = base /
              ("dwagent-" + name + "-" + std::to_string(random()) + "-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(path_));
  }
  ~TempDir() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  [[nodiscard]] std::filesystem::path operator/(std::string_view name) const {
    return path_ / name;
  }

 private:
  std::filesystem::path path_;
};

inline std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void writeFile(const std::filesystem::path& file, const std::string& text) {
  // Truncates any earlier content; the temporary stream flushes and closes at the end of the
  // statement.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace dw
