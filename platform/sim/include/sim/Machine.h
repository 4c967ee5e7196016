#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/Error.h"
#include "sim/MachineConfig.h"
#include "sim/PathMapper.h"

namespace dw::sim {

// One simulated PC: its machine root folder (layout in platform/sim/README.md).
class Machine {
 public:
  // PathNotFound when root holds no machine.ini.
  static Result<Machine> open(const std::filesystem::path& root);
  // Makes the folder layout and machine.ini of a new machine; AlreadyExists when root has one.
  static Result<Machine> create(const std::filesystem::path& root, const MachineConfig& config);

  const std::filesystem::path& root() const { return paths_.root(); }
  const PathMapper& paths() const { return paths_; }
  std::filesystem::path configFile() const { return root() / "machine.ini"; }
  std::filesystem::path registryDir() const { return root() / "registry"; }
  std::filesystem::path runDir() const { return root() / "run"; }

  // machine.ini as it is now (read under the machine's lock).
  Result<MachineConfig> config() const;
  // Read, change and write back machine.ini as one step, excluding other writers.
  Result<void> updateConfig(const std::function<void(MachineConfig&)>& change) const;
  // The host folder of the machine's Windows directory.
  Result<std::filesystem::path> windowsDirectory() const;

 private:
  explicit Machine(std::filesystem::path root) : paths_(std::move(root)) {}

  PathMapper paths_;
};

// The root of the machine a program belongs to: the folder named by machineEnv (the value of
// DOZEWELL_MACHINE) when given, else the nearest folder above the program file that holds a
// machine.ini. PathNotFound when neither gives one.
Result<std::filesystem::path> locateMachineRoot(const char* machineEnv,
                                                const std::filesystem::path& programFile);

}  // namespace dw::sim
