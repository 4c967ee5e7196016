#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/Error.h"
#include "sim/Hive.h"
#include "sim/Machine.h"

namespace dw::sim {

// One hive file of a machine, shared between processes: read under a shared lock, changed as one
// locked read-change-write step and replaced atomically.
class HiveFile {
 public:
  explicit HiveFile(std::filesystem::path file) : file_(std::move(file)) {}

  const std::filesystem::path& file() const { return file_; }
  bool exists() const;
  // The hive as it is now; an absent file is an empty hive.
  Result<HiveKey> load() const;
  // Runs change on the current hive and stores the result when change succeeds.
  Result<void> update(const std::function<Result<void>(HiveKey&)>& change) const;

 private:
  std::filesystem::path file_;
};

// The machine hive and the user hives ("S-1-5-21-...", ".DEFAULT").
HiveFile machineHive(const Machine& machine);
// Nothing for names that cannot be hive names (anything but letters, digits, "-", "_" and ".").
std::optional<HiveFile> userHive(const Machine& machine, std::string_view sid);

}  // namespace dw::sim
