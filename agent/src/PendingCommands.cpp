#include "PendingCommands.h"

#include "shared/AtomicFile.h"
#include "shared/ProtocolFraming.h"

namespace dw {

void StoreReceivedLines(const std::filesystem::path& file, const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) {
    AppendLine(text, line);
  }
  (void)writeFileAtomically(file, text);
}

StoringSchemeCommands::StoringSchemeCommands(std::filesystem::path weekFile)
    : weekFile_(std::move(weekFile)) {}

SchemeName StoringSchemeCommands::activeSchemeInfo() {
  return {"None", "None"};
}

void StoringSchemeCommands::configureScheme(const std::vector<std::string>& weekFile) {
  StoreReceivedLines(weekFile_, weekFile);
}

std::string StoringSchemeCommands::activateScheme() {
  return "OK";
}

std::vector<SchemeName> StoringSchemeCommands::schemeNames(bool) {
  return {};
}

std::optional<std::vector<std::string>> StoringSchemeCommands::schemeSettings(std::string_view) {
  return std::nullopt;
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
  return "FAIL: Defragmentation is not available";
}

void StoringJobCommands::configureJobs(const std::vector<std::string>& jobsFile) {
  StoreReceivedLines(jobsFile_, jobsFile);
}

}  // namespace dw
