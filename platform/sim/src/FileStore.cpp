#include "sim/FileStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <sstream>

namespace dw::sim {

FileLock::FileLock(const std::filesystem::path& lockFile, Mode mode) {
  fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    return;
  }
  const int operation = mode == Mode::Shared ? LOCK_SH : LOCK_EX;
  int rc = 0;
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
  if (in.bad()) {
    return std::nullopt;
  }
  return content.str();
}

SysError errnoError() {
  switch (errno) {
    case ENOENT:
      return sysError(errc::FileNotFound);
    case ENOTDIR:
      return sysError(errc::PathNotFound);
    case EACCES:
    case EPERM:
    case EROFS:
      return sysError(errc::AccessDenied);
    case EEXIST:
      return sysError(errc::AlreadyExists);
    case ENOSPC:
      return SysError{112, "There is not enough space on the disk."};
    default:
      return SysError{errc::InvalidData,
                      std::string("Input/output error (") + std::to_string(errno) + ")"};
  }
}

Result<void> writeFileAtomic(const std::filesystem::path& path, std::string_view content) {
  std::filesystem::path temp = path;
  static std::atomic<unsigned> counter{0};
  temp += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    return errnoError();
  }
  const char* data = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      SysError error = errnoError();
      ::close(fd);
      ::unlink(temp.c_str());
      return error;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  const bool synced = ::fsync(fd) == 0;
  SysError syncError = synced ? SysError{} : errnoError();
  if (::close(fd) != 0 && synced) {
    syncError = errnoError();
  }
  if (!synced || syncError.code != 0) {
    ::unlink(temp.c_str());
    return syncError;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    SysError error = errnoError();
    ::unlink(temp.c_str());
    return error;
  }
  return {};
}

}  // namespace dw::sim
