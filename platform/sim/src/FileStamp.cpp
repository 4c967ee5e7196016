/*
 * Identifies a version of a file by inode, size and modification time in nanoseconds. settledAt
 * tells whether that time is old enough that a later write would show up as a different time.
 */
#include "sim/FileStamp.h"

#include <sys/stat.h>

namespace dw::sim {

namespace {

// Longer than any file system's timestamp tick.
constexpr std::chrono::milliseconds kTimestampTick{100};

}  // namespace

// For example, a file modified at 10.000 s is not settled at 10.050 s, but it is settled after
// 10.100 s.
bool FileStamp::settledAt(std::chrono::system_clock::time_point now) const {
  const auto modified = std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(
          std::chrono::nanoseconds(modifiedNs)));
  return now - modified > kTimestampTick;
}

std::optional<FileStamp> stampOf(const std::filesystem::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) {
    return std::nullopt;
  }
  return FileStamp{
      info.st_ino, info.st_size,
      static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

}  // namespace dw::sim
