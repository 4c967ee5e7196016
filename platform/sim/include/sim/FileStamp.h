#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace dw::sim {

// One version of a file that is only ever replaced by rename: a new version is a new inode, and
// a recycled inode comes with a later modification time.
struct FileStamp {
  ino_t inode = 0;
  off_t size = -1;
  std::int64_t modifiedNs = -1;
  bool operator==(const FileStamp&) const = default;

  // The file system keeps modification times to its clock tick, so two versions written within
  // one tick of each other may share a stamp. A version read well after that can be told apart
  // from every later one by its stamp alone.
  [[nodiscard]] bool settledAt(std::chrono::system_clock::time_point now) const;
};

// The file's stamp now; nothing when it cannot be read.
std::optional<FileStamp> stampOf(const std::filesystem::path& file);

}  // namespace dw::sim
