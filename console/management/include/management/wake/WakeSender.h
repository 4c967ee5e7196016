#pragma once

#include <QString>
#include <asio.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "management/manager/ConsoleEnvironment.h"
#include "management/time/Timers.h"
#include "platform/Network.h"
#include "shared/DateTime.h"

namespace dw {

// An agent that can send a wake on its own subnet for the console.
struct WakeRelay {
  QString name;
  QString address;
};

// A PC to wake.
struct WakeRequest {
  qint64 computerID = -1;
  QString name;
  QString ipAddress;
  QString macAddress;
  // Set when none of the console's networks is the PC's ("192.0.2.0/24"): the packets go out
  // through the relays, in order, instead of from the console.
  QString relaySubnet;
  std::vector<WakeRelay> relays;
};

// The /24 network of a dotted address, as "192.0.2.0/24"; empty for anything else.
[[nodiscard]] QString SubnetOf(const QString& address);

// What the console knows of a PC that might relay a wake.
struct RelayCandidate {
  WakeRelay relay;
  bool agentInstalled = false;
  DateTime answered = 0;   // when its agent last answered a check; 0 for never
  DateTime lastCheck = 0;  // when this console last checked it; 0 for not yet
};
// The relays for a PC of the subnet: the PCs there whose agent answered at its last check, the
// most recent answer first, three at most.
[[nodiscard]] std::vector<WakeRelay> ChooseRelays(const QString& subnet,
                                                  std::vector<RelayCandidate> candidates);

// Readies a wake: an address that a failed lookup left as "Error" counts as unknown, and a missing
// MAC is looked up through the network. Gives the MAC found that way, if one was.
[[nodiscard]] std::optional<QString> CompleteWakeRequest(Network& network, WakeRequest& wake);

// How one wake ended.
struct WakeReport {
  WakeRequest pc;
  enum Outcome { Woken, NotWoken, Unverified, SendFailed } outcome = NotWoken;
  double seconds = 0;  // from the first packets until the agent answered
  int tries = 0;       // times the packets were sent
  QString error;       // why the packets could not be sent
  QString relay;       // the agent that sent them, when the PC is on another subnet
};

// Sends the magic packets and closes the loop: waits for each PC's agent to answer on its port,
// sends again with growing gaps while it does not, and reports the outcome. A wave of PCs is
// staggered so that a floor of PCs does not draw its inrush current at once. Runs on a thread of
// its own, so that nobody who hands it PCs waits for them.
class WakeSender {
 public:
  struct Settings {
    std::chrono::milliseconds answerTimeout{std::chrono::seconds(120)};
    int tries = 3;
    double perSecond = 10;
    std::chrono::milliseconds probeInterval{1000};
  };
  // Called on the sender's thread, once per PC.
  using Report = std::function<void(const WakeReport&)>;
  // Has the agent at the address send the packets for the MAC on its subnet; false when it did
  // not. Called on the sender's thread.
  using RelaySend = std::function<bool(const AgentLink& agent, const QString& address,
                                       const QString& macAddress)>;
  static constexpr std::size_t kMaxRelays = 3;

  // The sender's waits and its PCs' answer times are measured on the timers' clock.
  WakeSender(Network& network, Settings settings, Report report, Timers& timers = SystemTimers());
  ~WakeSender();
  WakeSender(const WakeSender&) = delete;
  WakeSender& operator=(const WakeSender&) = delete;

  // Set before the first Wake.
  void SetRelay(RelaySend relay) { relay_ = std::move(relay); }
  // Returns at once; the packets go out at the wave's pace, and a PC counts as woken once its
  // agent takes a connection on the link's port; relays are asked over the same link.
  void Wake(std::vector<WakeRequest> pcs, AgentLink agent);
  // PCs handed over and not yet reported.
  [[nodiscard]] int Pending() const { return pending_; }

 private:
  struct Attempt;
  void start(const std::shared_ptr<Attempt>& wake);
  void send(const std::shared_ptr<Attempt>& wake);
  [[nodiscard]] bool sendThroughRelay(const std::shared_ptr<Attempt>& wake);
  void probe(const std::shared_ptr<Attempt>& wake);
  void finish(const std::shared_ptr<Attempt>& wake, WakeReport::Outcome outcome);

  Network& network_;
  Timers& timers_;
  const Settings settings_;
  const Report report_;
  RelaySend relay_;
  std::atomic<int> pending_{0};
  SteadyTime nextSlot_;
  asio::io_context io_;
  asio::executor_work_guard<asio::io_context::executor_type> work_;
  std::thread thread_;
};

// When the packets are sent again: the time limit split into tries with doubling gaps (1, 2, 4
// ...), as offsets from the first send; the last entry is the end of the wait.
[[nodiscard]] std::vector<std::chrono::milliseconds> WakeSchedule(
    std::chrono::milliseconds answerTimeout, int tries);

}  // namespace dw
