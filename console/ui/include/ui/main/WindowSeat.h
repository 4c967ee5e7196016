#pragma once

#include <QString>
#include <memory>
#include <ostream>

namespace dw {
class OwnerSeat;
}

namespace dw::ui {

// How a starting window comes to the console's database: it takes it, brings forward the window
// that has it, or has dwctl serve hand it over; else it says which process has it.
class WindowSeat {
 public:
  enum class Start {
    Own,        // the database is this window's
    Forwarded,  // the window that has it came forward: this start ends
    Failed,     // another process keeps it: this start ends
  };

  WindowSeat();
  ~WindowSeat();
  WindowSeat(const WindowSeat&) = delete;
  WindowSeat& operator=(const WindowSeat&) = delete;

  // For the database named by SeatDatabase (empty: on a server, which has no owner process).
  // What happens goes to out, why not to err.
  [[nodiscard]] Start Claim(const QString& database, std::ostream& out, std::ostream& err);
  // Where the window takes later starts and the commands of other processes; empty without a
  // seat.
  [[nodiscard]] QString SocketName() const;

 private:
  std::unique_ptr<OwnerSeat> seat_;
};

}  // namespace dw::ui
