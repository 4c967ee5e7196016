#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Error.h"
#include "platform/HostFiles.h"

namespace dw::sim {

// A lock shared by every process that uses one machine's file (flock on a lock file beside it, so
// that the file itself can be replaced by rename while the lock is held). Threads of one process
// exclude each other too, since each lock opens the lock file anew.
class FileLock {
 public:
  enum class Mode { Shared, Exclusive };

  FileLock(const std::filesystem::path& lockFile, Mode mode);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool locked() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// The whole content of a file; nothing when it cannot be read.
std::optional<std::string> readWholeFile(const std::filesystem::path& path);

// Atomic replacement and host errors come from the platform's one place for host files.
using dw::errnoError;
using dw::writeFileAtomically;

}  // namespace dw::sim
