#pragma once

#include <filesystem>

#include "CommandRoles.h"

namespace dw {

// Until power events and power commands arrive: no events, no adapter, commands not carried out.
class IdlePowerCommands : public PowerCommands {
 public:
  SuspendStateInfo suspendState() override;
  std::optional<std::string> macAddress() override;
  void powerOff() override;
  void hibernate() override;
  std::optional<std::string> events(std::string_view since) override;
  void clearEvents() override;
};

// Until the maintenance jobs arrive: the jobs file is stored as sent; no defragmenter.
class StoringJobCommands : public JobCommands {
 public:
  explicit StoringJobCommands(std::filesystem::path jobsFile);

  std::string defrag() override;
  void configureJobs(const std::vector<std::string>& jobsFile) override;

 private:
  std::filesystem::path jobsFile_;
};

// A received text file stored as lines ended by CR LF, atomically; failures are swallowed as the
// protocol answers "OK" regardless.
void StoreReceivedLines(const std::filesystem::path& file, const std::vector<std::string>& lines);

}  // namespace dw
