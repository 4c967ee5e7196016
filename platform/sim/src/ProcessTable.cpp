#include "sim/ProcessTable.h"

#include <signal.h>
#include <unistd.h>

#include <fstream>

#include "sim/Spawn.h"

namespace dw::sim {

namespace fs = std::filesystem;

namespace {

std::string valueOf(const std::string& line, const char* key) {
  const std::string prefix = std::string(key) + "=";
  return line.rfind(prefix, 0) == 0 ? line.substr(prefix.size()) : std::string();
}

}  // namespace

void signalProcess(pid_t pid, int signal) {
  if (::getpgid(pid) == pid) {
    ::kill(-pid, signal);
  } else {
    ::kill(pid, signal);
  }
}

ProcessTable::ProcessTable(fs::path folder) : folder_(std::move(folder)) {}

fs::path ProcessTable::channelPath(pid_t pid) const {
  return folder_ / (std::to_string(pid) + ".sock");
}

void ProcessTable::add(MachineProcess entry) const {
  fs::create_directories(folder_);
  const fs::path file = folder_ / std::to_string(entry.pid);
  const fs::path temp = folder_ / (std::to_string(entry.pid) + ".tmp");
  {
    std::ofstream out(temp, std::ios::trunc);
    out << "start=" << entry.startTime << "\nimage=" << entry.image << "\nuser=" << entry.user
        << "\nservice=" << entry.service << "\n";
    out.flush();
    if (!out)
      throw fs::filesystem_error("cannot write the process table", temp, {});
  }
  fs::rename(temp, file);
}

void ProcessTable::remove(pid_t pid) const {
  std::error_code ignored;
  fs::remove(folder_ / std::to_string(pid), ignored);
  fs::remove(channelPath(pid), ignored);
}

std::vector<MachineProcess> ProcessTable::list() const {
  std::vector<MachineProcess> entries;
  std::error_code error;
  for (const auto& item : fs::directory_iterator(folder_, error)) {
    const std::string name = item.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
      continue;
    MachineProcess entry;
    entry.pid = static_cast<pid_t>(std::stol(name));
    std::ifstream in(item.path());
    std::string line;
    bool haveStart = false;
    while (std::getline(in, line)) {
      if (line.rfind("start=", 0) == 0) {
        entry.startTime = std::stoull(valueOf(line, "start"));
        haveStart = true;
      } else if (line.rfind("image=", 0) == 0) {
        entry.image = valueOf(line, "image");
      } else if (line.rfind("user=", 0) == 0) {
        entry.user = valueOf(line, "user");
      } else if (line.rfind("service=", 0) == 0) {
        entry.service = valueOf(line, "service");
      }
    }
    if (!haveStart)
      continue;  // being written
    if (processStartTime(entry.pid) != entry.startTime) {
      remove(entry.pid);
      continue;
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

void ProcessTable::signalAll(int signal, pid_t except) const {
  for (const auto& entry : list())
    if (entry.pid != except)
      signalProcess(entry.pid, signal);
}

void ProcessTable::endAll(int graceMs, pid_t except) const {
  auto entries = list();
  for (const auto& entry : entries) {
    if (entry.pid == except)
      continue;
    signalProcess(entry.pid, SIGTERM);
    // A frozen process would never see the request.
    signalProcess(entry.pid, SIGCONT);
  }
  for (const auto& entry : entries) {
    if (entry.pid == except)
      continue;
    if (!waitForExit(entry.pid, graceMs)) {
      signalProcess(entry.pid, SIGKILL);
      waitForExit(entry.pid, graceMs);
    }
    remove(entry.pid);
  }
}

}  // namespace dw::sim
