/*
 * Builds the Linux host from fifteen area objects, one from each factory, which the constructor
 * hands to setAreas, so the host is complete once constructed. The clock area defined here reads
 * local wall time and a millisecond tick from the boot clock. description() names the PC through
 * the network area's computerName.
 */
#include "linuxhost/LinuxHost.h"

#include <chrono>
#include <ctime>

namespace dw::linuxhost {

namespace {

class LinuxClock : public Clock {
 public:
  LocalTime localTime() override {
    using namespace std::chrono;
    // The time is read once as milliseconds so that the seconds and the millisecond fraction come
    // from the same instant; 5123 ms gives 5 s and 123 ms.
    const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    const auto seconds = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    localtime_r(&seconds, &tm);
    // std::tm counts years from 1900 and months from 0, hence the offsets; weekday stays 0 for
    // Sunday.
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_wday,
                     tm.tm_hour,        tm.tm_min,     tm.tm_sec,  static_cast<int>(ms % 1000)};
  }

  std::uint32_t tickCount() override {
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    // CLOCK_BOOTTIME keeps counting while the machine sleeps; the cast to 32 bits wraps the
    // millisecond count about every 49.7 days.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now.tv_sec) * 1000 +
                                      static_cast<std::uint64_t>(now.tv_nsec) / 1000000);
  }
};

}  // namespace

std::unique_ptr<Clock> makeClock() {
  return std::make_unique<LinuxClock>();
}

LinuxHost::LinuxHost() {
  setAreas({makeSystemInfo(), makeRegistry(), makePowerProfile(), makePowerControl(),
            makePowerBroadcasts(), makeIdentity(), makeSession(), makeProcessLauncher(),
            makeServiceControl(), makeServiceFramework(), makeFiles(), makeNetwork(),
            makeFirewall(), makeClock(), makeBeeper()});
}

std::string LinuxHost::description() {
  return "this Linux PC (" + network().computerName() + ")";
}

}  // namespace dw::linuxhost
