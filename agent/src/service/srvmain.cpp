/*
 * Builds the agent's file paths and log identity, and runs the service module on one asio loop
 * that run drives. start adds the firewall exception, then goes through start-up: settings,
 * logging, site key, data folder, listening socket, session, day, scheme, jobs, logon sensor and
 * two repeating timers. Stop requests and session changes are posted to the loop, so they run one
 * at a time alongside client commands and timer ticks; power events are handled straight away on
 * the calling thread. Settings are read once into settings_, and SetLogging writes its part back.
 */
#include "srvmain.h"

#include <cstdlib>

#include "HostHelpers.h"
#include "ServiceHelpers.h"

namespace dw {
namespace {

constexpr auto kAutoOverrideInterval = std::chrono::milliseconds(10000);
constexpr auto kDailyInterval = std::chrono::milliseconds(60000);

// Where the machine's servers listen; loopback when the machine names no usable address.
asio::ip::address listenAddress(Network& network) {
  std::error_code ec;
  const auto address = asio::ip::make_address(network.listenAddress(), ec);
  return ec ? asio::ip::address(asio::ip::address_v4::loopback()) : address;
}

}  // namespace

DebugLog::Identity AgentLogIdentity(Host& host, const AgentPaths& paths) {
  return {SystemFileName(paths.program), GetFileVersionText(host.files(), paths.program),
          std::string(WindowsFamilyName(GetWindowsFamily(host.system())))};
}

AgentPaths AgentPaths::forProgram(Files& files, const std::string& program,
                                  const std::string& dataFolder) {
  // Each sibling file is the program path with the given extension, mapped to a host file for
  // opening.
  auto beside = [&](const char* extension) {
    return HostFile(files, SystemPathWithExtension(program, extension));
  };
  return {
      program,        dataFolder,
      beside(".INI"), beside(".sch"),
      beside(".pjb"), dataFolder.empty() ? std::filesystem::path() : HostFile(files, dataFolder)};
}

// Members initialise in declaration order, so version_ reads paths_ only after paths_ has taken
// the moved value, and commands_ and auth_ exist before server_ is given them.
TdwAgentServ::TdwAgentServ(Host& host, AgentPaths paths, asio::io_context& loop, DebugLog& log,
                           ServiceDay& day, ServiceWork& work, SchemeCommands& schemes,
                           PowerCommands& power, JobCommands& jobs)
    : host_(host),
      paths_(std::move(paths)),
      io_(loop),
      log_(log),
      day_(day),
      work_(work),
      version_(GetFileVersionText(host.files(), paths_.program)),
      commands_(*this, schemes, power, jobs, log_),
      auth_(log_, [this](const SiteKey& key) { return SaveSiteKey(paths_.settings, ToHex(key)); }),
      server_(io_, commands_, commands_, &auth_),
      autoOverrideTimer_(io_),
      dailyTimer_(io_) {}

TdwAgentServ::~TdwAgentServ() = default;

void TdwAgentServ::start() {
  NtServiceStart();
  NtServiceExecute();
}

void TdwAgentServ::run() {
  io_.run();
}

void TdwAgentServ::stopRequested() {
  // Posted so that the stop runs on the loop between other handlers; io_.stop there then makes run
  // return.
  asio::post(io_, [this] { NtServiceStop(); });
}

// Handled at once on the delivering thread: the system sleeps only once the broadcast has been
// answered, and the message loop may itself be waiting for that sleep to end.
void TdwAgentServ::powerEvent(std::uint32_t eventCode) {
  work_.powerEvent(eventCode);
}

void TdwAgentServ::sessionChange(std::uint32_t eventCode) {
  asio::post(io_, [this, eventCode] { work_.sessionChange(eventCode); });
}

void TdwAgentServ::NtServiceStart() {
  AddFirewallException(host_.firewall(), host_.registry(), GetWindowsFamily(host_.system()),
                       paths_.program, kAgentDisplayName);
}

void TdwAgentServ::NtServiceExecute() {
  settings_ = LoadAgentSettings(paths_.settings);
  // Logging follows the loaded settings before the first line is written, and nothing is saved
  // back.
  SetLogging(settings_.debug, false, settings_.debugFileSize);
  WriteToLog("Service Starting", true);
  auth_.setKeyText(settings_.siteKey);
  // With a site key set, the settings file that holds it is closed to users; a failure is only
  // logged and start-up goes on.
  if (auth_.keyed()) {
    WriteToLog("Site key set: changes and activity need an authenticated console");
    if (!RestrictToAdministrators(host_.files(), host_.identity(), GetWindowsFamily(host_.system()),
                                  paths_.settings.string())) {
      WriteToLog("Could not close the settings file to users");
    }
  }
  createDataFolder();
  listen();
  work_.restoreSession();
  day_.update(host_.clock().localTime());
  work_.applyCorrectScheme();
  work_.loadJobs();
  work_.startLogonSensor();
  // Both timers re-arm after each tick: the auto-override check every 10 s and the daily check
  // every 60 s.
  startTimer(autoOverrideTimer_, kAutoOverrideInterval, &TdwAgentServ::AutoOverrideTimerTimer);
  startTimer(dailyTimer_, kDailyInterval, &TdwAgentServ::DailyTimerTimer);
  WriteToLog("Service entering run mode");
}

void TdwAgentServ::NtServiceStop() {
  WriteToLog("Service Stopping");
  // Cancelling the timers makes their pending waits finish with an error code, so they do not
  // re-arm before the loop stops.
  server_.stop();
  autoOverrideTimer_.cancel();
  dailyTimer_.cancel();
  io_.stop();
}

void TdwAgentServ::createDataFolder() {
  std::error_code ec;
  // An is_directory error counts as a missing folder and leads to a create attempt.
  if (paths_.dataFolder.empty() || std::filesystem::is_directory(paths_.hostDataFolder, ec)) {
    return;
  }
  WriteToLog("dwAgent output directory does not exist.  Creating");
  if (std::filesystem::create_directories(paths_.hostDataFolder, ec)) {
    WriteToLog("Created dwAgent output directory - Modifying Permissions");
    grantAccess(paths_.hostDataFolder);
  } else {
    WriteToLog("Error creating dwAgent output directory: " + paths_.dataFolder);
  }
}

void TdwAgentServ::listen() {
  WriteToLog("Setting the TCP Port");
  const auto port = settings_.commsPort;
  std::string error;
  // The range check comes before the narrowing cast, so port 70000 is logged as a bind error
  // instead of wrapping to 4464. A failed bind leaves the service running without a listener.
  if (port < 0 || port > 65535 ||
      !server_.listen(listenAddress(host_.network()), static_cast<std::uint16_t>(port), error)) {
    WriteToLog("Error Binding to Port " + std::to_string(port));
    return;
  }
  WriteToLog("dwAgent Service Started - Listening on Port " + std::to_string(port));
}

void TdwAgentServ::startTimer(asio::steady_timer& timer, std::chrono::milliseconds interval,
                              void (TdwAgentServ::*event)()) {
  timer.expires_after(interval);
  // The timer is captured by reference and is a member of this object. A cancel delivers an error
  // code that ends the chain. Each new wait starts after the event returns, so ticks are the
  // interval plus the event's run time apart.
  timer.async_wait([this, &timer, interval, event](std::error_code ec) {
    if (ec) {
      return;
    }
    (this->*event)();
    startTimer(timer, interval, event);
  });
}

// The job check, then the day check.
void TdwAgentServ::DailyTimerTimer() {
  work_.dailyTimer();
  if (day_.update(host_.clock().localTime())) {
    work_.newDay();
  }
}

bool TdwAgentServ::grantAccess(const std::filesystem::path& path) {
  return GrantAgentAccess(host_.files(), host_.identity(), GetWindowsFamily(host_.system()),
                          path.string());
}

bool TdwAgentServ::SetLogging(bool enabled, bool saveSettings, std::int32_t sizeLimit) {
  bool result = true;
  auto file = paths_.logFile();
  auto hostFile = paths_.hostLogFile();
  const auto folder = hostFile.parent_path();
  std::error_code ec;
  // The log folder is made only when a data folder is configured. Otherwise logging is forced off,
  // with no file and the default size, and the call returns false even though the log is still
  // reconfigured.
  if (enabled && !std::filesystem::is_directory(folder, ec)) {
    if (!paths_.dataFolder.empty() && std::filesystem::create_directories(folder, ec)) {
      grantAccess(folder);
    } else {
      enabled = false;
      file.clear();
      hostFile.clear();
      sizeLimit = kDefaultDebugFileSize;
      result = false;
    }
  }
  log_.configure(enabled, hostFile, sizeLimit);
  // The saved values include any forced-off state, so a logOn that fails stores debug off.
  if (saveSettings) {
    settings_.debug = enabled;
    settings_.debugFile = file;
    settings_.debugFileSize = sizeLimit;
    if (!SaveLoggingSettings(paths_.settings, settings_)) {
      result = false;
    }
  }
  return result;
}

void TdwAgentServ::beep() {
  host_.beeper().beep(750, 250);
}

std::optional<std::string> TdwAgentServ::logOn() {
  // Logging is switched on with the current size cap kept; the reply is the log path in the PC's
  // form.
  if (!SetLogging(true, true, static_cast<std::int32_t>(log_.sizeLimit()))) {
    return std::nullopt;
  }
  return paths_.logFile();
}

bool TdwAgentServ::logOff() {
  return SetLogging(false, true, static_cast<std::int32_t>(log_.sizeLimit()));
}

void TdwAgentServ::uninstall() {
  // The service is removed, then stopped, then the process exits at once; _Exit runs no
  // destructors and does not return to the loop.
  RemoveService(host_.serviceControl(), kAgentServiceName);
  StopService(host_.serviceControl(), kAgentServiceName);
  std::_Exit(0);
}

void TdwAgentServ::clientConnected() {
  // While a console is connected the service refuses stop and pause requests.
  host_.serviceFramework().setAcceptStopAndPause(false);
}

void TdwAgentServ::clientDisconnected() {
  host_.serviceFramework().setAcceptStopAndPause(true);
}

}  // namespace dw
