/*
 * Keeps each thread's execution-state request in an ini file named <pid>.<tid> in the run folder's
 * exec subfolder, so that any process on the machine can combine the requests. A request counts
 * only while its thread lives, judged by the process start time and the thread's /proc task entry.
 * held removes the files of ended threads it comes across. set gives the thread's previous flags.
 */
#include "sim/ExecutionState.h"

#include <sys/syscall.h>
#include <unistd.h>

#include "platform/Power.h"
#include "sim/FileStore.h"
#include "sim/Ini.h"
#include "sim/Spawn.h"

namespace dw::sim {

namespace fs = std::filesystem;

namespace {

// set refuses any bit outside this set.
constexpr std::uint32_t kKnownFlags = execution::SystemRequired | execution::DisplayRequired |
                                      execution::UserPresent | execution::Continuous |
                                      execution::AwayModeRequired;

struct ThreadRequest {
  pid_t pid = 0;
  pid_t tid = 0;
  std::uint64_t start = 0;
  std::uint32_t flags = 0;
};

// Missing keys read as 0; only an unreadable file gives nullopt.
std::optional<ThreadRequest> readRequest(const fs::path& file) {
  const auto text = readWholeFile(file);
  if (!text) {
    return std::nullopt;
  }
  const IniFile ini = IniFile::parse(*text);
  ThreadRequest r;
  r.pid = static_cast<pid_t>(ini.integer("Request", "Pid", 0));
  r.tid = static_cast<pid_t>(ini.integer("Request", "Tid", 0));
  r.start = static_cast<std::uint64_t>(ini.integer("Request", "Start", 0));
  r.flags = static_cast<std::uint32_t>(ini.integer("Request", "Flags", 0));
  return r;
}

// Comparing start times tells a reused pid apart from the requester; the task entry shows that the
// thread itself is still there.
bool alive(const ThreadRequest& r) {
  std::error_code ec;
  return processStartTime(r.pid) == r.start &&
         fs::exists("/proc/" + std::to_string(r.pid) + "/task/" + std::to_string(r.tid), ec);
}

}  // namespace

ExecutionRequests::ExecutionRequests(const MachineRuntime& runtime)
    : folder_(runtime.runFolder() / "exec") {}

Result<std::uint32_t> ExecutionRequests::set(std::uint32_t flags) const {
  if ((flags & ~kKnownFlags) != 0) {
    return sysError(errc::InvalidParameter);
  }
  const pid_t pid = ::getpid();
  const auto tid = static_cast<pid_t>(::syscall(SYS_gettid));
  const fs::path file = folder_ / (std::to_string(pid) + "." + std::to_string(tid));
  // With no live earlier request, the previous flags are reported as Continuous alone.
  std::uint32_t previous = execution::Continuous;
  if (const auto old = readRequest(file); old && alive(*old)) {
    previous = old->flags;
  }
  // Without the continuous flag a call only resets the idle timers; the request stays.
  if ((flags & execution::Continuous) == 0) {
    // For example, SystemRequired without Continuous returns the previous flags and writes
    // nothing.
    return previous;
  }
  std::error_code ec;
  // Continuous alone clears the thread's request.
  if ((flags & ~execution::Continuous) == 0) {
    fs::remove(file, ec);
    return previous;
  }
  fs::create_directories(folder_, ec);
  IniFile ini;
  ini.setInteger("Request", "Pid", pid);
  ini.setInteger("Request", "Tid", tid);
  ini.setInteger("Request", "Start", static_cast<long long>(processStartTime(pid).value_or(0)));
  ini.setInteger("Request", "Flags", flags);
  if (auto written = writeFileAtomically(file, ini.text()); !written) {
    return written.error();
  }
  return previous;
}

std::uint32_t ExecutionRequests::combined() const {
  std::uint32_t flags = 0;
  for (const auto& request : held()) {
    flags |= request.flags;
  }
  return flags;
}

std::vector<HeldRequest> ExecutionRequests::held() const {
  std::vector<HeldRequest> requests;
  std::error_code ec;
  for (const auto& item : fs::directory_iterator(folder_, ec)) {
    const auto request = readRequest(item.path());
    if (request && alive(*request)) {
      // The Continuous bit is stripped from what is reported.
      requests.push_back({request->pid, request->flags & ~execution::Continuous});
    } else if (request) {
      // Files that parse but belong to an ended thread are deleted; unreadable ones are left.
      fs::remove(item.path(), ec);
    }
  }
  return requests;
}

}  // namespace dw::sim
