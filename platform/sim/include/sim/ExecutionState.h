#pragma once

#include <sys/types.h>

#include <cstdint>
#include <vector>

#include "platform/Error.h"
#include "sim/MachineRuntime.h"

namespace dw::sim {

// A live thread's standing request: its process and the flags it holds (without Continuous).
struct HeldRequest {
  pid_t pid = 0;
  std::uint32_t flags = 0;
};

// Execution state requests of the machine's threads, one small file per thread that holds a
// continuous request under run/exec, so that every process sees what keeps the machine awake.
// A request ends with its thread.
class ExecutionRequests {
 public:
  explicit ExecutionRequests(const MachineRuntime& runtime);

  // The calling thread's request; gives the previous one. InvalidParameter for unknown flags.
  Result<std::uint32_t> set(std::uint32_t flags) const;
  // What the running threads ask for together (the system execution state).
  [[nodiscard]] std::uint32_t combined() const;
  // The live threads' requests; the files of ended threads go.
  [[nodiscard]] std::vector<HeldRequest> held() const;

 private:
  std::filesystem::path folder_;
};

}  // namespace dw::sim
