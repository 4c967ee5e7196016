/*
 * Claims the single owner seat of the console's database for this window process. Claim asks
 * FindOwner for the seat in up to three rounds. In each round it either owns the seat, brings an
 * already running console window forward, asks a holder of another kind to hand over and searches
 * again, or writes the reason it failed to err. seat_ lives as long as the WindowSeat and supplies
 * SocketName.
 */
#include "ui/main/WindowSeat.h"

#include <unistd.h>

#include "management/owner/OwnerLink.h"
#include "management/owner/OwnerSeat.h"

namespace dw::ui {

namespace {

// A one-shot dwctl is usually done in seconds; serve finishes its checks within its watchdog's
// bound once it agreed to hand over.
constexpr std::chrono::seconds kPatience{60};
// Rounds after the first wait longer, giving a holder that agreed to hand over time to finish.
constexpr std::chrono::seconds kHandoverPatience{90};
constexpr int kRounds = 3;

std::string text(const QString& value) {
  return value.toStdString();
}

}  // namespace

WindowSeat::WindowSeat() = default;

WindowSeat::~WindowSeat() = default;

QString WindowSeat::SocketName() const {
  // This is empty until Claim creates a seat, and it stays empty when Claim ran with an empty
  // database name.
  return seat_ ? seat_->socketName() : QString();
}

WindowSeat::Start WindowSeat::Claim(const QString& database, std::ostream& out, std::ostream& err) {
  // With no database there is nothing to contend for, so the window owns without a seat.
  if (database.isEmpty()) {
    return Start::Own;
  }
  seat_ = std::make_unique<OwnerSeat>(database);
  // This describes this process as a window holder, and the description is sent with each handover
  // request.
  const QString self = SeatHolder{QStringLiteral("window"), ::getpid()}.description();
  for (int round = 0; round < kRounds; ++round) {
    const OwnerSearch found =
        FindOwner(*seat_, QStringLiteral("window"), round == 0 ? kPatience : kHandoverPatience,
                  [&out](const std::optional<SeatHolder>& holder) {
                    // The callback prints the holder it waits on; a nullopt holder prints nothing.
                    if (holder) {
                      out << "Waiting for " << text(holder->description())
                          << ", which has the console's database" << std::endl;
                    }
                  });
    if (found.owner) {
      return Start::Own;
    }
    if (found.unsafe) {
      err << "Dozewell: " << text(OwnerSeat::DefaultFolder())
          << " is not a folder of this user's own, closed to others\n";
      return Start::Failed;
    }
    // Without a link, the holder cannot be reached, so neither forwarding nor handover is
    // possible.
    if (!found.link) {
      err << "Dozewell: "
          << (found.holder ? text(found.holder->description()) : std::string("another process"))
          << " has the console's database; try again once it has finished\n";
      return Start::Failed;
    }
    const std::string holder = text(found.link->Holder().description());
    // When another console window holds the seat, it is activated instead of taken over.
    if (found.link->Holder().kind == QLatin1String("window")) {
      if (found.link->Activate() != OwnerLink::Outcome::Done) {
        err << "Dozewell: another console runs but did not answer\n";
        return Start::Failed;
      }
      out << "Dozewell already runs: brought it forward" << std::endl;
      return Start::Forwarded;
    }
    QString refusal;
    const OwnerLink::Outcome outcome = found.link->HandOver(self, refusal);
    if (outcome == OwnerLink::Outcome::Lost) {
      err << "Dozewell: " << holder << " did not answer\n";
      return Start::Failed;
    }
    // A refusal text means the holder declined, whatever outcome was returned.
    if (!refusal.isEmpty()) {
      err << "Dozewell: " << holder << " keeps the console's database: " << text(refusal) << "\n";
      return Start::Failed;
    }
    // Any outcome other than Lost without a refusal leads to the next round, which searches again
    // with the longer patience.
    if (outcome == OwnerLink::Outcome::Done) {
      out << holder << " hands the console over to this window" << std::endl;
    }
  }
  // This is reached only when all three rounds ended in a handover without the seat being found
  // owned.
  err << "Dozewell: the console's database did not come free\n";
  return Start::Failed;
}

}  // namespace dw::ui
