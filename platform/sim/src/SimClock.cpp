/*
 * Backs the Clock, Beeper and SystemInfo interfaces for a simulated machine, using its config and
 * run folder. The factories return each one behind a unique_ptr. Every call reads the config
 * again, so a changed clock offset, boot time or OS version takes effect at once. Each object
 * holds a reference to the Machine, which must outlive it.
 */
#include <chrono>
#include <ctime>
#include <fstream>

#include "sim/FileStore.h"
#include "sim/SimHost.h"

namespace dw::sim {

namespace {

// The machine's clock runs at the host's pace, shifted by its offset; its ticks count from the
// machine's last power-on.
class SimClock : public Clock {
 public:
  explicit SimClock(const Machine& machine) : machine_(machine) {}

  LocalTime localTime() override {
    const auto config = machine_.config();
    // When the config cannot be read, the host time is used with no offset; an offset of -3600000
    // would read one hour earlier.
    const std::int64_t ms = utcNowMs() + (config ? config.value().clockOffsetMs : 0);
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    // Fields are broken down in the host's local time zone, and the milliseconds come from the
    // shifted value.
    localtime_r(&seconds, &tm);
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_wday,
                     tm.tm_hour,        tm.tm_min,     tm.tm_sec,  static_cast<int>(ms % 1000)};
  }

  std::uint32_t tickCount() override {
    const auto config = machine_.config();
    const std::int64_t booted = config ? config.value().bootedMs : 0;
    // Milliseconds since bootedMs, truncated to 32 bits, so the count wraps after about 49.7 days.
    // Without a config it counts from 0, giving the truncated host epoch time.
    return static_cast<std::uint32_t>(utcNowMs() - booted);
  }

 private:
  const Machine& machine_;
};

// The machine has no speaker: each beep is appended to run/beep.log so that tests can hear it.
class SimBeeper : public Beeper {
 public:
  explicit SimBeeper(const Machine& machine) : machine_(machine) {}

  void beep(std::uint32_t frequencyHz, std::uint32_t durationMs) override {
    // The exclusive lock keeps beeps from several processes from interleaving within a line, and
    // each line reads "frequency duration".
    FileLock lock(machine_.runDir() / "beep.log.lock", FileLock::Mode::Exclusive);
    std::ofstream log(machine_.runDir() / "beep.log", std::ios::app);
    log << frequencyHz << ' ' << durationMs << '\n';
  }

 private:
  const Machine& machine_;
};

class SimSystemInfo : public SystemInfo {
 public:
  explicit SimSystemInfo(const Machine& machine) : machine_(machine) {}

  // A failure to read the config is passed through as the error.
  Result<OsVersion> osVersion() override {
    auto config = machine_.config();
    if (!config) {
      return config.error();
    }
    return config.value().os;
  }

 private:
  const Machine& machine_;
};

}  // namespace

std::unique_ptr<Clock> makeSimClock(const Machine& machine) {
  return std::make_unique<SimClock>(machine);
}

std::unique_ptr<Beeper> makeSimBeeper(const Machine& machine) {
  return std::make_unique<SimBeeper>(machine);
}

std::unique_ptr<SystemInfo> makeSimSystemInfo(const Machine& machine) {
  return std::make_unique<SimSystemInfo>(machine);
}

}  // namespace dw::sim
