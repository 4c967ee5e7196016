#include "PendingCommands.h"

#include "shared/AtomicFile.h"
#include "shared/ProtocolFraming.h"

namespace dw {

void StoreReceivedLines(const std::filesystem::path& file, const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) {
    // Each line is appended with the shared framing rule. An empty list still leads to a write, of
    // empty text.
    AppendLine(text, line);
  }
  (void)writeFileAtomically(file, text);
}

SuspendStateInfo IdlePowerCommands::suspendState() {
  return {};
}

std::optional<std::string> IdlePowerCommands::macAddress() {
  return std::nullopt;
}

void IdlePowerCommands::powerOff() {}

void IdlePowerCommands::hibernate() {}

std::optional<std::string> IdlePowerCommands::events(std::string_view) {
  return std::nullopt;
}

void IdlePowerCommands::clearEvents() {}

StoringJobCommands::StoringJobCommands(std::filesystem::path jobsFile)
    : jobsFile_(std::move(jobsFile)) {}

std::string StoringJobCommands::defrag() {
  // This text is the reply itself, so the console sees a FAIL answer rather than BUSY or OK.
  return "FAIL: Defragmentation is not available";
}

void StoringJobCommands::configureJobs(const std::vector<std::string>& jobsFile) {
  StoreReceivedLines(jobsFile_, jobsFile);
}

}  // namespace dw
