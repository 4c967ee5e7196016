/*
 * Adapts the platform's power, network, file and process interfaces to the agent's power roles.
 * Platform failures become error text. Commands return it as an optional string that is absent on
 * success. Queries either return the text beside an empty value, or fall back to an empty list or
 * an absent value. The awake sources read the idle sleep time-out of the active scheme while
 * impersonating. The program runner keeps the process it last started, so that WaitForExit can
 * wait on it.
 */
#include "PlatformPower.h"

#include <algorithm>

#include "RunAs.h"

namespace dw {
namespace {

constexpr std::string_view kShutdownPrivilege = "SeShutdownPrivilege";

// Turns a platform result into the optional error text the roles return: nullopt on success.
std::optional<std::string> failure(const Result<void>& result) {
  if (result) {
    return std::nullopt;
  }
  return errorText(result.error());
}

ShutdownRequest forcedPowerOff() {
  // No reboot, forced, and with no delay.
  ShutdownRequest request;
  request.reboot = false;
  request.force = true;
  request.timeoutSeconds = 0;
  return request;
}

}  // namespace

PlatformMachinePower::PlatformMachinePower(PowerControl& control, Identity& identity)
    : control_(control), identity_(identity) {}

void PlatformMachinePower::EnableShutdownPrivilege() {
  (void)identity_.enablePrivilege(kShutdownPrivilege);
}

std::optional<std::string> PlatformMachinePower::PowerOff() {
  return failure(control_.shutdown(forcedPowerOff()));
}

std::optional<std::string> PlatformMachinePower::Shutdown() {
  // Shutdown sends the same forced power-off request as PowerOff.
  return failure(control_.shutdown(forcedPowerOff()));
}

std::optional<std::string> PlatformMachinePower::SetSuspendState(bool hibernate) {
  // Only hibernate comes from the caller; the other two arguments are fixed at true and false.
  return failure(control_.setSuspendState(hibernate, true, false));
}

PlatformPowerInfo::PlatformPowerInfo(PowerProfile& profile, Network& network)
    : profile_(profile), network_(network) {}

MachinePowerInfo::ExecutionState PlatformPowerInfo::SystemExecutionState() {
  auto state = profile_.systemExecutionState();
  if (!state) {
    // On failure the state is empty and the error text goes with it; on success the text is empty.
    return {std::nullopt, errorText(state.error())};
  }
  return {state.value(), ""};
}

bool PlatformPowerInfo::CanSleep() {
  const auto capabilities = profile_.capabilities();
  // True when any of the S1, S2 or S3 sleep states is supported. A failed capability query counts
  // as no sleep.
  return capabilities && (capabilities.value().systemS1 || capabilities.value().systemS2 ||
                          capabilities.value().systemS3);
}

std::vector<std::array<std::uint8_t, 6>> PlatformPowerInfo::MacAddresses() {
  return network_.localMacAddresses();
}

PlatformAwakeSources::PlatformAwakeSources(PowerProfile& profile, InteractiveSession& session,
                                           ImpersonationFactory& impersonations)
    : profile_(profile), session_(session), impersonations_(impersonations) {}

std::optional<std::uint32_t> PlatformAwakeSources::IdleSleepSeconds() {
  // Starts as a not-found error, so that without an active scheme the result is absent.
  Result<PowerPolicy> policy = sysError(errc::FileNotFound);
  {
    // The impersonation is scoped to this block: the active scheme is looked up and read as that
    // user, and the object ends before the policy is used. The read goes ahead even if Start
    // fails.
    const auto impersonation = impersonations_.NewImpersonation();
    (void)impersonation->Start();
    if (const auto active = profile_.activeScheme()) {
      policy = profile_.readScheme(active.value());
    }
  }
  if (!policy) {
    return std::nullopt;
  }
  // A failed battery query counts as mains power. The idle sleep for that power source is taken
  // from the user part of the policy; none gives absent.
  const auto sleep = idleSleepOf(policy.value().user, profile_.runsOnBattery().valueOr(false));
  return sleep ? std::optional<std::uint32_t>(sleep->seconds) : std::nullopt;
}

std::vector<PowerRequest> PlatformAwakeSources::PowerRequests() {
  // A failed query gives an empty list, as if nothing held the PC awake.
  return profile_.powerRequests().valueOr({});
}

std::vector<OtherSession> PlatformAwakeSources::OtherSessions() {
  return session_.otherSessions().valueOr({});
}

PlatformDefragMachine::PlatformDefragMachine(PowerControl& control, Files& files)
    : control_(control), files_(files) {}

DefragMachine::StateChange PlatformDefragMachine::SetThreadExecutionState(std::uint32_t flags) {
  auto previous = control_.setThreadExecutionState(flags);
  if (!previous) {
    return {std::nullopt, errorText(previous.error())};
  }
  return {previous.value(), ""};
}

std::filesystem::path PlatformDefragMachine::SystemDirectory() {
  return files_.systemDirectory();
}

std::vector<char> PlatformDefragMachine::FixedDrives() {
  auto drives = files_.logicalDrives();
  std::vector<char> letters;
  for (const auto& drive : drives) {
    // Only drive letters A to Z on fixed drives count; they are sorted so callers see a stable
    // order.
    const bool letter = drive.letter >= 'A' && drive.letter <= 'Z';
    if (letter && drive.type == DriveType::Fixed) {
      letters.push_back(drive.letter);
    }
  }
  std::sort(letters.begin(), letters.end());
  return letters;
}

PlatformProgramRunner::PlatformProgramRunner(ProcessLauncher& launcher, LogCallback log)
    : launcher_(launcher), log_(std::move(log)) {}

std::optional<std::string> PlatformProgramRunner::Start(const std::filesystem::path& program,
                                                        const std::string& parameters) {
  // Drops any earlier process first, so after a failed start WaitForExit has nothing to wait on.
  process_.reset();
  ProcessStart request;
  request.program = program.string();
  request.arguments = parameters;
  request.showWindow = false;
  auto started = launcher_.start(request);
  if (!started) {
    // The error text names the program and its parameters; it is both logged and returned.
    const auto text = ProgramStartErrorText(started.error(), request.program + " " + parameters);
    log_("RunAs: " + text);
    return text;
  }
  process_ = std::move(started.value());
  return std::nullopt;
}

void PlatformProgramRunner::WaitForExit() {
  if (process_) {
    (void)process_->wait();
    process_.reset();
  }
}

}  // namespace dw
