#pragma once

#include <filesystem>

#include "CommandRoles.h"

namespace dw {

// A received text file stored as lines ended by CR LF, atomically; failures are swallowed as the
// protocol answers "OK" regardless.
void StoreReceivedLines(const std::filesystem::path& file, const std::vector<std::string>& lines);

}  // namespace dw
