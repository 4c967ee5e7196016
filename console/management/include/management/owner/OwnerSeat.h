#pragma once

#include <QString>
#include <optional>

namespace dw {

struct StorageSettings;

// The name a database's seat goes by: its file's canonical path when the console runs the engine
// in its own process; empty for a database on a server, which holds the locks itself.
[[nodiscard]] QString SeatDatabase(const StorageSettings& storage);

// The process that holds a console database, as it wrote itself into the seat.
struct SeatHolder {
  QString kind;  // "window", "serve" or "dwctl"
  qint64 pid = 0;

  // "the console's window (process 1234)" and the like.
  [[nodiscard]] QString description() const;
};

// The one place per user and database that the process owning the database holds: a lock the
// kernel lets go of when the process ends however it ends, the holder's name beside it, and the
// local socket where the holder takes the commands of other processes. It lies in a folder that
// only the user can enter.
class OwnerSeat {
 public:
  // The seat of the database named (its file's canonical path) in the folder given.
  explicit OwnerSeat(const QString& database, const QString& folder = DefaultFolder());
  ~OwnerSeat();
  OwnerSeat(const OwnerSeat&) = delete;
  OwnerSeat& operator=(const OwnerSeat&) = delete;

  // Whether the seat's folder is the user's own and closed to others (made when missing).
  [[nodiscard]] bool privateFolder() const;
  // Takes the seat for this process when it is free and its folder private, under the kind
  // given; never waits.
  [[nodiscard]] bool take(const QString& kind);
  [[nodiscard]] bool taken() const { return lock_ >= 0; }
  // Who holds the seat, as the holder wrote it; none when it is free or the holder has not
  // written itself in yet.
  [[nodiscard]] std::optional<SeatHolder> holder() const;
  // The holder's local socket (a path in the seat's folder).
  [[nodiscard]] QString socketName() const;

  // The user's own folder for seats: below the user's runtime folder, else in the temporary
  // folder under the user's id.
  [[nodiscard]] static QString DefaultFolder();

 private:
  [[nodiscard]] QString lockFile() const;

  QString folder_;
  QString key_;
  int lock_ = -1;
};

}  // namespace dw
