#pragma once

#include <filesystem>

#include "CommandRoles.h"

namespace dw {

// A received text file stored as lines ended by CR LF, atomically; false when it could not be
// written (the protocol answers "OK" regardless, so callers only log it).
[[nodiscard]] bool StoreReceivedLines(const std::filesystem::path& file,
                                      const std::vector<std::string>& lines);

}  // namespace dw
