/*
 * Holds the Windows file helpers. writeFileAtomically writes a uniquely named temporary file
 * beside the target, flushes it, and renames it over the target, so the target is replaced only by
 * fully written content. PositionedFile keeps its handle as an intptr_t and reads or writes at
 * explicit offsets through OVERLAPPED positions, not through the file pointer. Both write paths
 * share writeAll, which splits large buffers into chunks that fit a DWORD count.
 */
#include "platform/HostFiles.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>

#include "win32/WinText.h"

namespace dw {
namespace {

HANDLE handleOf(std::intptr_t file) {
  return reinterpret_cast<HANDLE>(file);
}

// A name no other writer in this or another process uses at the same time.
std::filesystem::path temporaryNameBeside(const std::filesystem::path& path) {
  // Combines the process id with a per-process counter, so a name gains a suffix like
  // ".tmp<pid>-0", then "-1" on the next call. Being atomic, the counter gives each thread its own
  // number.
  static std::atomic<unsigned> counter{0};
  auto name = path.filename().wstring();
  name += L".tmp" + std::to_wstring(GetCurrentProcessId()) + L"-" +
          std::to_wstring(counter.fetch_add(1));
  return path.parent_path() / name;
}

// Splits a 64-bit offset into the two DWORD halves that OVERLAPPED takes: 0x100000005 gives
// OffsetHigh 1 and Offset 5.
OVERLAPPED at(std::uint64_t offset) {
  OVERLAPPED overlapped{};
  overlapped.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  overlapped.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return overlapped;
}

// Writes every byte, at the file's position or, given one, from offset on.
bool writeAll(HANDLE file, const void* data, std::size_t size,
              std::optional<std::uint64_t> offset) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  std::size_t done = 0;
  while (done < size) {
    // Chunks are capped at 1<<30 bytes to fit the DWORD count, so a 3 GiB buffer goes out in three
    // writes.
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
    auto position = at(offset.value_or(0) + done);
    DWORD written = 0;
    // Without an offset, a null OVERLAPPED writes at the file pointer and the computed position
    // goes unused. A write of zero bytes counts as failure, so the loop cannot spin forever.
    if (!WriteFile(file, bytes + done, chunk, &written, offset ? &position : nullptr) ||
        written == 0) {
      return false;
    }
    done += written;
  }
  return true;
}

}  // namespace

Result<void> writeFileAtomically(const std::filesystem::path& path, std::string_view content) {
  const auto temporary = temporaryNameBeside(path);
  // CREATE_NEW fails rather than reusing an existing file, and share mode 0 keeps other openers
  // out while the file is written.
  HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return win32::lastError();
  }
  SysError error;
  // The content is flushed before the rename so the file that takes the target's name is already
  // on disk.
  if (!writeAll(file, content.data(), content.size(), std::nullopt) || !FlushFileBuffers(file)) {
    error = win32::lastError();
  }
  // The handle is closed before the move, since the file was opened with no sharing.
  CloseHandle(file);
  if (error.code == 0 && !MoveFileExW(temporary.c_str(), path.c_str(),
                                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = win32::lastError();
  }
  if (error.code != 0) {
    // On any failure the temporary file is removed and the target is left as it was.
    DeleteFileW(temporary.c_str());
    return error;
  }
  return {};
}

// ReadWrite opens or creates the file, while read-only needs it to exist. Full sharing lets other
// handles read, write, delete or rename it at the same time. On failure file_ keeps its initial
// value, which the destructor and size() test with >= 0.
PositionedFile::PositionedFile(const std::filesystem::path& path, Mode mode) {
  const bool write = mode == Mode::ReadWrite;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | (write ? GENERIC_WRITE : 0),
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            write ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    file_ = reinterpret_cast<std::intptr_t>(file);
  }
}

PositionedFile::~PositionedFile() {
  if (file_ >= 0) {
    CloseHandle(handleOf(file_));
  }
}

std::optional<std::uint64_t> PositionedFile::size() const {
  LARGE_INTEGER size{};
  if (file_ < 0 || !GetFileSizeEx(handleOf(file_), &size) || size.QuadPart < 0) {
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(size.QuadPart);
}

// Reads until out is full, the file ends, or an error occurs. It returns the count, which is below
// out.size() at end of file, or nullopt on any other error. ERROR_HANDLE_EOF, given for a read at
// or past the end, is treated as the end.
std::optional<std::size_t> PositionedFile::readAt(std::uint64_t offset,
                                                  std::span<std::uint8_t> out) const {
  std::size_t done = 0;
  while (done < out.size()) {
    auto position = at(offset + done);
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(out.size() - done, 1u << 30));
    DWORD read = 0;
    if (!ReadFile(handleOf(file_), out.data() + done, chunk, &read, &position)) {
      if (GetLastError() == ERROR_HANDLE_EOF) {
        break;
      }
      return std::nullopt;
    }
    if (read == 0) {
      break;
    }
    done += read;
  }
  return done;
}

bool PositionedFile::writeAt(std::uint64_t offset, std::span<const std::uint8_t> data) {
  // The flush after each write means true is returned only once the data has been handed to disk.
  return writeAll(handleOf(file_), data.data(), data.size(), offset) &&
         FlushFileBuffers(handleOf(file_));
}

bool PositionedFile::truncate(std::uint64_t size) {
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
  // Sets the end of file to size, which shortens the file or extends it.
  return SetFileInformationByHandle(handleOf(file_), FileEndOfFileInfo, &end, sizeof(end));
}

}  // namespace dw
