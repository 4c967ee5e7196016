#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Processes.h"
#include "platform/Sessions.h"
#include "shared/LogCallback.h"

namespace dw {

// Starts one program on the interactive desktop, as the token's user or as the agent.
class TRunAs {
 public:
  TRunAs(ProcessLauncher& launcher, InteractiveSession& session, int windowsFamily);

  // The user to run as; null runs as the agent. The token must outlive Run.
  void SetToken(const AccessToken* token) { token_ = token; }
  // Receives progress texts, each beginning "RunAs: ".
  void SetOnDebug(LogCallback callback) { onDebug_ = std::move(callback); }

  // Starts the program with its parameters (never parsed by a shell); when wait is set, returns
  // once the program has ended. True when the program was started.
  [[nodiscard]] bool Run(const std::string& program, const std::string& parameters, bool showWindow,
                         bool wait);
  [[nodiscard]] const std::string& LastErrorText() const { return lastErrorText_; }

 private:
  void debug(std::string_view text) const;

  ProcessLauncher& launcher_;
  InteractiveSession& session_;
  const int family_;
  const AccessToken* token_ = nullptr;
  LogCallback onDebug_;
  std::string lastErrorText_;
};

// The text of a program that could not be started, as every start of a program reports it.
[[nodiscard]] std::string ProgramStartErrorText(const SysError& error,
                                                const std::string& commandLine);

}  // namespace dw
