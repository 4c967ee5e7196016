#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CommandRoles.h"
#include "UserSessions.h"
#include "WindowsSchemeAdapter.h"
#include "shared/uPowerSchemes.h"
#include "uIdler.h"

namespace dw {

// The results of ActivateWindowsScheme.
enum class ActivateResult { NotFound = 0, Failed = 1, Activated = 2 };

// The week of schemes the console sends: kept in the weekly scheme file, today's scheme written
// into the Windows power schemes of the logged-on user and of the machine and made active, and
// the scheme commands answered. Today's tasks and the session times are the task engine's, which
// follows these commands and the scheme applications by itself.
class SchemeConfiguration : public SchemeCommands {
 public:
  // today gives the service's current day, 1 (Monday) to 7 (Sunday).
  SchemeConfiguration(std::filesystem::path weekFile, std::function<int()> today,
                      WindowsSchemeAdapter& windows, ImpersonationFactory& impersonations,
                      UserIdle& idle, LogCallback log);

  // The weekly scheme file's lines; false (and no lines) when it is missing or unreadable.
  [[nodiscard]] bool LoadWeek(std::vector<std::string>& lines) const;
  // Replaces the weekly scheme file; a failed write leaves the old one.
  void SaveWeek(const std::vector<std::string>& lines);
  void ApplyCorrectScheme();
  void LogSchemeDetails(const TPowerScheme& scheme);
  void WriteSchemeToProfiles(const std::vector<std::string>& week);
  void ConfigureWindowsScheme(const std::vector<std::string>& week);
  void ForceInstallWindowsScheme(const std::vector<std::string>& week);
  void SwapActiveSchemeForUser(const std::string& name);
  ActivateResult ActivateWindowsScheme(const std::string& name);

  // SchemeCommands
  SchemeName activeSchemeInfo() override;
  void configureScheme(const std::vector<std::string>& weekFile) override;
  std::string activateScheme() override;
  std::vector<SchemeName> schemeNames(bool loggedOnUser) override;
  std::optional<std::vector<std::string>> schemeSettings(std::string_view name) override;

 private:
  void log(const std::string& line) const;
  // Today's scheme of the week, read as the calling identity.
  void readToday(const std::vector<std::string>& week, TPowerScheme& scheme);
  [[nodiscard]] std::vector<SchemeName> listSchemes();

  const std::filesystem::path weekFile_;
  const std::function<int()> today_;
  WindowsSchemeAdapter& windows_;
  ImpersonationFactory& impersonations_;
  UserIdle& idle_;
  LogCallback log_;
  std::string lastActivationError_;
};

}  // namespace dw
