/*
 * Carries out wake requests on an asio thread of its own. Wake posts each batch onto that thread
 * and gives every PC a time slot, spaced by the configured rate. In its slot a PC gets magic
 * packets, sent either through a relay agent on its subnet or straight to its subnet and as a
 * broadcast, and they are sent again on a doubling schedule. Its agent port is probed until a
 * connection succeeds or the last scheduled time passes. Each Attempt is shared by its timer and
 * socket callbacks, and finish reports it exactly once. The helpers here fill in missing MACs,
 * derive /24 subnets and rank relay candidates.
 */
#include "management/wake/WakeSender.h"

#include "management/agentclient/RemoteComms.h"
#include "management/agentclient/RemotePCInfo.h"
#include "management/wake/WakeOnLan.h"

namespace dw {

// Trims both addresses and clears any that IsKnownAddress rejects. Only a request with an IP but
// no MAC is looked up. A found MAC is written into the request and also returned so the caller can
// store it; in every other case the result is nullopt.
std::optional<QString> CompleteWakeRequest(Network& network, WakeRequest& wake) {
  for (QString* address : {&wake.ipAddress, &wake.macAddress}) {
    *address = address->trimmed();
    if (!IsKnownAddress(*address)) {
      address->clear();
    }
  }
  if (!wake.macAddress.isEmpty() || wake.ipAddress.isEmpty()) {
    return std::nullopt;
  }
  auto mac = MacFromIp(network, wake.ipAddress);
  if (mac) {
    wake.macAddress = *mac;
  }
  return mac;
}

QString SubnetOf(const QString& address) {
  const QString trimmed = address.trimmed();
  if (!IsIpv4Literal(trimmed)) {
    return {};
  }
  return trimmed.left(trimmed.lastIndexOf(QLatin1Char('.')) + 1) + QStringLiteral("0/24");
}

std::vector<WakeRelay> ChooseRelays(const QString& subnet, std::vector<RelayCandidate> candidates) {
  // A check that came after the last answer went unanswered.
  std::erase_if(candidates, [&](const RelayCandidate& c) {
    // Drops candidates on another subnet, those without the agent, and those that never answered.
    return SubnetOf(c.relay.address) != subnet || !c.agentInstalled || c.answered <= 0 ||
           c.lastCheck > c.answered;
  });
  // The most recent answer comes first, and ties keep their input order; the list is then cut at
  // kMaxRelays.
  std::ranges::stable_sort(candidates, std::ranges::greater{}, &RelayCandidate::answered);
  std::vector<WakeRelay> relays;
  for (const RelayCandidate& c : candidates) {
    if (relays.size() == WakeSender::kMaxRelays) {
      break;
    }
    relays.push_back(c.relay);
  }
  return relays;
}

std::vector<std::chrono::milliseconds> WakeSchedule(std::chrono::milliseconds answerTimeout,
                                                    int tries) {
  tries = std::max(tries, 1);
  // With tries = 3 and a timeout of 7000 ms, units = 7 and the running sums 1, 3, 7 give 1000,
  // 3000 and 7000 ms. Each gap doubles, and the last entry always equals the timeout.
  const auto units = (1LL << tries) - 1;  // 1 + 2 + 4 ...
  std::vector<std::chrono::milliseconds> schedule;
  long long done = 0;
  for (int i = 0; i < tries; ++i) {
    done += 1LL << i;
    schedule.push_back(answerTimeout * done / units);
  }
  return schedule;
}

struct WakeSender::Attempt {
  Attempt(asio::io_context& io, Timers& timers)
      : timer(timers.makeTimer(io)),
        socket(io),
        connectTimer(timers.makeTimer(io)),
        retryTimer(timers.makeTimer(io)) {}
  WakeReport report;
  AgentLink agent;
  SteadyTime first;
  std::vector<std::chrono::milliseconds> schedule;
  // The PC's slot in its wave, then its next try.
  const std::unique_ptr<Timer> timer;
  asio::ip::tcp::socket socket;
  const std::unique_ptr<Timer> connectTimer;
  const std::unique_ptr<Timer> retryTimer;
  // Set by finish; every later callback checks it, and no report is given twice.
  bool done = false;
};

WakeSender::WakeSender(Network& network, Settings settings, Report report, Timers& timers)
    : network_(network),
      timers_(timers),
      settings_(settings),
      report_(std::move(report)),
      work_(asio::make_work_guard(io_)),
      thread_([this] { io_.run(); }) {}

WakeSender::~WakeSender() {
  // Releasing the guard and stopping the context lets io_.run return, so that join can complete.
  work_.reset();
  io_.stop();
  thread_.join();
}

void WakeSender::Wake(std::vector<WakeRequest> pcs, AgentLink agent) {
  // Counts PCs whose report has not yet been given; finish decrements it.
  pending_ += static_cast<int>(pcs.size());
  asio::post(io_, [this, agent, pcs = std::move(pcs)] {
    // One slot per PC at the wave's pace, after whatever the previous wave still holds.
    const auto gap = std::chrono::duration_cast<SteadyDuration>(
        std::chrono::duration<double>(1.0 / std::max(settings_.perSecond, 0.001)));
    // A wave posted after an idle spell starts now; one posted while earlier slots are still
    // queued lines up behind them.
    nextSlot_ = std::max(nextSlot_, timers_.now());
    for (const auto& pc : pcs) {
      auto wake = std::make_shared<Attempt>(io_, timers_);
      wake->report.pc = pc;
      wake->agent = agent;
      wake->schedule = WakeSchedule(settings_.answerTimeout, settings_.tries);
      wake->timer->waitUntil(nextSlot_, [this, wake](bool expired) {
        if (expired) {
          start(wake);
        }
      });
      nextSlot_ += gap;
    }
  });
}

void WakeSender::start(const std::shared_ptr<Attempt>& wake) {
  wake->first = timers_.now();
  send(wake);
  // send may already have finished the attempt with SendFailed.
  if (wake->done) {
    return;
  }
  // Without an address nobody can tell whether it came up.
  if (!IsIpv4Literal(wake->report.pc.ipAddress)) {
    finish(wake, WakeReport::Unverified);
    return;
  }
  probe(wake);
}

void WakeSender::send(const std::shared_ptr<Attempt>& wake) {
  const WakeRequest& pc = wake->report.pc;
  // Counted before sending, so report.tries includes a try that failed.
  ++wake->report.tries;
  if (!pc.relaySubnet.isEmpty()) {
    if (!sendThroughRelay(wake)) {
      finish(wake, WakeReport::SendFailed);
      return;
    }
  } else {
    auto sent = SendWakeToSubnet(network_, pc.ipAddress, pc.macAddress);
    if (sent) {
      // The broadcast goes out only if the subnet-directed send succeeded; either failure ends the
      // attempt with the error text.
      sent = SendWakeBroadcast(network_, pc.macAddress);
    }
    if (!sent) {
      wake->report.error = QString::fromStdString(errorText(sent.error()));
      finish(wake, WakeReport::SendFailed);
      return;
    }
  }
  // The next try, if one is left before the end of the wait.
  const auto index = static_cast<std::size_t>(wake->report.tries - 1);
  // With the schedule {1000, 3000, 7000}, the first send re-arms at first + 1000 and the second at
  // first + 3000. After the third, index 2 has no successor, and the last entry only bounds the
  // probing.
  if (index + 1 < wake->schedule.size()) {
    wake->timer->waitUntil(wake->first + wake->schedule[index], [this, wake](bool expired) {
      if (expired && !wake->done) {
        send(wake);
      }
    });
  }
}

bool WakeSender::sendThroughRelay(const std::shared_ptr<Attempt>& wake) {
  WakeReport& report = wake->report;
  const WakeRequest& pc = report.pc;
  for (std::size_t i = 0; i < pc.relays.size() && i < kMaxRelays; ++i) {
    // Relays are asked in order and the first that accepts wins; with no relay callback set, every
    // relay counts as failed.
    if (relay_ && relay_(wake->agent, pc.relays[i].address, pc.macAddress)) {
      report.relay = pc.relays[i].name;
      return true;
    }
  }
  report.error = QStringLiteral("No relay on %1 answered").arg(pc.relaySubnet);
  return false;
}

void WakeSender::probe(const std::shared_ptr<Attempt>& wake) {
  if (wake->done) {
    return;
  }
  // The wait ends at the last schedule entry, that is at answerTimeout after the first send.
  if (timers_.now() - wake->first >= wake->schedule.back()) {
    finish(wake, WakeReport::NotWoken);
    return;
  }
  std::error_code ec;
  // start only probes after IsIpv4Literal has accepted the address.
  const auto address = asio::ip::make_address_v4(wake->report.pc.ipAddress.toStdString(), ec);
  // A fresh socket each round, since the previous round closed its own.
  wake->socket = asio::ip::tcp::socket(io_);
  // A sleeping PC takes no connection at all: give up on this attempt after a while.
  wake->connectTimer->waitUntil(timers_.now() + settings_.probeInterval, [wake](bool expired) {
    if (expired) {
      std::error_code ignored;
      wake->socket.close(ignored);
    }
  });
  wake->socket.async_connect(
      asio::ip::tcp::endpoint(address, wake->agent.port), [this, wake](const std::error_code& e) {
        // Success, refusal and a timeout-forced close all arrive here; the socket is closed
        // whatever the result.
        wake->connectTimer->cancel();
        std::error_code ignored;
        wake->socket.close(ignored);
        if (!e) {
          // Measured from the first packet to the accepted connection.
          wake->report.seconds = std::chrono::duration<double>(timers_.now() - wake->first).count();
          finish(wake, WakeReport::Woken);
          return;
        }
        // Refused at once (the PC is still off): wait before the next attempt.
        wake->retryTimer->waitUntil(timers_.now() + settings_.probeInterval / 2,
                                    [this, wake](bool) { probe(wake); });
      });
}

void WakeSender::finish(const std::shared_ptr<Attempt>& wake, WakeReport::Outcome outcome) {
  if (wake->done) {
    return;
  }
  // Marked done before reporting, so that callbacks still queued return without acting.
  wake->done = true;
  wake->timer->cancel();
  wake->report.outcome = outcome;
  // Runs on the sender's io thread.
  report_(wake->report);
  --pending_;
}

}  // namespace dw
