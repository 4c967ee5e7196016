#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "PowerRoles.h"
#include "PowerTaskEngine.h"
#include "TestSupport.h"
#include "shared/DateTime.h"
#include "shared/IniFile.h"
#include "shared/PowerActions.h"

namespace dw::testing {

// A date-time from its calendar fields; the test fails loudly on a bad one.
inline DateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  return encodeDateTime({year, month, day, hour, minute, second, 0}).value();
}

inline constexpr DateTime kSecond = 1.0 / 86400;

// The log lines a component wrote; workers may write while the test thread reads.
class LogLines {
 public:
  LogCallback writer() {
    return [this](const std::string& line) {
      const std::lock_guard lock(mutex_);
      lines_.emplace_back(line);
    };
  }
  [[nodiscard]] bool contains(std::string_view text) const {
    const std::lock_guard lock(mutex_);
    for (const auto& line : lines_) {
      if (line.find(text) != std::string::npos) {
        return true;
      }
    }
    return false;
  }
  [[nodiscard]] long count(std::string_view line) const {
    const std::lock_guard lock(mutex_);
    return std::ranges::count(lines_, line);
  }
  void clear() {
    const std::lock_guard lock(mutex_);
    lines_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

// Records the power requests; each can be told to fail. The action log at the moment of the
// request is kept, to see that the record came first.
class FakeMachinePower : public MachinePower {
 public:
  explicit FakeMachinePower(std::filesystem::path actionLog) : actionLog_(std::move(actionLog)) {}

  void EnableShutdownPrivilege() override { requests.emplace_back("privilege"); }
  std::optional<std::string> PowerOff() override { return request("poweroff"); }
  std::optional<std::string> Shutdown() override { return request("shutdown"); }
  std::optional<std::string> SetSuspendState(bool hibernate) override {
    return request(hibernate ? "hibernate" : "suspend");
  }

  std::vector<std::string> requests;
  std::vector<std::size_t> recordsAtRequest;
  std::optional<std::string> error;
  // What the system does while the request waits (announce the sleep, say).
  std::function<void()> duringRequest;

 private:
  std::optional<std::string> request(const char* what) {
    requests.emplace_back(what);
    TActionLogReader reader;
    (void)reader.LoadFromFile(actionLog_);
    recordsAtRequest.push_back(reader.Count());
    if (duringRequest) {
      duringRequest();
    }
    return error;
  }

  std::filesystem::path actionLog_;
};

inline std::vector<TDWAction> ReadActions(const std::filesystem::path& file) {
  TActionLogReader reader;
  (void)reader.LoadFromFile(file);
  return reader.Items();
}

class FakeIdle : public UserIdle {
 public:
  std::uint32_t GetUserIdleSeconds() override { return seconds; }
  void ResetIdleTimers() override { ++resets; }

  std::uint32_t seconds = 0;
  int resets = 0;
};

// The task engine's collaborators in a folder of the test's own, on a manual clock.
class EngineFixture : public ::testing::Test {
 protected:
  [[nodiscard]] std::unique_ptr<PowerTaskEngine> makeEngine(bool idleTimeSupported = true) {
    return std::make_unique<PowerTaskEngine>(PowerTaskEngine::Collaborators{
        .weekFile = weekFile(),
        .now = [this] { return now; },
        .today = [this] { return dayOfWeek(now); },
        .log = log.writer(),
        .idle = idle,
        .power = power,
        .actions = actions,
        .session = session,
        .idleTimeSupported = idleTimeSupported,
    });
  }
  [[nodiscard]] std::filesystem::path weekFile() const { return folder / "dwAgent.sch"; }
  [[nodiscard]] std::filesystem::path actionFile() const { return folder / kActionLogFileName; }

  TempDir folder{"engine"};
  DateTime now = At(2026, 12, 14, 8, 0);  // a Monday
  LogLines log;
  FakeIdle idle;
  FakeMachinePower power{actionFile()};
  TActionLogFileWriter actions{actionFile(), [this] { return now; }};
  SessionFile session{folder / "Session.ini"};
};

}  // namespace dw::testing
