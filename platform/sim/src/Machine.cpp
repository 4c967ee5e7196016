/*
 * Opens, creates and configures a simulated machine rooted at a folder that holds machine.ini.
 * config reads through a process-wide cache keyed by file path and stamp; on a miss it reads under
 * the shared lock, and caches the result only when the stamp has settled. updateConfig reads,
 * edits and atomically rewrites the file under the exclusive lock. create builds the folders,
 * writes the configuration, then populates the machine. locateMachineRoot finds the root from the
 * environment value or by walking up from the program's file.
 */
#include "sim/Machine.h"

#include <mutex>
#include <string>
#include <system_error>
#include <unordered_map>

#include "sim/FileStamp.h"
#include "sim/FileStore.h"
#include "sim/MachineSetup.h"

namespace dw::sim {

namespace fs = std::filesystem;

namespace {

// Folders every machine has; the Windows directory comes from its configuration.
constexpr const char* kSystemFolders[] = {
    "System32",
    "Temp",
};

fs::path lockFileOf(const fs::path& configFile) {
  fs::path lock = configFile;
  lock += ".lock";
  return lock;
}

// Parsed configurations by file, each with the stamp of the version it was read from: programs
// read their machine's configuration on every clock reading and network look-up, and it changes
// seldom.
class ConfigCache {
 public:
  // A hit needs an equal stamp, so any rewrite of the file forces a fresh read.
  std::optional<MachineConfig> find(const fs::path& file, const FileStamp& stamp) {
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(file.native());
    if (it == entries_.end() || it->second.stamp != stamp) {
      return std::nullopt;
    }
    // Returns a copy, so callers cannot change the cached configuration.
    return it->second.config;
  }

  void keep(const fs::path& file, const FileStamp& stamp, const MachineConfig& config) {
    std::lock_guard lock(mutex_);
    entries_.insert_or_assign(file.native(), Entry{stamp, config});
  }

 private:
  struct Entry {
    FileStamp stamp;
    MachineConfig config;
  };
  std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
};

ConfigCache& configCache() {
  // A function-local static, built on first use and shared by every Machine in the process.
  static ConfigCache cache;
  return cache;
}

}  // namespace

Result<Machine> Machine::open(const fs::path& root) {
  std::error_code ec;
  if (!fs::is_regular_file(root / "machine.ini", ec)) {
    return SysError{errc::PathNotFound, "No simulated machine at " + root.string()};
  }
  // The root is made absolute and normalized, so the same machine reached by different spellings
  // yields the same paths and cache keys.
  return Machine(fs::absolute(root, ec).lexically_normal());
}

Result<Machine> Machine::create(const fs::path& root, const MachineConfig& config) {
  std::error_code ec;
  // An existing machine.ini is never overwritten.
  if (fs::exists(root / "machine.ini", ec)) {
    return SysError{errc::AlreadyExists, "A machine already exists at " + root.string()};
  }
  fs::create_directories(root, ec);
  Machine machine(fs::absolute(root, ec).lexically_normal());
  fs::create_directories(machine.registryDir(), ec);
  fs::create_directories(machine.runDir(), ec);
  auto windows = machine.paths().toHost(config.windowsDir);
  if (!windows) {
    return windows.error();
  }
  for (const char* folder : kSystemFolders) {
    fs::create_directories(windows.value() / folder, ec);
  }
  if (ec) {
    return SysError{errc::AccessDenied, "Cannot create the machine folders: " + ec.message()};
  }
  // The configuration is on disk before populateMachine runs.
  if (auto written = writeFileAtomically(machine.configFile(), config.toIni().text()); !written) {
    return written.error();
  }
  if (auto populated = populateMachine(machine); !populated) {
    return populated.error();
  }
  return machine;
}

Result<MachineConfig> Machine::config() const {
  const fs::path file = configFile();
  // Lock-free fast path: a matching stamp means the cached copy is still the current version.
  if (const auto stamp = stampOf(file)) {
    if (auto cached = configCache().find(file, *stamp)) {
      return std::move(*cached);
    }
  }
  FileLock lock(lockFileOf(file), FileLock::Mode::Shared);
  // Writers replace the file under the exclusive lock: this stamp is that of the text read.
  const auto stamp = stampOf(file);
  const auto text = readWholeFile(file);
  if (!text) {
    return errnoError();
  }
  MachineConfig config = MachineConfig::fromIni(IniFile::parse(*text));
  // Unsettled stamps are not cached, so a write too close in time to share the stamp cannot leave
  // a stale entry.
  if (stamp && stamp->settledAt(std::chrono::system_clock::now())) {
    configCache().keep(file, *stamp, config);
  }
  return config;
}

Result<void> Machine::updateConfig(const std::function<void(MachineConfig&)>& change) const {
  FileLock lock(lockFileOf(configFile()), FileLock::Mode::Exclusive);
  // The file is read under the exclusive lock, so no other update can slip in between this read
  // and the write below.
  const auto text = readWholeFile(configFile());
  if (!text) {
    return errnoError();
  }
  MachineConfig config = MachineConfig::fromIni(IniFile::parse(*text));
  change(config);
  return writeFileAtomically(configFile(), config.toIni().text());
}

Result<fs::path> Machine::windowsDirectory() const {
  auto config = this->config();
  if (!config) {
    return config.error();
  }
  return paths_.toHost(config.value().windowsDir);
}

Result<fs::path> locateMachineRoot(const char* machineEnv, const fs::path& programFile) {
  std::error_code ec;
  // An empty environment value counts as unset, and falls through to the search.
  if (machineEnv != nullptr && *machineEnv != '\0') {
    const fs::path root(machineEnv);
    if (fs::is_regular_file(root / "machine.ini", ec)) {
      return fs::absolute(root, ec).lexically_normal();
    }
    return SysError{errc::PathNotFound,
                    "DOZEWELL_MACHINE names no simulated machine: " + root.string()};
  }
  // Walks from the program's folder upward, and the first folder holding machine.ini wins, e.g. a
  // program at /m/Windows/app.exe finds /m when /m/machine.ini exists.
  for (fs::path dir = fs::absolute(programFile, ec).lexically_normal().parent_path(); !dir.empty();
       dir = dir.parent_path()) {
    if (fs::is_regular_file(dir / "machine.ini", ec)) {
      return dir;
    }
    // The parent of the root is the root itself, so without this stop the loop would never end.
    if (dir == dir.root_path()) {
      break;
    }
  }
  return SysError{errc::PathNotFound,
                  "No simulated machine: set DOZEWELL_MACHINE or run the program from a "
                  "machine's Windows directory"};
}

}  // namespace dw::sim
