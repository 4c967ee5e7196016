#pragma once

#include <asio.hpp>
#include <chrono>
#include <cstdint>
#include <string>

#include "AgentAuth.h"
#include "AgentCommands.h"
#include "AgentSettings.h"
#include "CommandServer.h"
#include "DebugLog.h"
#include "ServiceDay.h"
#include "ServiceWork.h"
#include "SystemPaths.h"
#include "platform/Host.h"

namespace dw {

inline constexpr std::string_view kAgentDisplayName = "Tollerwick Dozewell Agent";

// Files of the agent: beside its program, and in its data folder. The program and the data
// folder are in the PC's own form, as the agent registers, stores and replies them; the others
// are the host files that the platform maps them to, for opening.
struct AgentPaths {
  std::string program;
  std::string dataFolder;          // empty when the PC has none
  std::filesystem::path settings;  // beside the program, ".INI"
  std::filesystem::path weekFile;  // ".sch"
  std::filesystem::path jobsFile;  // ".pjb"
  std::filesystem::path hostDataFolder;

  [[nodiscard]] static AgentPaths forProgram(Files& files, const std::string& program,
                                             const std::string& dataFolder);
  // The debug log, in the PC's form and as the host file.
  [[nodiscard]] std::string logFile() const { return SystemPathJoin(dataFolder, kLogFileName); }
  [[nodiscard]] std::filesystem::path hostLogFile() const { return hostDataFolder / kLogFileName; }

  static constexpr std::string_view kLogFileName = "dwAgent.log";
};

// The debug log's identity for this program on this machine.
[[nodiscard]] DebugLog::Identity AgentLogIdentity(Host& host, const AgentPaths& paths);

// The service module: owns the command server and the timers, decides the current day, runs the
// start-up steps in their order and then the message loop until the service is stopped. The loop
// and the debug log are made before the service module and everything that uses them, so that
// they outlive every timer and line. Connections, timers and service requests all run on that
// loop, one at a time; power broadcasts are answered on the thread that delivers them.
class TdwAgentServ : public ServiceHandler, public HostCommands {
 public:
  TdwAgentServ(Host& host, AgentPaths paths, asio::io_context& loop, DebugLog& log, ServiceDay& day,
               ServiceWork& work, SchemeCommands& schemes, PowerCommands& power, JobCommands& jobs);
  ~TdwAgentServ() override;

  // ServiceHandler: start is NtServiceStart and NtServiceExecute, so that whoever started the
  // service finds it listening; run is the request loop; stopRequested is NtServiceStop.
  void start() override;
  void run() override;
  void stopRequested() override;
  void pauseRequested() override {}
  void continueRequested() override {}
  void powerEvent(std::uint32_t eventCode) override;
  void sessionChange(std::uint32_t eventCode) override;

  // HostCommands
  void beep() override;
  std::optional<std::string> logOn() override;
  bool logOff() override;
  std::string version() override { return version_; }
  void uninstall() override;
  void clientConnected() override;
  void clientDisconnected() override;

  // Logging on or off with the size cap, optionally saved to the settings file; false when the
  // log's folder cannot be made (logging then stays off) or the settings cannot be saved.
  bool SetLogging(bool enabled, bool saveSettings, std::int32_t sizeLimit);
  void WriteToLog(std::string_view message, bool forceHeader = false) {
    log_.WriteToLog(message, forceHeader);
  }
  // The message loop, for the areas that run their timers on it.
  [[nodiscard]] asio::io_context& MessageLoop() { return io_; }
  // The port the server listens on; 0 before start-up or when binding failed.
  [[nodiscard]] std::uint16_t listeningPort() const { return server_.port(); }

 private:
  void NtServiceStart();
  void NtServiceExecute();
  void NtServiceStop();
  void createDataFolder();
  void listen();
  void startTimer(asio::steady_timer& timer, std::chrono::milliseconds interval,
                  void (TdwAgentServ::*event)());
  void AutoOverrideTimerTimer() { work_.autoOverrideTimer(); }
  void DailyTimerTimer();
  bool grantAccess(const std::filesystem::path& path);

  Host& host_;
  const AgentPaths paths_;
  asio::io_context& io_;
  DebugLog& log_;
  ServiceDay& day_;
  ServiceWork& work_;
  const std::string version_;
  AgentSettings settings_;
  AgentCommands commands_;
  AgentAuth auth_;
  CommandServer server_;
  asio::steady_timer autoOverrideTimer_;
  asio::steady_timer dailyTimer_;
};

}  // namespace dw
