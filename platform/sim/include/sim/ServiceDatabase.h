#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Error.h"
#include "platform/Services.h"

namespace dw::sim {

// A registered service with its run-time status.
struct ServiceRecord {
  ServiceConfig config;
  bool deletePending = false;
  ServiceState state = ServiceState::Stopped;
  pid_t pid = 0;
  std::uint64_t pidStart = 0;  // start time of pid, see processStartTime
  std::uint32_t exitCode = 0;
};

// The service database of one machine: run/services.ini, one section per service, changed only
// under a lock shared by every process of the host. A service whose process has died counts as
// stopped, and a stopped service that is marked for deletion is gone.
class ServiceDatabase {
 public:
  explicit ServiceDatabase(std::filesystem::path runFolder);

  // ServiceExists, or ServiceMarkedForDelete while a deleted service of that name lingers.
  Result<void> create(const ServiceConfig& config);
  [[nodiscard]] std::optional<ServiceRecord> find(std::string_view name) const;
  [[nodiscard]] std::vector<ServiceRecord> all() const;
  // Changes one record under the lock; ServiceDoesNotExist for an unknown name. The change may
  // fail with its own error, which leaves the record as it was.
  Result<void> update(std::string_view name,
                      const std::function<Result<void>(ServiceRecord&)>& change);
  // Every service that is not stopped becomes stopped (the machine has gone off), except the one
  // that the given process runs, which reports its own stop.
  void markAllStopped(pid_t except = 0);

 private:
  std::filesystem::path file_;
  std::filesystem::path lock_;
};

}  // namespace dw::sim
