/*
 * Wires the wake scheduler, the wake sender and the MAC lookup to the console's computer records.
 * Start creates the three workers, and each of their callbacks goes through owner_.Post, so
 * records are only touched on the console's thread. A manual WakeNow goes through the MAC lookup
 * to wakeLookedUp, while scheduled wakes come from the scheduler's handoff; both paths end in
 * sendWakes. That function attaches relays for PCs on subnets the console is not on and hands the
 * batch to the sender. Each outcome then becomes status text, a notice and a "Last Wake" entry in
 * Wakes.ini.
 */
#include "management/wake/WakeService.h"

#include <QCoreApplication>
#include <map>

#include "management/agentclient/RemoteComms.h"
#include "management/computers/ComputerModel.h"
#include "management/owner/OwnerQueue.h"
#include "management/wake/WakeOnLan.h"
#include "shared/IniFile.h"
#include "store/ConsoleSettings.h"
#include "store/SqlSupport.h"

namespace dw {

WakeService::WakeService(const ConsoleEnvironment& environment, const TRODavoSettings& settings,
                         TFirebirdComputerList& computers, OwnerQueue& owner,
                         std::function<DateTime()> now)
    : environment_(environment),
      settings_(settings),
      computers_(computers),
      owner_(owner),
      now_(std::move(now)) {}

WakeService::~WakeService() {
  Stop();
  // The scheduler thread is stopped and joined before the sender is destroyed.
  wakeThread_.reset();
  wakeSender_.reset();
}

void WakeService::Stop() {
  // Makes lookup results that arrive later be dropped.
  stopped_ = true;
  if (wakeThread_) {
    wakeThread_->Stop();
  }
  macLookup_.reset();
}

void WakeService::Start(const StoreConnection& source) {
  WakeSender::Settings wake;
  // At least 1 s to answer and at least one wake per second; the other sender settings keep their
  // defaults.
  wake.answerTimeout = std::chrono::seconds(std::max(settings_.wakeAnswerTimeout, 1));
  wake.perSecond = std::max(settings_.wakesPerSecond, 1);
  // Outcomes and found addresses reach the records on the console's thread.
  wakeSender_ = std::make_unique<WakeSender>(
      environment_.host->network(), wake,
      [this](const WakeReport& report) { owner_.Post([this, report] { wakeReported(report); }); });
  wakeSender_->SetRelay(
      [this](const AgentLink& agent, const QString& address, const QString& macAddress) {
        return relayWake(agent, address, macAddress);
      });
  wakeThread_ = std::make_unique<TWakeThread>(
      source, environment_.host->network(), now_,
      // The relays come from the records, which live on the console's thread.
      [this](std::vector<WakeRequest> wakes) {
        owner_.Post([this, wakes = std::move(wakes)]() mutable { sendWakes(std::move(wakes)); });
      },
      [this](qint64 id, const QString& mac) {
        owner_.Post([this, id, mac] { macFound(id, mac); });
      });
  macLookup_ = std::make_unique<MacLookup>(
      environment_.host->network(), [this](std::vector<WakeRequest> wakes) {
        owner_.Post([this, wakes = std::move(wakes)]() mutable { wakeLookedUp(std::move(wakes)); });
      });
  // A PC skipped for a closed day gets "Closed: " with the day's note, or with "closed day" when
  // the note is empty.
  wakeThread_->SetOnClosed([this](qint64 id, const QString& note) {
    owner_.Post([this, id, note] {
      if (TComputer* computer = computerByID(id)) {
        computer->AddStatus(QCoreApplication::translate("TWakeThread", "Closed: %1")
                                .arg(note.isEmpty()
                                         ? QCoreApplication::translate("TWakeThread", "closed day")
                                         : note));
        emit ComputerChanged(computer);
      }
    });
  });
}

TComputer* WakeService::computerByID(qint64 id) const {
  return static_cast<TComputer*>(computers_.FindByID(id));
}

QString WakeService::WakesFile() const {
  return environment_.dataFolder + QStringLiteral("Wakes.ini");
}

// A missing file or key gives an empty string, since the load result is ignored.
QString WakeService::LastWake(const QString& computerName) const {
  IniFile wakes;
  (void)wakes.loadFromFile(WakesFile().toStdString());
  return QString::fromStdString(wakes.readString("Last Wake", computerName.toStdString(), ""));
}

bool WakeService::relayWake(const AgentLink& agent, const QString& address,
                            const QString& macAddress) const {
  TRemoteCommsClass comms;
  environment_.PrepareAgentClient(comms, address, agent);
  comms.Keys = environment_.siteKeys;
  // A relay that does not answer at once is passed over for the next: the wave waits meanwhile.
  comms.ConnectTimeout = std::min(comms.ConnectTimeout, std::chrono::milliseconds(2000));
  comms.ReadTimeout = std::min(comms.ReadTimeout, std::chrono::milliseconds(5000));
  const bool sent = comms.SendWake(macAddress);
  comms.CloseConnection();
  return sent;
}

void WakeService::sendWakes(std::vector<WakeRequest> wakes) {
  std::vector<QString> own;
  // Subnets the console itself sits on. A local address that is not IPv4 gives an empty entry,
  // which no PC subnet can match.
  for (const std::string& address : environment_.host->network().localAddresses()) {
    own.push_back(SubnetOf(QString::fromStdString(address)));
  }
  // Each PC's relay candidates are those of its own subnet, gathered in one pass for all wakes.
  std::map<QString, std::vector<std::pair<qint64, RelayCandidate>>> bySubnet;
  for (const WakeRequest& wake : wakes) {
    if (const QString subnet = SubnetOf(wake.ipAddress);
        !subnet.isEmpty() && std::ranges::find(own, subnet) == own.end()) {
      bySubnet.try_emplace(subnet);
    }
  }
  // A single scan of the computer list fills every needed subnet, and the scan is skipped when no
  // subnet needs relays.
  for (int i = 0; i < computers_.Count() && !bySubnet.empty(); ++i) {
    const auto& pc = static_cast<const TComputer&>(*computers_.Item(i));
    const QString address = pc.IPAddress().trimmed();
    if (const auto subnet = bySubnet.find(SubnetOf(address)); subnet != bySubnet.end()) {
      subnet->second.push_back(
          {pc.ID(),
           {{pc.ComputerName(), address}, pc.IsInstalled(), pc.Connected(), pc.LastCheck()}});
    }
  }
  for (WakeRequest& wake : wakes) {
    const QString subnet = SubnetOf(wake.ipAddress);
    const auto found = bySubnet.find(subnet);
    // Without an address the console cannot tell where the PC is: its own broadcasts it is.
    if (found == bySubnet.end()) {
      continue;
    }
    std::vector<RelayCandidate> candidates;
    for (const auto& [id, candidate] : found->second) {
      // A PC is never its own relay.
      if (id != wake.computerID) {
        candidates.push_back(candidate);
      }
    }
    wake.relaySubnet = subnet;
    wake.relays = ChooseRelays(subnet, std::move(candidates));
  }
  // Before Start there is no sender, and the wakes are dropped.
  if (wakeSender_) {
    wakeSender_->Wake(std::move(wakes), AgentLinkOf(settings_));
  }
}

void WakeService::wakeReported(const WakeReport& report) {
  const auto tr = [](const char* text) { return QCoreApplication::translate("TWakeThread", text); };
  QString outcome;
  switch (report.outcome) {
    case WakeReport::Woken:
      // Seconds are shown rounded to whole numbers.
      outcome = tr("Woken (%1 s)").arg(report.seconds, 0, 'f', 0);
      break;
    case WakeReport::NotWoken:
      outcome = tr("Did not wake (%1 tries)").arg(report.tries);
      break;
    case WakeReport::Unverified:
      outcome = tr("Wake packets sent (no address to see it come up)");
      break;
    case WakeReport::SendFailed:
      outcome = tr("Wake packets could not be sent: %1").arg(report.error);
      break;
  }
  if (!report.relay.isEmpty()) {
    outcome = tr("%1, sent through the relay %2").arg(outcome, report.relay);
  }
  TComputer* computer = computerByID(report.pc.computerID);
  if (computer) {
    computer->AddStatus(outcome);
    computer->SetNotice(outcome);
  }
  // Kept where the other console programs can see it (dwctl list).
  IniFile wakes;
  (void)wakes.loadFromFile(WakesFile().toStdString());
  // Keyed by computer name, the value is the outcome followed by the time it was reported. Load
  // and save results are ignored.
  wakes.writeString("Last Wake", report.pc.name.toStdString(),
                    (outcome + QStringLiteral(", ") + shortDateTimeText(now_())).toStdString());
  (void)wakes.saveToFile(WakesFile().toStdString());
  if (computer) {
    emit ComputerChanged(computer);
  }
  // The flag is true only for Woken.
  emit WakeEnded(report.pc.computerID, report.outcome == WakeReport::Woken);
}

void WakeService::macFound(qint64 computerID, const QString& mac) {
  TComputer* computer = computerByID(computerID);
  // Fills in a MAC only when the record has none and is not busy; the save result is ignored.
  if (computer && computer->MACAddress().trimmed().isEmpty() && !computer->isBusy()) {
    computer->SetMACAddress(mac);
    (void)computers_.Save(*computer);
  }
}

void WakeService::WakeNow(const std::vector<TComputer*>& computers) {
  // Before Start or after Stop, this does nothing.
  if (!macLookup_) {
    return;
  }
  std::vector<WakeRequest> wakes;
  for (const TComputer* computer : computers) {
    wakes.push_back({computer->ID(),
                     computer->ComputerName(),
                     computer->IPAddress(),
                     computer->MACAddress(),
                     {},
                     {}});
  }
  // Balanced by the decrement in wakeLookedUp, which happens even after Stop.
  ++lookupsUnderWay_;
  macLookup_->Complete(std::move(wakes));
}

void WakeService::wakeLookedUp(std::vector<WakeRequest> lookedUp) {
  --lookupsUnderWay_;
  if (stopped_) {
    return;
  }
  std::vector<WakeRequest> wakes;
  for (WakeRequest& wake : lookedUp) {
    // Deleted meanwhile.
    TComputer* computer = computerByID(wake.computerID);
    if (!computer) {
      continue;
    }
    if (!wake.macAddress.isEmpty()) {
      // Stored only if the record still has no MAC.
      macFound(wake.computerID, wake.macAddress);
    }
    // An empty or malformed MAC parses to all-zero bytes and is treated as unknown.
    if (MacFromText(wake.macAddress) == MacAddress{}) {
      const QString cannot =
          QCoreApplication::translate("TWakeThread", "Cannot wake: no MAC address known");
      computer->AddStatus(cannot);
      computer->SetNotice(cannot);
      continue;
    }
    const QString waking = QCoreApplication::translate("TWakeThread", "Waking");
    computer->AddStatus(waking);
    computer->SetNotice(waking);
    wakes.push_back(std::move(wake));
  }
  // Called even when every PC was skipped; ComputersChanged then carries the new status texts.
  sendWakes(std::move(wakes));
  emit ComputersChanged();
}

}  // namespace dw
