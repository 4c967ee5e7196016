#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "management/manager/ConsoleEnvironment.h"
#include "management/wake/MacLookup.h"
#include "management/wake/WakeScheduler.h"
#include "management/wake/WakeSender.h"
#include "shared/DateTime.h"

namespace dw {

class OwnerQueue;
class StoreConnection;
class TComputer;
class TFirebirdComputerList;
class TRODavoSettings;

// Wakes PCs: at their wake tasks' times (the wake scheduler) and at once, from the console or
// through an agent on the PC's own subnet, and keeps each PC's last wake where every console
// program sees it. Lives on the thread that owns the records: its threads hand what they find
// back there through the owner queue.
class WakeService : public QObject {
  Q_OBJECT

 public:
  WakeService(const ConsoleEnvironment& environment, const TRODavoSettings& settings,
              TFirebirdComputerList& computers, OwnerQueue& owner, std::function<DateTime()> now);
  ~WakeService() override;

  // Starts the sender, the look-ups and the scheduler (suspended) on the database of source.
  void Start(const StoreConnection& source);
  // No new wakes: the scheduler and the look-ups end; what they handed over is dropped.
  void Stop();

  // Wakes the computers, once the MAC addresses they lack have been looked up on a thread of
  // their own; each outcome lands in its history and its last wake. A computer without a known
  // MAC address is left out, and its history says so.
  void WakeNow(const std::vector<TComputer*>& computers);
  // Wakes handed over and not yet reported, or still waiting for their look-ups.
  [[nodiscard]] int WakesPending() const {
    return (wakeSender_ ? wakeSender_->Pending() : 0) + lookupsUnderWay_;
  }
  // The outcome of the computer's last wake ("Woken (12 s) at ..."); empty when never woken.
  [[nodiscard]] QString LastWake(const QString& computerName) const;
  [[nodiscard]] TWakeThread* WakeThread() { return wakeThread_.get(); }

 signals:
  void ComputerChanged(dw::TComputer* computer);
  void ComputersChanged();
  // A wake handed to WakeNow or the wake thread has ended; woken when the agent answered.
  void WakeEnded(qint64 computerID, bool woken);

 private:
  void wakeReported(const WakeReport& report);
  // Hands the wakes to the sender, those of PCs on other subnets with their relays.
  void sendWakes(std::vector<WakeRequest> wakes);
  [[nodiscard]] bool relayWake(const AgentLink& agent, const QString& address,
                               const QString& macAddress) const;
  void macFound(qint64 computerID, const QString& mac);
  // The wakes of WakeNow, their look-ups done.
  void wakeLookedUp(std::vector<WakeRequest> wakes);
  [[nodiscard]] TComputer* computerByID(qint64 id) const;
  [[nodiscard]] QString WakesFile() const;

  const ConsoleEnvironment& environment_;
  const TRODavoSettings& settings_;
  TFirebirdComputerList& computers_;
  OwnerQueue& owner_;
  const std::function<DateTime()> now_;
  std::unique_ptr<WakeSender> wakeSender_;
  std::unique_ptr<TWakeThread> wakeThread_;
  std::unique_ptr<MacLookup> macLookup_;
  int lookupsUnderWay_ = 0;
  bool stopped_ = false;
};

}  // namespace dw
