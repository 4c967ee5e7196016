// One connection's worth of any bytes, fed in chunks of any size, against the agent's session and
// command handlers: every command line, counted block and broken framing is answered without
// harm, and the session never answers after it has found the framing broken.
#include <fuzzer/FuzzedDataProvider.h>

#include "AgentCommands.h"
#include "FuzzCheck.h"
#include "ProtocolSession.h"
#include "shared/DateTime.h"

namespace {

// Roles that answer as a PC with one scheme, one adapter and one event would, and do nothing.
struct QuietHost : dw::HostCommands {
  void beep() override {}
  std::optional<std::string> logOn() override { return "/data/dwAgent.log"; }
  bool logOff() override { return true; }
  std::string version() override { return "5.3.2.0"; }
  void uninstall() override {}
  void clientConnected() override {}
  void clientDisconnected() override {}
};

struct QuietSchemes : dw::SchemeCommands {
  dw::SchemeName activeSchemeInfo() override { return {"Office", "None"}; }
  void configureScheme(const std::vector<std::string>&) override {}
  std::string activateScheme() override { return "OK"; }
  std::vector<dw::SchemeName> schemeNames(bool) override { return {{"Always On", "desk"}}; }
  std::optional<std::vector<std::string>> schemeSettings(std::string_view name) override {
    if (name != "Always On") {
      return std::nullopt;
    }
    return std::vector<std::string>{"Name=Always On"};
  }
};

struct QuietPower : dw::PowerCommands {
  dw::SuspendStateInfo suspendState() override { return {0x80000002, true}; }
  std::optional<std::string> macAddress() override { return "00-11-22-33-44-55"; }
  void powerOff() override {}
  void hibernate() override {}
  std::optional<std::string> events(std::string_view since) override {
    if (!dw::dateTimeFromText(since)) {
      return std::nullopt;
    }
    return std::string("PW\1\0\0\0", 6);
  }
  void clearEvents() override {}
  std::string wake(std::string_view) override { return "OK"; }
};

struct QuietJobs : dw::JobCommands {
  std::string defrag() override { return "BUSY"; }
  void configureJobs(const std::vector<std::string>&) override {}
};

struct NoClock : dw::Clock {
  dw::LocalTime localTime() override { return {2026, 12, 13, 0, 9, 5, 7, 0}; }
  std::uint32_t tickCount() override { return 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QuietHost host;
  QuietSchemes schemes;
  QuietPower power;
  QuietJobs jobs;
  NoClock clock;
  dw::DebugLog log({"dwAgent.exe", "5.3.2.0", "Windows XP"}, clock, nullptr);
  dw::AgentCommands commands(host, schemes, power, jobs, log);
  // Small limits, so that the fuzzer reaches them.
  dw::ProtocolSession session(commands, {.maxLine = 128, .maxBlock = 2048});

  FuzzedDataProvider input(data, size);
  (void)commands.connected("127.0.1.5");
  bool bad = false;
  while (input.remaining_bytes() > 0 && !bad) {
    session.feed(input.ConsumeBytesAsString(input.ConsumeIntegralInRange<std::size_t>(1, 256)));
    for (;;) {
      dw::CommandReply reply;
      const auto next = session.next(reply);
      if (next == dw::ProtocolSession::Next::NeedMore) {
        break;
      }
      if (next == dw::ProtocolSession::Next::Bad) {
        DW_FUZZ_CHECK(!session.error().empty());
        bad = true;
        break;
      }
      for (const auto& step : reply.steps()) {
        if (step.action) {
          step.action();
        }
      }
      if (reply.closes()) {
        commands.disconnected("");
        return 0;
      }
    }
  }
  if (bad) {
    dw::CommandReply reply;
    DW_FUZZ_CHECK(session.next(reply) == dw::ProtocolSession::Next::Bad);
  }
  commands.disconnected(bad ? session.error() : "");
  return 0;
}
