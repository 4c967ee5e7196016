/*
 * Keeps a per-run table of the simulated machine's processes: one INI file per pid under "proc",
 * plus a socket path per pid under "control". add writes an entry, and list reads the entries
 * back. list deletes any entry whose recorded start time no longer matches processStartTime, so a
 * reused pid is never taken for the registered process. signalAll and endAll work on what list
 * returns and skip the one pid given as except.
 */
#include "sim/ProcessTable.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "sim/FileStore.h"
#include "sim/Ini.h"
#include "sim/Spawn.h"
#include "sim/Text.h"

namespace dw::sim {

namespace fs = std::filesystem;

namespace {

// Upper bound on 1 ms polls spent waiting for each process to stop, so about two seconds per
// process.
constexpr int kStopWaitSteps = 2000;

}  // namespace

// When pid leads its own process group, the negative pid sends the signal to the whole group, so
// processes started in that group get it too; otherwise only the one process gets it.
void signalProcess(pid_t pid, int signal) {
  if (::getpgid(pid) == pid) {
    ::kill(-pid, signal);
  } else {
    ::kill(pid, signal);
  }
}

ProcessTable::ProcessTable(const fs::path& runFolder)
    : folder_(runFolder / "proc"), channels_(runFolder / "control") {}

fs::path ProcessTable::entryFile(pid_t pid) const {
  return folder_ / (std::to_string(pid) + ".ini");
}

fs::path ProcessTable::channelPath(pid_t pid) const {
  return channels_ / (std::to_string(pid) + ".sock");
}

// The pid is not written into the file; it is carried only by the file name. Folder creation
// errors are ignored here, and a failed write is thrown as filesystem_error naming the entry file.
void ProcessTable::add(MachineProcess entry) const {
  std::error_code ignored;
  fs::create_directories(folder_, ignored);
  IniFile ini;
  ini.set("Process", "Start", std::to_string(entry.startTime));
  ini.set("Process", "Image", entry.image);
  ini.set("Process", "SID", entry.sid);
  ini.set("Process", "Service", entry.service);
  if (auto written = writeFileAtomically(entryFile(entry.pid), ini.text()); !written) {
    throw fs::filesystem_error(written.error().message, entryFile(entry.pid), {});
  }
}

// Both removals ignore errors, so removing a pid with no entry or no socket does nothing.
void ProcessTable::remove(pid_t pid) const {
  std::error_code ignored;
  fs::remove(entryFile(pid), ignored);
  fs::remove(channelPath(pid), ignored);
}

std::vector<MachineProcess> ProcessTable::list() const {
  std::vector<MachineProcess> entries;
  std::error_code error;
  // With the error_code form, a missing folder gives an empty list instead of throwing.
  for (const auto& item : fs::directory_iterator(folder_, error)) {
    if (item.path().extension() != ".ini") {
      continue;
    }
    const auto pid = parseInteger(item.path().stem().string());
    const auto text = readWholeFile(item.path());
    // Files whose stem is not a positive integer, or that cannot be read, are skipped but left on
    // disk.
    if (!pid || *pid <= 0 || !text) {
      continue;
    }
    const IniFile ini = IniFile::parse(*text);
    MachineProcess entry;
    entry.pid = static_cast<pid_t>(*pid);
    // A missing or non-numeric Start value parses as 0.
    entry.startTime = std::strtoull(ini.value("Process", "Start").c_str(), nullptr, 10);
    entry.image = ini.value("Process", "Image");
    entry.sid = ini.value("Process", "SID");
    entry.service = ini.value("Process", "Service");
    // A mismatch means the pid no longer belongs to the recorded process, so listing also deletes
    // its entry and socket.
    if (processStartTime(entry.pid) != entry.startTime) {
      remove(entry.pid);
      continue;
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

void ProcessTable::signalAll(int signal, pid_t except) const {
  const auto entries = list();
  for (const auto& entry : entries) {
    if (entry.pid != except) {
      signalProcess(entry.pid, signal);
    }
  }
  // Only SIGSTOP waits for the signal to take effect; every other signal returns right after
  // sending.
  if (signal != SIGSTOP) {
    return;
  }
  // A stop takes effect a moment after it is sent; the machine is asleep once all have.
  for (const auto& entry : entries) {
    // Processes are waited on one after another, so the worst case is kStopWaitSteps ms times the
    // number of entries. The wait ends on state 'T' or 0, and the except pid's loop never runs.
    for (int i = 0; i < kStopWaitSteps && entry.pid != except; ++i) {
      const char state = processState(entry.pid);
      if (state == 'T' || state == 0) {
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
}

// All processes get SIGTERM first and are waited on only afterwards, so they shut down side by
// side. Each one may take graceMs, then SIGKILL and another graceMs. Its entry is removed whether
// or not the exit was seen.
void ProcessTable::endAll(int graceMs, pid_t except) const {
  auto entries = list();
  for (const auto& entry : entries) {
    if (entry.pid == except) {
      continue;
    }
    signalProcess(entry.pid, SIGTERM);
    // A frozen process would never see the request.
    signalProcess(entry.pid, SIGCONT);
  }
  for (const auto& entry : entries) {
    if (entry.pid == except) {
      continue;
    }
    if (!waitForExit(entry.pid, graceMs)) {
      signalProcess(entry.pid, SIGKILL);
      waitForExit(entry.pid, graceMs);
    }
    remove(entry.pid);
  }
}

}  // namespace dw::sim
