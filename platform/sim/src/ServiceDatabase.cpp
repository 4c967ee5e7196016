/*
 * Stores service records as sections of one services.ini in the run folder, guarded by a separate
 * lock file. Readers take a shared lock; writers take an exclusive one and rewrite the whole file
 * atomically. Every record read passes through settle, which marks a service Stopped once its
 * process is gone and drops it if it is also pending deletion. Section names are service names,
 * matched case-insensitively. update is the read-modify-write path: its callback runs under the
 * exclusive lock on a settled copy of the record.
 */
#include "sim/ServiceDatabase.h"

#include "sim/FileStore.h"
#include "sim/Ini.h"
#include "sim/Spawn.h"
#include "sim/Text.h"

namespace dw::sim {

namespace fs = std::filesystem;

namespace {

// Missing keys take defaults: the name falls back to the section name, Start to 3, ErrorControl to
// 1, State to 1, Pid to 0 and OwnProcess to true. Stored integers are cast straight to the enum
// types.
ServiceRecord readRecord(const IniFile& ini, const std::string& section) {
  ServiceRecord r;
  ServiceConfig& c = r.config;
  c.name = ini.value(section, "Name", section);
  c.displayName = ini.value(section, "DisplayName");
  c.description = ini.value(section, "Description");
  c.commandLine = ini.value(section, "ImagePath");
  c.startType = static_cast<ServiceStartType>(ini.integer(section, "Start", 3));
  c.errorControl = static_cast<ServiceErrorControl>(ini.integer(section, "ErrorControl", 1));
  c.ownProcess = ini.boolean(section, "OwnProcess", true);
  c.interactive = ini.boolean(section, "Interactive", false);
  r.deletePending = ini.boolean(section, "DeletePending", false);
  r.state = static_cast<ServiceState>(ini.integer(section, "State", 1));
  r.pid = static_cast<pid_t>(ini.integer(section, "Pid", 0));
  r.pidStart = static_cast<std::uint64_t>(ini.integer(section, "PidStart", 0));
  r.exitCode = static_cast<std::uint32_t>(ini.integer(section, "ExitCode", 0));
  return r;
}

// The section is removed first so that no key from an earlier record of that name survives. It is
// keyed by config.name, so a name changed inside update is written under the new section.
void writeRecord(IniFile& ini, const ServiceRecord& r) {
  const ServiceConfig& c = r.config;
  ini.removeSection(c.name);
  ini.set(c.name, "Name", c.name);
  ini.set(c.name, "DisplayName", c.displayName);
  ini.set(c.name, "Description", c.description);
  ini.set(c.name, "ImagePath", c.commandLine);
  ini.setInteger(c.name, "Start", static_cast<long long>(c.startType));
  ini.setInteger(c.name, "ErrorControl", static_cast<long long>(c.errorControl));
  ini.setBoolean(c.name, "OwnProcess", c.ownProcess);
  ini.setBoolean(c.name, "Interactive", c.interactive);
  ini.setBoolean(c.name, "DeletePending", r.deletePending);
  ini.setInteger(c.name, "State", static_cast<long long>(r.state));
  ini.setInteger(c.name, "Pid", r.pid);
  ini.setInteger(c.name, "PidStart", static_cast<long long>(r.pidStart));
  ini.setInteger(c.name, "ExitCode", r.exitCode);
}

// The record as the service manager sees it now: a process that has gone leaves its service
// stopped. Gives false when the record has gone altogether.
bool settle(ServiceRecord& r) {
  // A pid of 0, or a start time that differs from pidStart, means the recorded process is not
  // running any more, even if its pid now belongs to another process.
  if (r.state != ServiceState::Stopped && (r.pid == 0 || processStartTime(r.pid) != r.pidStart)) {
    r.state = ServiceState::Stopped;
    r.pid = 0;
    r.pidStart = 0;
  }
  // False means a pending deletion has completed because the service is stopped; callers then
  // leave the section out of the file or the result.
  return !(r.deletePending && r.state == ServiceState::Stopped);
}

// A missing or unreadable file loads as an empty database.
IniFile load(const fs::path& file) {
  const auto text = readWholeFile(file);
  return text ? IniFile::parse(*text) : IniFile();
}

}  // namespace

// Unlike the other calls here, this create_directories call throws if the run folder cannot be
// made.
ServiceDatabase::ServiceDatabase(fs::path runFolder)
    : file_(runFolder / "services.ini"), lock_(runFolder / "services.lock") {
  fs::create_directories(runFolder);
}

Result<void> ServiceDatabase::create(const ServiceConfig& config) {
  // Rejects empty names and names that would break a section header, a key line or a path, such as
  // "a]b" or "x/y".
  if (config.name.empty() || config.name.find_first_of("/\\[]=\r\n") != std::string::npos) {
    return sysError(errc::InvalidName);
  }
  FileLock lock(lock_, FileLock::Mode::Exclusive);
  IniFile ini = load(file_);
  // A case-insensitive match that is still alive rejects the creation, with a distinct error when
  // it is only waiting to be deleted. A match that settles away is dropped so the new record
  // replaces it.
  for (const auto& section : ini.sections()) {
    if (!iequals(section, config.name)) {
      continue;
    }
    ServiceRecord existing = readRecord(ini, section);
    if (settle(existing)) {
      return sysError(existing.deletePending ? errc::ServiceMarkedForDelete : errc::ServiceExists);
    }
    ini.removeSection(section);
  }
  // Everything except config keeps ServiceRecord's default values.
  ServiceRecord record;
  record.config = config;
  writeRecord(ini, record);
  return writeFileAtomically(file_, ini.text());
}

// Goes through all(), so it takes the shared lock and settles every record before returning a copy
// of the first case-insensitive match.
std::optional<ServiceRecord> ServiceDatabase::find(std::string_view name) const {
  for (auto& record : all()) {
    if (iequals(record.config.name, name)) {
      return record;
    }
  }
  return std::nullopt;
}

// State changes made by settle are returned but not written back, because only a shared lock is
// held.
std::vector<ServiceRecord> ServiceDatabase::all() const {
  FileLock lock(lock_, FileLock::Mode::Shared);
  const IniFile ini = load(file_);
  std::vector<ServiceRecord> records;
  for (const auto& section : ini.sections()) {
    ServiceRecord record = readRecord(ini, section);
    if (settle(record)) {
      records.push_back(std::move(record));
    }
  }
  return records;
}

Result<void> ServiceDatabase::update(std::string_view name,
                                     const std::function<Result<void>(ServiceRecord&)>& change) {
  FileLock lock(lock_, FileLock::Mode::Exclusive);
  IniFile ini = load(file_);
  for (const auto& section : ini.sections()) {
    if (!iequals(section, name)) {
      continue;
    }
    ServiceRecord record = readRecord(ini, section);
    // A record that settles away counts as absent and reports ServiceDoesNotExist.
    if (!settle(record)) {
      break;
    }
    auto changed = change(record);
    // A failed change returns its error and leaves the file as it was.
    if (!changed) {
      return changed;
    }
    ini.removeSection(section);
    // Settling again after the change means a change that sets deletePending on a stopped service
    // removes the section at once.
    if (settle(record)) {
      writeRecord(ini, record);
    }
    return writeFileAtomically(file_, ini.text());
  }
  return sysError(errc::ServiceDoesNotExist);
}

// Every record is forced to Stopped except the one whose pid equals except; except 0 exempts none.
// Records pending deletion vanish, and a failed write is ignored.
void ServiceDatabase::markAllStopped(pid_t except) {
  FileLock lock(lock_, FileLock::Mode::Exclusive);
  IniFile ini = load(file_);
  for (const auto& section : ini.sections()) {
    ServiceRecord record = readRecord(ini, section);
    if (except != 0 && record.pid == except) {
      continue;
    }
    record.state = ServiceState::Stopped;
    record.pid = 0;
    record.pidStart = 0;
    ini.removeSection(section);
    if (settle(record)) {
      writeRecord(ini, record);
    }
  }
  (void)writeFileAtomically(file_, ini.text());
}

}  // namespace dw::sim
