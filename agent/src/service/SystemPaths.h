#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/Files.h"

namespace dw {

// Paths in the PC's own form ("C:\WINDOWS\dwAgent.exe"): what the agent stores, registers and
// replies. Files are opened through the host form that the platform maps them to.

// folder\name.
[[nodiscard]] std::string SystemPathJoin(std::string_view folder, std::string_view name);
// The last part of the path: "dwAgent.exe".
[[nodiscard]] std::string SystemFileName(std::string_view path);
// The path with its extension replaced (extension with its dot: ".INI").
[[nodiscard]] std::string SystemPathWithExtension(std::string_view path,
                                                  std::string_view extension);
// The file to open for a path of either form; the path itself when the platform cannot map it.
[[nodiscard]] std::filesystem::path HostFile(Files& files, std::string_view path);

}  // namespace dw
