/*
 * Reads and writes a simulated machine's description as an INI file. fromIni fills a MachineConfig
 * from named sections, falling back to the defaults already in a fresh struct, and toIni writes
 * the same keys back under the same sections. MAC addresses travel as dash-separated hex text
 * through macText and parseMac. One table drives the power capability flags in both directions,
 * and each user lives in a section named "User <name>". The file also derives a per-machine SID
 * prefix from the machine name, looks users up by name or SID, and reads the current UTC time in
 * milliseconds.
 */
#include "sim/MachineConfig.h"

#include <cctype>
#include <chrono>
#include <cstdio>

#include "sim/Text.h"

namespace dw::sim {

namespace {

// A section whose name starts with this, ignoring case, and has at least one more character
// describes one user; the rest of the section name is the user's name.
constexpr std::string_view kUserPrefix = "User ";

// Pairs an INI key in the Power section with the PowerCapabilities field it sets, so fromIni and
// toIni handle every flag through one loop.
struct PowerFlag {
  const char* key;
  bool PowerCapabilities::*member;
};

// toIni writes the keys in this order, and adding a flag needs only a new row here.
constexpr PowerFlag kPowerFlags[] = {
    {"PowerButton", &PowerCapabilities::powerButtonPresent},
    {"SleepButton", &PowerCapabilities::sleepButtonPresent},
    {"S1", &PowerCapabilities::systemS1},
    {"S2", &PowerCapabilities::systemS2},
    {"S3", &PowerCapabilities::systemS3},
    {"S4", &PowerCapabilities::systemS4},
    {"S5", &PowerCapabilities::systemS5},
    {"HiberFile", &PowerCapabilities::hiberFilePresent},
    {"WakeOnLan", &PowerCapabilities::wakeOnLan},
};

// The integer from the INI file is narrowed to 32 bits by a plain cast, with no range check.
std::uint32_t u32(const IniFile& ini, std::string_view section, std::string_view key,
                  std::uint32_t fallback) {
  return static_cast<std::uint32_t>(ini.integer(section, key, fallback));
}

}  // namespace

// Formats the six bytes as lower-case hex pairs joined by dashes, e.g.
// {0x00,0x1A,0x2B,0x3C,0x4D,0x5E} gives "00-1a-2b-3c-4d-5e". The buffer holds 17 characters plus
// the terminating null.
std::string macText(const MacAddress& mac) {
  char text[18];
  std::snprintf(text, sizeof text, "%02x-%02x-%02x-%02x-%02x-%02x", mac[0], mac[1], mac[2], mac[3],
                mac[4], mac[5]);
  return text;
}

// After trimming, the text must be exactly 17 characters: six two-digit hex pairs at offsets 0, 3,
// ..., 15, separated by any non-hex character. So "00:1A:2b-3c.4d 5E" parses as well. Any other
// length or a non-hex digit gives nullopt.
std::optional<MacAddress> parseMac(std::string_view text) {
  const std::string clean = trim(text);
  if (clean.size() != 17) {
    return std::nullopt;
  }
  MacAddress mac{};
  for (std::size_t i = 0; i < 6; ++i) {
    // The separator before pair i sits at offset i*3-1. Rejecting a hex digit there means a
    // 17-character run of hex digits is not read as an address.
    if (i > 0 && std::isxdigit(static_cast<unsigned char>(clean[i * 3 - 1]))) {
      return std::nullopt;
    }
    unsigned value = 0;
    for (std::size_t j = 0; j < 2; ++j) {
      const char c = clean[i * 3 + j];
      if (!std::isxdigit(static_cast<unsigned char>(c))) {
        return std::nullopt;
      }
      // Digits map to 0-9. For letters, OR-ing 0x20 folds upper case to lower, so 'A' and 'a' both
      // give 10. For example, "1F" gives 1*16+15 = 31.
      value = value * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c))
                                                     ? c - '0'
                                                     : (c | 0x20) - 'a' + 10);
    }
    mac[i] = static_cast<std::uint8_t>(value);
  }
  return mac;
}

// Because the upper-cased name is hashed, the same name in any case gives the same prefix.
std::string machineSidPrefix(std::string_view machineName) {
  // A stable FNV-1a hash of the upper-case name gives each machine its own SID space.
  std::uint64_t hash = 1469598103934665603ULL;
  for (const char c : toUpper(machineName)) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  }
  // Each part is a 30-bit slice of the 64-bit hash, taken at bits 0, 21 and 34, so each prints as
  // a decimal below 1073741824. The first two slices overlap in bits 21-29.
  const auto part = [&](int shift) { return std::to_string((hash >> shift) & 0x3FFFFFFF); };
  return "S-1-5-21-" + part(0) + "-" + part(21) + "-" + part(34);
}

// Most fields fall back to the value in a fresh MachineConfig. Keys read without a fallback (name,
// IP, service pack, directory) get whatever IniFile::value returns for a missing key. A missing or
// malformed MAC becomes a value-initialized MacAddress.
MachineConfig MachineConfig::fromIni(const IniFile& ini) {
  MachineConfig c;
  c.name = ini.value("Machine", "Name");
  c.domain = ini.value("Machine", "Domain", c.domain);
  c.ip = ini.value("Machine", "IP");
  c.mac = parseMac(ini.value("Machine", "MAC")).value_or(MacAddress{});
  c.windowsDir = ini.value("Machine", "WindowsDir", c.windowsDir);

  c.os.platformId = u32(ini, "Windows", "Platform", c.os.platformId);
  c.os.major = u32(ini, "Windows", "Major", c.os.major);
  c.os.minor = u32(ini, "Windows", "Minor", c.os.minor);
  c.os.build = u32(ini, "Windows", "Build", c.os.build);
  c.os.productType = u32(ini, "Windows", "ProductType", c.os.productType);
  c.os.servicePack = ini.value("Windows", "ServicePack");
  c.firewall = ini.boolean("Windows", "Firewall", c.firewall);
  c.adminShare = ini.boolean("Network", "AdminShare", c.adminShare);
  c.driveShares = ini.boolean("Network", "DriveShares", c.driveShares);
  c.serverInfoError = u32(ini, "Network", "ServerInfoError", c.serverInfoError);
  c.directoryUrl = ini.value("Directory", "URL");
  c.directoryBindName = ini.value("Directory", "BindName");

  // Member pointers let one loop read every flag in kPowerFlags, each defaulting to its current
  // value.
  for (const auto& flag : kPowerFlags) {
    c.power.*flag.member = ini.boolean("Power", flag.key, c.power.*flag.member);
  }
  // OnBattery is not in the flag table and defaults to false rather than to the struct's value.
  c.onBattery = ini.boolean("Power", "OnBattery", false);

  // Users are appended in the order ini.sections() yields them. The length test skips a bare "User
  // " section with nothing after the prefix.
  for (const auto& section : ini.sections()) {
    if (section.size() > kUserPrefix.size() &&
        iequals(std::string_view(section).substr(0, kUserPrefix.size()), kUserPrefix)) {
      SimUser user;
      user.name = section.substr(kUserPrefix.size());
      user.sid = ini.value(section, "SID");
      // A missing CanWritePowerSchemes key means the user may write power schemes.
      user.canWritePowerSchemes = ini.boolean(section, "CanWritePowerSchemes", true);
      user.profilePath = ini.value(section, "Profile");
      c.users.push_back(std::move(user));
    }
  }

  c.session.user = ini.value("Session", "User");
  c.session.shellPid = u32(ini, "Session", "ShellPid", 0);
  c.session.shellImage = ini.value("Session", "ShellImage");
  c.session.lastInputMs = ini.integer("Session", "LastInput", 0);
  // Each key in "Other Sessions" is a user name. Only the value "disconnected", ignoring case,
  // marks the session disconnected; any other value leaves it connected.
  for (const auto& [user, state] : ini.entries("Other Sessions")) {
    c.otherSessions.push_back({user, iequals(state, "disconnected")});
  }
  c.clockOffsetMs = ini.integer("Clock", "Offset", 0);
  c.bootedMs = ini.integer("Clock", "Booted", 0);
  c.resumedMs = ini.integer("Clock", "Resumed", 0);
  return c;
}

// Writes every field that fromIni reads, under the same section and key names, so fromIni can read
// this output back.
IniFile MachineConfig::toIni() const {
  IniFile ini;
  ini.set("Machine", "Name", name);
  ini.set("Machine", "Domain", domain);
  ini.set("Machine", "IP", ip);
  ini.set("Machine", "MAC", macText(mac));
  ini.set("Machine", "WindowsDir", windowsDir);

  ini.setInteger("Windows", "Platform", os.platformId);
  ini.setInteger("Windows", "Major", os.major);
  ini.setInteger("Windows", "Minor", os.minor);
  ini.setInteger("Windows", "Build", os.build);
  ini.setInteger("Windows", "ProductType", os.productType);
  ini.set("Windows", "ServicePack", os.servicePack);
  ini.setBoolean("Windows", "Firewall", firewall);
  ini.setBoolean("Network", "AdminShare", adminShare);
  ini.setBoolean("Network", "DriveShares", driveShares);
  ini.setInteger("Network", "ServerInfoError", serverInfoError);
  // The Directory section is written only when a URL is set, so a BindName without a URL is not
  // written.
  if (!directoryUrl.empty()) {
    ini.set("Directory", "URL", directoryUrl);
    ini.set("Directory", "BindName", directoryBindName);
  }

  for (const auto& flag : kPowerFlags) {
    ini.setBoolean("Power", flag.key, power.*flag.member);
  }
  ini.setBoolean("Power", "OnBattery", onBattery);

  // Each user becomes a "User <name>" section, the form that fromIni recognizes by its prefix.
  for (const auto& user : users) {
    const std::string section = std::string(kUserPrefix) + user.name;
    ini.set(section, "SID", user.sid);
    ini.setBoolean(section, "CanWritePowerSchemes", user.canWritePowerSchemes);
    ini.set(section, "Profile", user.profilePath);
  }

  ini.set("Session", "User", session.user);
  ini.setInteger("Session", "ShellPid", session.shellPid);
  ini.set("Session", "ShellImage", session.shellImage);
  ini.setInteger("Session", "LastInput", session.lastInputMs);
  for (const auto& other : otherSessions) {
    // Disconnected sessions are written as "disconnected" and all others as "remote". fromIni
    // treats only the first as disconnected.
    ini.set("Other Sessions", other.user, other.disconnected ? "disconnected" : "remote");
  }
  ini.setInteger("Clock", "Offset", clockOffsetMs);
  ini.setInteger("Clock", "Booted", bootedMs);
  ini.setInteger("Clock", "Resumed", resumedMs);
  return ini;
}

// Scans the users in order and compares names ignoring case; the first match wins. The returned
// pointer points into users and stays valid until users changes. Returns nullptr when no user
// matches.
const SimUser* MachineConfig::findUser(std::string_view userName) const {
  for (const auto& user : users) {
    if (iequals(user.name, userName)) {
      return &user;
    }
  }
  return nullptr;
}

// Works like findUser but matches on the SID string, also ignoring case.
const SimUser* MachineConfig::findUserBySid(std::string_view sid) const {
  for (const auto& user : users) {
    if (iequals(user.sid, sid)) {
      return &user;
    }
  }
  return nullptr;
}

// Milliseconds since the epoch of std::chrono::system_clock, the host's wall clock, so the value
// moves if that clock is changed.
std::int64_t utcNowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace dw::sim
