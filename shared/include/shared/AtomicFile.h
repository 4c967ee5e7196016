#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// writeFileAtomically: the platform's one implementation.
#include "platform/HostFiles.h"

namespace dw {

// The whole content of a regular file of at most maxBytes; none when missing, unreadable or larger.
[[nodiscard]] std::optional<std::string> readFileLimited(const std::filesystem::path& path,
                                                         std::size_t maxBytes);

}  // namespace dw
