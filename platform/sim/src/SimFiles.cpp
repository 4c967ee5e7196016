/*
 * Implements Files for a simulated machine whose drives are folders under its root, translating
 * Windows-form and host paths through machine_.paths(). nativePath is the common entry point: UNC
 * paths resolve into a share of some fleet machine, Windows paths map into this machine, and
 * anything else passes unchanged. Access lists live in the run folder's acl.ini, keyed by
 * upper-cased Windows path, with a default list for paths never set. Standard folders derive from
 * the config's windowsDir, so they come back empty when the config cannot be read.
 */
#include <algorithm>
#include <system_error>

#include "platform/FileVersionSection.h"
#include "platform/HostFiles.h"
#include "sim/FileStore.h"
#include "sim/Fleet.h"
#include "sim/Ini.h"
#include "sim/MachineRuntime.h"
#include "sim/RegistryPaths.h"
#include "sim/SimHost.h"
#include "sim/Text.h"

namespace dw::sim {

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kGenericRead = 0x80000000;
constexpr std::uint32_t kGenericExecute = 0x20000000;
constexpr std::uint32_t kInheritToAll = 3;  // object and container inherit

// Two leading separators of either kind, as in "\\host\c$" or "//host/c$".
bool isUncPath(std::string_view path) {
  return path.size() >= 2 && (path[0] == '\\' || path[0] == '/') &&
         (path[1] == '\\' || path[1] == '/');
}

// A drive form such as "C:x" or a path rooted at a backslash; "/tmp" is not matched and stays a
// host path.
bool isWindowsPath(std::string_view path) {
  return (path.size() >= 2 && path[1] == ':') || (!path.empty() && path[0] == '\\');
}

// Splits on both separator kinds and drops empty names, so "\\A\B//c" gives A, B and c.
std::vector<std::string> splitNames(std::string_view path) {
  std::vector<std::string> names;
  while (!path.empty()) {
    const auto end = path.find_first_of("\\/");
    if (end != 0) {
      names.emplace_back(path.substr(0, end));
    }
    // When no separator remains, the whole rest is the last name and is consumed.
    path.remove_prefix(end == std::string_view::npos ? path.size() : end + 1);
  }
  return names;
}

class SimFiles : public Files {
 public:
  // The fleet is looked up once from the machine root and may be absent, in which case only this
  // machine answers share names.
  SimFiles(const Machine& machine, Registry& registry, std::string program)
      : machine_(machine),
        fleet_(Fleet::ofMachine(machine_.root())),
        registry_(registry),
        program_(std::move(program)) {}

  // Gives an empty string when the Windows directory cannot be found.
  std::string windowsDirectory() override {
    return machine_.windowsDirectory().valueOr(fs::path()).string();
  }

  std::string systemDirectory() override { return inWindows("System32"); }

  std::string tempDirectory() override { return inWindows("Temp"); }

  // The PC's own form when the program lies on the machine's drives.
  std::string programPath() override {
    // A program path given at construction wins. Otherwise the host executable is returned in
    // Windows form when it lies on the machine's drives, and in host form when it does not.
    if (!program_.empty()) {
      return program_;
    }
    std::error_code ec;
    const auto host = fs::read_symlink("/proc/self/exe", ec);
    return machine_.paths().toWindows(host).value_or(host.string());
  }

  // The registry value is used only if it expands to a non-empty path that maps to the host.
  // Otherwise All Users\Application Data under the Windows folder is created and returned in
  // Windows form, or empty if it cannot be made.
  std::string commonAppDataFolder() override {
    if (auto value =
            registry_.readValue(RegRoot::LocalMachine, regpath::kShellFolders, "Common AppData")) {
      const std::string expanded = expand(value.value().text);
      if (auto host = machine_.paths().toHost(expanded); host && !expanded.empty()) {
        return expanded;
      }
    }
    const std::string fallback = inWindows("All Users\\Application Data");
    std::error_code ec;
    fs::create_directories(fallback, ec);
    if (!fs::is_directory(fallback, ec)) {
      return {};
    }
    return machine_.paths().toWindows(fallback).value_or(std::string());
  }

  Result<std::string> nativePath(std::string_view path) override {
    // UNC must be checked first, since "\\x" also starts with a backslash and would pass
    // isWindowsPath.
    if (isUncPath(path)) {
      return sharePath(path);
    }
    if (isWindowsPath(path)) {
      auto host = machine_.paths().toHost(path);
      if (!host) {
        return host.error();
      }
      return host.value().string();
    }
    return std::string(path);
  }

  Result<std::string> systemPath(std::string_view native) override {
    // Normalising first lets "C/a/../b"-style host paths map like their plain forms.
    if (auto windows = machine_.paths().toWindows(fs::path(native).lexically_normal())) {
      return *windows;
    }
    return sysError(errc::PathNotFound);
  }

  Result<std::string> searchPath(std::string_view fileName) override {
    std::error_code ec;
    // Any separator or colon means the name is a path: it is resolved directly with no search, and
    // the result is a host path.
    if (fileName.find_first_of("\\/:") != std::string_view::npos) {
      auto native = nativePath(fileName);
      if (!native) {
        return native.error();
      }
      if (!fs::is_regular_file(native.value(), ec)) {
        return sysError(errc::FileNotFound);
      }
      return native;
    }
    // A bare name is looked for in System32 and then the Windows folder. Each host folder goes
    // back to Windows form so the name joins with a backslash, then is mapped to the host again.
    for (const std::string& folder : {systemDirectory(), windowsDirectory()}) {
      auto windows = machine_.paths().toWindows(folder);
      if (!windows) {
        continue;
      }
      auto host = machine_.paths().toHost(*windows + "\\" + std::string(fileName));
      if (host && fs::is_regular_file(host.value(), ec)) {
        return host.value().string();
      }
    }
    return sysError(errc::FileNotFound);
  }

  // Each component below the root, drive folder included, is replaced by shortNameOf as seen from
  // the path built so far.
  Result<std::string> shortPath(std::string_view path) override {
    auto native = nativePath(path);
    if (!native) {
      return native.error();
    }
    const fs::path full = fs::path(native.value()).lexically_normal();
    std::error_code ec;
    if (!fs::exists(full, ec)) {
      return sysError(errc::FileNotFound);
    }
    const fs::path relative = full.lexically_relative(machine_.root());
    // An empty result or a leading ".." means the path does not lie below the machine root.
    if (relative.empty() || *relative.begin() == "..") {
      return full.string();  // outside the machine there are no short names
    }
    fs::path result = machine_.root();
    for (const auto& part : relative) {
      result /= shortNameOf(result, part.string());
    }
    return result.string();
  }

  Result<FileVersion> fileVersion(std::string_view path) override {
    auto native = nativePath(path);
    if (!native) {
      return native.error();
    }
    std::error_code ec;
    // A missing file gives FileNotFound, while a file without a version section gives
    // ResourceTypeNotFound.
    if (!fs::is_regular_file(native.value(), ec)) {
      return sysError(errc::FileNotFound);
    }
    const auto version = readFileVersionSection(native.value());
    if (!version) {
      return sysError(errc::ResourceTypeNotFound);
    }
    return *version;
  }

  Result<AccessList> accessList(std::string_view path) override {
    auto key = aclKey(path);
    if (!key) {
      return key.error();
    }
    // An unreadable acl.ini counts as empty; reads take no lock.
    const IniFile acl = IniFile::parse(readWholeFile(aclFile()).value_or(""));
    // No Present key means the path was never set, so the default list applies. Otherwise every
    // other key is an entry, and entries that fail to parse are skipped.
    if (!acl.get(key.value(), "Present")) {
      return defaultAccessList();
    }
    AccessList list;
    list.present = acl.boolean(key.value(), "Present", true);
    for (const auto& [name, text] : acl.entries(key.value())) {
      if (iequals(name, "Present")) {
        continue;
      }
      if (auto entry = parseEntry(text)) {
        list.entries.push_back(*entry);
      }
    }
    return list;
  }

  Result<void> setAccessList(std::string_view path, const AccessList& list) override {
    auto key = aclKey(path);
    if (!key) {
      return key.error();
    }
    // The path's section is rewritten whole under a lock file beside acl.ini, with entries
    // numbered Entry1 to EntryN.
    FileLock lock(aclFile().string() + ".lock", FileLock::Mode::Exclusive);
    IniFile acl = IniFile::parse(readWholeFile(aclFile()).value_or(""));
    acl.removeSection(key.value());
    acl.setBoolean(key.value(), "Present", list.present);
    for (std::size_t i = 0; i < list.entries.size(); ++i) {
      acl.set(key.value(), "Entry" + std::to_string(i + 1), formatEntry(list.entries[i]));
    }
    return writeFileAtomically(aclFile(), acl.text());
  }

  Result<void> copyFile(std::string_view from, std::string_view to, bool overwrite) override {
    // Readers never see half a program.
    return copyFileThrough(*this, from, to, overwrite);
  }

  std::vector<Drive> logicalDrives() override {
    std::vector<Drive> drives;
    std::error_code ec;
    // Iteration stops at the first error, keeping the drives found so far.
    for (fs::directory_iterator it(machine_.root(), ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      // Drives are single-letter folders under the root, upper-cased, all reported as Fixed and
      // sorted by letter.
      if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0])) &&
          it->is_directory(ec)) {
        drives.push_back(Drive{toUpper(name)[0], DriveType::Fixed});
      }
    }
    std::sort(drives.begin(), drives.end(),
              [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
    return drives;
  }

 private:
  // Gives an empty string when the config fails or the joined path does not map to the host.
  std::string inWindows(std::string_view relative) {
    auto config = machine_.config();
    if (!config) {
      return {};
    }
    auto host = machine_.paths().toHost(config.value().windowsDir + "\\" + std::string(relative));
    return host ? host.value().string() : std::string();
  }

  // The environment variables the system puts into folder values.
  std::string expand(std::string_view text) {
    auto config = machine_.config();
    if (!config) {
      return std::string(text);
    }
    // Major version 6 and above uses C:\ProgramData; earlier versions use the Documents and
    // Settings folder.
    const std::string allUsers =
        config.value().os.major >= 6 ? "C:\\ProgramData" : "C:\\Documents and Settings\\All Users";
    const std::pair<std::string_view, std::string> variables[] = {
        {"SystemRoot", config.value().windowsDir},
        {"windir", config.value().windowsDir},
        {"SystemDrive", "C:"},
        {"ALLUSERSPROFILE", allUsers},
        {"ProgramData", allUsers},
    };
    std::string out;
    while (!text.empty()) {
      const auto start = text.find('%');
      const auto end = start == std::string_view::npos ? start : text.find('%', start + 1);
      if (end == std::string_view::npos) {
        out += text;
        break;
      }
      out += text.substr(0, start);
      const std::string_view name = text.substr(start + 1, end - start - 1);
      const auto known = std::find_if(std::begin(variables), std::end(variables),
                                      [&](const auto& v) { return iequals(v.first, name); });
      out += known != std::end(variables) ? known->second
                                          : std::string(text.substr(start, end - start + 1));
      text.remove_prefix(end + 1);
    }
    return out;
  }

  // "\\NAME\SHARE\rest": NAME is a machine of the fleet (by name or address), SHARE is ADMIN$
  // (its Windows directory) or a drive share such as C$. The rest stays inside the share.
  Result<std::string> sharePath(std::string_view path) {
    const auto names = splitNames(path);
    // Both NAME and SHARE are required.
    if (names.size() < 2) {
      return sysError(errc::BadNetName);
    }
    auto target = machineNamed(names[0]);
    if (!target) {
      return sysError(errc::BadNetPath);
    }
    auto config = target->config();
    // A machine that is off or asleep is not on the network.
    if (!config || !MachineRuntime(target->root()).isOn()) {
      return sysError(errc::BadNetPath);
    }
    std::string base;
    // ADMIN$ works only when the target enables adminShare. A drive share needs driveShares, a
    // letter followed by $, and an existing drive folder.
    if (iequals(names[1], "ADMIN$") && config.value().adminShare) {
      base = config.value().windowsDir;
    } else if (names[1].size() == 2 && names[1][1] == '$' && config.value().driveShares &&
               std::isalpha(static_cast<unsigned char>(names[1][0]))) {
      std::error_code ec;
      auto drive = target->paths().toHost(names[1].substr(0, 1) + ":\\");
      if (!drive || !fs::is_directory(drive.value(), ec)) {
        return sysError(errc::BadNetName);
      }
      base = names[1].substr(0, 1) + ":";
    } else {
      return sysError(errc::BadNetName);
    }
    std::vector<std::string> rest;
    for (std::size_t i = 2; i < names.size(); ++i) {
      // ".." removes one name but never climbs above the share root, and "." is dropped.
      if (names[i] == "..") {
        if (!rest.empty()) {
          rest.pop_back();
        }
      } else if (names[i] != ".") {
        rest.push_back(names[i]);
      }
    }
    std::string windows = base;
    for (const auto& name : rest) {
      windows += "\\" + name;
    }
    // A bare drive such as "C:" gets a trailing backslash so it maps to the drive's root.
    auto host = target->paths().toHost(windows.size() == 2 ? windows + "\\" : windows);
    if (!host) {
      return host.error();
    }
    return host.value().string();
  }

  std::optional<Machine> machineNamed(const std::string& name) {
    auto own = machine_.config();
    // This machine matches by case-insensitive name or exact address before the fleet is asked. In
    // the fleet, name lookup comes before address lookup.
    if (own && (iequals(own.value().name, name) || own.value().ip == name)) {
      return machine_;
    }
    if (!fleet_) {
      return std::nullopt;
    }
    if (auto found = fleet_->findByName(name)) {
      return found;
    }
    return fleet_->findByAddress(name);
  }

  fs::path aclFile() const { return machine_.runDir() / "acl.ini"; }

  // Access lists are kept by the Windows form of the path (native paths outside the machine by
  // themselves); the path must exist.
  Result<std::string> aclKey(std::string_view path) {
    auto native = nativePath(path);
    if (!native) {
      return native.error();
    }
    std::error_code ec;
    // A relative native path is made absolute against the current directory. Upper-casing the key
    // lets "c:\a" and "C:\A" share one list.
    const fs::path full = fs::absolute(native.value(), ec).lexically_normal();
    if (!fs::exists(full, ec)) {
      return sysError(errc::FileNotFound);
    }
    return toUpper(machine_.paths().toWindows(full).value_or(full.string()));
  }

  // The list every path has until setAccessList stores one for it.
  static AccessList defaultAccessList() {
    return AccessList{true,
                      {{"Administrators", kGenericAll, kInheritToAll, true},
                       {"SYSTEM", kGenericAll, kInheritToAll, true},
                       {"Users", kGenericRead | kGenericExecute, kInheritToAll, true}}};
  }

  // The account goes last so that it may contain commas. With mask 0x00000001, inheritance 3 and
  // account Users, the entry is "allow,0x00000001,3,Users".
  static std::string formatEntry(const AccessEntry& entry) {
    char numbers[40];
    std::snprintf(numbers, sizeof numbers, "0x%08x,%u,", entry.accessMask, entry.inheritance);
    return std::string(entry.allow ? "allow," : "deny,") + numbers + entry.account;
  }

  // Needs three commas. Any first field other than "allow" means deny, the mask is read as hex, an
  // unreadable inheritance becomes 0, and the account is everything after the third comma.
  static std::optional<AccessEntry> parseEntry(std::string_view text) {
    AccessEntry entry;
    const auto first = text.find(',');
    const auto second = first == std::string_view::npos ? first : text.find(',', first + 1);
    const auto third = second == std::string_view::npos ? second : text.find(',', second + 1);
    if (third == std::string_view::npos) {
      return std::nullopt;
    }
    entry.allow = text.substr(0, first) == "allow";
    entry.accessMask = static_cast<std::uint32_t>(
        std::strtoul(std::string(text.substr(first + 1, second - first - 1)).c_str(), nullptr, 16));
    const auto inheritance = parseInteger(text.substr(second + 1, third - second - 1));
    entry.inheritance = static_cast<std::uint32_t>(inheritance.value_or(0));
    entry.account = std::string(text.substr(third + 1));
    return entry;
  }

  const Machine& machine_;
  // Kept, so that its lookups are remembered between calls.
  const std::optional<Fleet> fleet_;
  Registry& registry_;
  std::string program_;
};

}  // namespace

// The returned object keeps a reference to machine and registry, so both must outlive it.
std::unique_ptr<Files> makeSimFiles(const Machine& machine, Registry& registry,
                                    std::string program) {
  return std::make_unique<SimFiles>(machine, registry, std::move(program));
}

}  // namespace dw::sim
