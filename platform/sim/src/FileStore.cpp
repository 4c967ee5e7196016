/*
 * Provides advisory whole-file locks (flock on a lock file) and whole-file reads.
 */
#include "sim/FileStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

namespace dw::sim {

FileLock::FileLock(const std::filesystem::path& lockFile, Mode mode) {
  fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  // On a failure to open or to lock, fd_ stays -1 and nothing is held; the constructor reports no
  // error.
  if (fd_ < 0) {
    return;
  }
  const int operation = mode == Mode::Shared ? LOCK_SH : LOCK_EX;
  int rc = 0;
  // Blocks until the lock is granted, retrying after EINTR.
  do {
    rc = ::flock(fd_, operation);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

FileLock::~FileLock() {
  if (fd_ >= 0) {
    ::close(fd_);  // releases the lock
  }
}

std::optional<std::string> readWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  std::ostringstream content;
  content << in.rdbuf();
  // Only a read error fails: an empty file gives an empty string.
  if (in.bad()) {
    return std::nullopt;
  }
  return content.str();
}

}  // namespace dw::sim
