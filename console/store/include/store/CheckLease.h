#pragma once

#include <QString>
#include <chrono>
#include <optional>

#include "store/StoreConnection.h"

namespace dw {

// The console process that holds the automatic checks, as it wrote itself into the lease.
struct LeaseHolder {
  QString computer;  // the PC it runs on
  QString program;   // "window" or "serve"
  qint64 pid = 0;
};

// Which of the consoles sharing a database on a server runs the automatic checks and the wake
// scheduler: one row, held by one process at a time until its term runs out unless renewed. The
// server's clock decides when a term has run out, so the consoles' own clocks may disagree.
class CheckLease {
 public:
  CheckLease(StoreConnection& connection, LeaseHolder self, std::chrono::seconds term);

  // Takes the lease when nobody holds it or its term has run out, or renews it when this process
  // holds it; whether this process holds it now. A database error (another console's renewal at
  // the same moment included) counts as not held.
  [[nodiscard]] bool Renew();
  // Lets go, so that another console takes over at its next pass.
  void Release();
  // Who holds the lease now; none when nobody does or the database cannot say.
  [[nodiscard]] std::optional<LeaseHolder> Holder();
  [[nodiscard]] bool Held() const { return held_; }

 private:
  StoreConnection& connection_;
  const LeaseHolder self_;
  const std::chrono::seconds term_;
  // This process's claim: different for every start, so a restarted console never mistakes an
  // earlier run's row for its own.
  const QString token_;
  bool held_ = false;
};

}  // namespace dw
