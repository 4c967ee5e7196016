#pragma once

#include <QJsonObject>
#include <QString>
#include <chrono>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "management/owner/OwnerSeat.h"

class QLocalSocket;

namespace dw {

// A client's end of the channel to the process that owns a console database. Blocking: for a
// program's main thread, which has nothing else to do meanwhile.
class OwnerLink {
 public:
  enum class Outcome {
    Done,     // carried out
    Closing,  // the owner is handing the database over: ask the next one
    Lost,     // the owner went away or broke the protocol
  };

  // Connects to the socket within the time given and reads the owner's greeting; none when
  // nobody listens there or the owner goes without a greeting.
  [[nodiscard]] static std::unique_ptr<OwnerLink> Connect(const QString& socketName,
                                                          int timeoutMs = 30000);
  ~OwnerLink();
  OwnerLink(const OwnerLink&) = delete;
  OwnerLink& operator=(const OwnerLink&) = delete;

  [[nodiscard]] const SeatHolder& Holder() const { return holder_; }

  // Runs a dwctl command line in the owner: its lines go to out and err as they come, and what
  // it asks is answered from in. code is the command's exit code when Done.
  [[nodiscard]] Outcome Run(const std::vector<std::string>& args, const QString& workingFolder,
                            std::ostream& out, std::ostream& err, std::istream& in, int& code);
  // Asks the owner's window to come forward.
  [[nodiscard]] Outcome Activate();
  // Asks the owner to hand the database over to the process described; Done with refusal empty
  // when it agreed, else with why not.
  [[nodiscard]] Outcome HandOver(const QString& to, QString& refusal);

 private:
  OwnerLink(std::unique_ptr<QLocalSocket> socket, SeatHolder holder);
  [[nodiscard]] bool send(const QJsonObject& message);
  // The next message, waited for as long as the owner keeps the connection (or the time given).
  [[nodiscard]] std::optional<QJsonObject> receive(int timeoutMs = -1);

  std::unique_ptr<QLocalSocket> socket_;
  SeatHolder holder_;
  class Reader;
  std::unique_ptr<Reader> reader_;
};

// How a starting console process stands to its database.
struct OwnerSearch {
  bool owner = false;                // the seat is this process's now
  std::unique_ptr<OwnerLink> link;   // else the channel of the process that owns it
  std::optional<SeatHolder> holder;  // neither within the time given: who held the seat
  bool unsafe = false;               // neither, at once: the seat's folder is not private
};

// Takes the seat under the kind given, or reaches the channel of its holder. A holder that does
// not listen (a one-shot dwctl, or an owner still starting) is waited for up to the time given;
// waiting, when given, is called once as the wait begins.
[[nodiscard]] OwnerSearch FindOwner(
    OwnerSeat& seat, const QString& kind, std::chrono::milliseconds patience,
    const std::function<void(const std::optional<SeatHolder>&)>& waiting = {});

}  // namespace dw
