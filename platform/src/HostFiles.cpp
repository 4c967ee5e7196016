/*
 * Host file helpers: mapping errno to SysError, copying and atomically replacing files, and a file
 * opened once and read or written at explicit offsets. Writes go to a temporary file beside the
 * target, which is synced and then renamed over it, so readers see either the old or the new
 * content. Every read and write loop goes through transferAll, which retries interrupted calls.
 */
#include "platform/HostFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

namespace dw {
namespace {

// A name no other writer in this or another process uses at the same time.
std::filesystem::path temporaryNameBeside(const std::filesystem::path& path) {
  static std::atomic<unsigned> counter{0};
  auto name = path.filename().string();
  // Pid plus a process-wide counter: the third call in process 42 for "index.ini" gives
  // "index.ini.tmp42-2".
  name += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
  return path.parent_path() / name;
}

// Repeats a read or write until size bytes are done or the file ends; the count done, or none on
// an error.
template <typename Transfer>
std::optional<std::size_t> transferAll(std::size_t size, Transfer transfer) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = transfer(done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      return std::nullopt;
    }
    // A zero return stops the loop early and the short count is returned, so writers compare it
    // with size.
    if (n == 0) {
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  return done;
}

// The rename is durable only once the folder's entry is on the disk; failing to sync the folder
// does not undo the rename, so it is not reported.
void syncFolder(const std::filesystem::path& folder) {
  // An empty parent path means the current folder.
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

// Reads errno, so it must be called straight after the failing call, before anything else can
// change errno.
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
      // Unmapped errno values become InvalidData with the number in the text.
      return SysError{errc::InvalidData,
                      std::string("Input/output error (") + std::to_string(errno) + ")"};
  }
}

Result<void> copyFileReplacing(const std::filesystem::path& source,
                               const std::filesystem::path& target, bool overwrite) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_regular_file(source, ec)) {
    return sysError(errc::FileNotFound);
  }
  if (!fs::is_directory(target.parent_path(), ec)) {
    return sysError(errc::PathNotFound);
  }
  if (!overwrite && fs::exists(target, ec)) {
    return sysError(errc::FileExists);
  }
  // Copying to a side file and renaming means the target is never seen half-copied; any failure
  // removes the side file and reports AccessDenied whatever the cause.
  fs::path temp = target;
  temp += ".copying";
  fs::copy_file(source, temp, fs::copy_options::overwrite_existing, ec);
  if (!ec) {
    fs::permissions(temp, fs::status(source, ec).permissions(), ec);
    fs::rename(temp, target, ec);
  }
  if (ec) {
    fs::remove(temp, ec);
    return sysError(errc::AccessDenied);
  }
  return {};
}

Result<void> copyFileThrough(Files& files, std::string_view from, std::string_view to,
                             bool overwrite) {
  auto source = files.nativePath(from);
  if (!source) {
    return source.error();
  }
  auto target = files.nativePath(to);
  if (!target) {
    return target.error();
  }
  return copyFileReplacing(source.value(), target.value(), overwrite);
}

Result<void> writeFileAtomically(const std::filesystem::path& path, std::string_view content) {
  const auto temporary = temporaryNameBeside(path);
  // O_EXCL fails rather than reuse a leftover file of the same name.
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    return errnoError();
  }
  const auto written = transferAll(content.size(), [&](std::size_t done) {
    return ::write(fd, content.data() + done, content.size() - done);
  });
  // error.code 0 means no error so far; later steps run only then, so the first error is the one
  // returned.
  SysError error;
  // A failed transfer leaves written empty, which also differs from content.size().
  if (written != content.size() || ::fsync(fd) != 0) {
    error = errnoError();
  }
  if (::close(fd) != 0 && error.code == 0) {
    error = errnoError();
  }
  if (error.code == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) {
    error = errnoError();
  }
  if (error.code != 0) {
    ::unlink(temporary.c_str());
    return error;
  }
  syncFolder(path.parent_path());
  return {};
}

// Read mode opens read-only; the other mode opens read-write, creating the file with 0644. file_
// is negative when the open fails.
PositionedFile::PositionedFile(const std::filesystem::path& path, Mode mode)
    : file_(mode == Mode::Read ? ::open(path.c_str(), O_RDONLY | O_CLOEXEC)
                               : ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {}

PositionedFile::~PositionedFile() {
  if (file_ >= 0) {
    ::close(static_cast<int>(file_));
  }
}

std::optional<std::uint64_t> PositionedFile::size() const {
  struct stat info {};
  if (file_ < 0 || ::fstat(static_cast<int>(file_), &info) != 0 || info.st_size < 0) {
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(info.st_size);
}

// Returns fewer bytes than out holds when the file ends first.
std::optional<std::size_t> PositionedFile::readAt(std::uint64_t offset,
                                                  std::span<std::uint8_t> out) const {
  const int fd = static_cast<int>(file_);
  return transferAll(out.size(), [&](std::size_t done) {
    return ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
  });
}

bool PositionedFile::writeAt(std::uint64_t offset, std::span<const std::uint8_t> data) {
  const int fd = static_cast<int>(file_);
  const auto written = transferAll(data.size(), [&](std::size_t done) {
    return ::pwrite(fd, data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
  });
  // Succeeds only when every byte is written and fdatasync has flushed the data.
  return written == data.size() && ::fdatasync(fd) == 0;
}

bool PositionedFile::truncate(std::uint64_t size) {
  return ::ftruncate(static_cast<int>(file_), static_cast<off_t>(size)) == 0;
}

}  // namespace dw
