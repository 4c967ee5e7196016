#pragma once

#include <filesystem>
#include <optional>

#include "platform/Files.h"

namespace dw {

// Programs built here (for the simulated host, and the agent a Linux console ships) carry their
// four-part file version in an ELF section named ".dwversion": the bytes "DWV1", then major, minor,
// release and build as little-endian 16-bit numbers (CMake: dw_embed_file_version). Nothing when
// the file is no such program.
std::optional<FileVersion> readFileVersionSection(const std::filesystem::path& file);

}  // namespace dw
