#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Network.h"
#include "platform/Power.h"
#include "platform/Sessions.h"
#include "platform/System.h"
#include "sim/Ini.h"

namespace dw::sim {

struct SimUser {
  std::string name;
  std::string sid;
  bool canWritePowerSchemes = true;
  std::string profilePath;  // roaming profile path (may be empty)
};

// The logged-on session: its user (empty when nobody is logged on) and its last input.
struct SimSession {
  std::string user;
  std::uint32_t shellPid = 0;
  std::string shellImage;        // Windows path of the session's shell program
  std::int64_t lastInputMs = 0;  // UTC milliseconds since 1970
};

// What machine.ini holds: a simulated PC's identity, hardware and the state that programs and the
// dwsim tool share.
struct MachineConfig {
  std::string name;
  std::string domain = "WORKGROUP";
  std::string ip;  // in 127.0.0.0/8, never 127.0.0.1
  MacAddress mac{};
  std::string windowsDir = "C:\\WINDOWS";
  OsVersion os;
  bool firewall = true;  // the firewall automation object is there
  // The administrative shares: ADMIN$ (the Windows directory) and the drive shares (C$ ...).
  bool adminShare = true;
  bool driveShares = true;
  // The error the server-information query answers with (0: it answers).
  std::uint32_t serverInfoError = 0;
  // The network's directory server: its URL ("ldap://127.0.0.1:389") and the account the console
  // binds as; no directory when the URL is empty.
  std::string directoryUrl;
  std::string directoryBindName;
  PowerCapabilities power;
  bool onBattery = false;  // runs on its battery rather than on mains
  std::vector<SimUser> users;
  SimSession session;
  // Sessions beside the console's: users connected remotely or disconnected with programs left.
  std::vector<OtherSession> otherSessions;
  std::int64_t clockOffsetMs = 0;  // machine local time = host local time + offset
  std::int64_t bootedMs = 0;       // UTC milliseconds since 1970 of the last power-on
  std::int64_t resumedMs = 0;      // UTC milliseconds since 1970 of the last wake from sleep

  static MachineConfig fromIni(const IniFile& ini);
  IniFile toIni() const;

  const SimUser* findUser(std::string_view name) const;
  const SimUser* findUserBySid(std::string_view sid) const;
};

// Now in the unit of machine.ini's times: UTC milliseconds since 1970.
std::int64_t utcNowMs();

// "00-16-3e-01-02-03"; reading accepts any single separator and either letter case.
std::string macText(const MacAddress& mac);
std::optional<MacAddress> parseMac(std::string_view text);

// Well-known identities of every machine.
inline constexpr std::string_view kSystemSid = "S-1-5-18";
inline constexpr std::string_view kEveryoneSid = "S-1-1-0";
inline constexpr std::string_view kDefaultUserKey = ".DEFAULT";

// The machine SID prefix "S-1-5-21-a-b-c" made from the machine name; user SIDs add a RID.
std::string machineSidPrefix(std::string_view machineName);

}  // namespace dw::sim
