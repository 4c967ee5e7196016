#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace dw {

// Replaces the file with the content so that readers see either the old or the whole new file:
// writes a temporary file beside it, flushes it to the disk, then renames it over the target.
// False (and the old file untouched) when any step fails.
[[nodiscard]] bool writeFileAtomically(const std::filesystem::path& path, std::string_view content);

// The whole content of a regular file of at most maxBytes; none when missing, unreadable or larger.
[[nodiscard]] std::optional<std::string> readFileLimited(const std::filesystem::path& path,
                                                         std::size_t maxBytes);

}  // namespace dw
