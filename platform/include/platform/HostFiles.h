#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include "platform/Error.h"
#include "platform/Files.h"

namespace dw {

// The one place where the code shared by the programs and the platform's backends calls the
// host's own file functions (POSIX, or the Win32 API in the Windows build); the rest uses the
// standard library or these.

// The calling thread's last POSIX error as a system error (POSIX hosts only).
[[nodiscard]] SysError errnoError();

// Replaces the file so that readers see the old or the whole new content, never a part: writes a
// temporary file beside it, flushes it to the disk, renames it over the file (MoveFileEx on
// Windows), then flushes the folder. On an error the old file is left untouched.
[[nodiscard]] Result<void> writeFileAtomically(const std::filesystem::path& path,
                                               std::string_view content);

// Copies a file so that readers of the target see the old file or the whole new one (a copy beside
// it renamed over it), with the source's permissions. FileNotFound for a missing source,
// PathNotFound for a missing target folder, FileExists for an existing target when overwrite is
// false, AccessDenied when the copy fails.
[[nodiscard]] Result<void> copyFileReplacing(const std::filesystem::path& source,
                                             const std::filesystem::path& target, bool overwrite);

// A copy between two paths of the files' own forms (Files::copyFile): both made native, then
// copied as above.
[[nodiscard]] Result<void> copyFileThrough(Files& files, std::string_view from, std::string_view to,
                                           bool overwrite);

// A file read and written at given offsets; each write is on the disk before it returns.
class PositionedFile {
 public:
  enum class Mode { Read, ReadWrite };  // ReadWrite makes a missing file

  PositionedFile(const std::filesystem::path& path, Mode mode);
  ~PositionedFile();
  PositionedFile(const PositionedFile&) = delete;
  PositionedFile& operator=(const PositionedFile&) = delete;

  [[nodiscard]] bool isOpen() const { return file_ >= 0; }
  [[nodiscard]] std::optional<std::uint64_t> size() const;
  // Up to out.size() bytes from offset: how many were read, fewer at the end of the file; none on
  // an error.
  [[nodiscard]] std::optional<std::size_t> readAt(std::uint64_t offset,
                                                  std::span<std::uint8_t> out) const;
  [[nodiscard]] bool writeAt(std::uint64_t offset, std::span<const std::uint8_t> data);
  [[nodiscard]] bool truncate(std::uint64_t size);

 private:
  std::intptr_t file_ = -1;  // a descriptor, or a Windows file handle; -1 when not open
};

}  // namespace dw
