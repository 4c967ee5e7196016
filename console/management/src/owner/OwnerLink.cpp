/*
 * Implements the client side of the owner protocol. It connects to the owner's local socket,
 * checks its greeting, and then exchanges newline-ended JSON objects to run a command, activate
 * the owner or hand the seat over. send writes a message and blocks until the socket has flushed
 * it. receive feeds socket bytes into the message reader until it has one whole object, or until
 * the stream is malformed, the time runs out or the connection ends. Run, Activate and HandOver
 * each send one request and turn the answers into an Outcome. FindOwner either takes the seat
 * itself or connects to the process holding it, retrying every 50 ms.
 */
#include "management/owner/OwnerLink.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QLocalSocket>
#include <thread>

#include "management/owner/OwnerMessages.h"

namespace dw {

class OwnerLink::Reader : public OwnerMessageReader {};

OwnerLink::OwnerLink(std::unique_ptr<QLocalSocket> socket, SeatHolder holder)
    : socket_(std::move(socket)), holder_(std::move(holder)), reader_(std::make_unique<Reader>()) {}

OwnerLink::~OwnerLink() = default;

// Returns null in three cases: the connection is not made within timeoutMs, the first message
// cannot be read, or that message has no "owner" key. Otherwise the holder is filled in from the
// greeting's "owner" and "pid".
std::unique_ptr<OwnerLink> OwnerLink::Connect(const QString& socketName, int timeoutMs) {
  auto socket = std::make_unique<QLocalSocket>();
  socket->connectToServer(socketName);
  if (!socket->waitForConnected(timeoutMs)) {
    return nullptr;
  }
  std::unique_ptr<OwnerLink> link(new OwnerLink(std::move(socket), {}));
  // A busy owner greets once its thread is free again: waited for as long as it is connected.
  const std::optional<QJsonObject> greeting = link->receive();
  if (!greeting || !greeting->contains(QStringLiteral("owner"))) {
    return nullptr;
  }
  link->holder_ = {greeting->value(QStringLiteral("owner")).toString(),
                   greeting->value(QStringLiteral("pid")).toInteger()};
  return link;
}

bool OwnerLink::send(const QJsonObject& message) {
  socket_->write(EncodeOwnerMessage(message));
  // Loops because one wait may flush only part of the data. A wait of -1 has no limit; false means
  // the write failed or the socket closed.
  while (socket_->bytesToWrite() > 0) {
    if (!socket_->waitForBytesWritten(-1)) {
      return false;
    }
  }
  return true;
}

std::optional<QJsonObject> OwnerLink::receive(int timeoutMs) {
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    QJsonObject message;
    // Messages already buffered are returned before the socket is touched, so back-to-back
    // messages from one read are not lost.
    switch (reader_->next(message)) {
      case OwnerMessageReader::Status::Complete:
        return message;
      case OwnerMessageReader::Status::Bad:
        return std::nullopt;
      case OwnerMessageReader::Status::NeedMore:
        break;
    }
    if (socket_->bytesAvailable() > 0) {
      reader_->append(socket_->readAll());
      continue;
    }
    // A negative timeoutMs pins left at 1000, so the wait never expires and only a lost connection
    // ends it. Example: timeoutMs 30000 with 29500 ms elapsed gives left 500, so the last slice
    // waits 500 ms.
    const qint64 left = timeoutMs < 0 ? 1000 : timeoutMs - waited.elapsed();
    if (socket_->state() != QLocalSocket::ConnectedState || left <= 0) {
      return std::nullopt;
    }
    // In slices, so that a connection that ends is noticed.
    (void)socket_->waitForReadyRead(static_cast<int>(std::min<qint64>(left, 1000)));
  }
}

// The owner streams "out" and "err" text, asks for "input" lines, and ends with "exit" carrying
// the code. A non-integer exit value gives 1. Messages with none of these keys are skipped, and
// the loop ends as Lost if receive fails before "exit" or "closing".
OwnerLink::Outcome OwnerLink::Run(const std::vector<std::string>& args,
                                  const QString& workingFolder, std::ostream& out,
                                  std::ostream& err, std::istream& in, int& code) {
  QJsonArray words;
  for (const std::string& arg : args) {
    words.append(QString::fromStdString(arg));
  }
  if (!send({{QStringLiteral("run"), words}, {QStringLiteral("folder"), workingFolder}})) {
    return Outcome::Lost;
  }
  while (const std::optional<QJsonObject> message = receive()) {
    if (message->contains(QStringLiteral("out"))) {
      out << message->value(QStringLiteral("out")).toString().toStdString() << std::flush;
    } else if (message->contains(QStringLiteral("err"))) {
      err << message->value(QStringLiteral("err")).toString().toStdString() << std::flush;
    } else if (message->contains(QStringLiteral("input"))) {
      std::string line;
      // getline strips the newline, so it is added back before sending. End of input is sent as
      // "eof" instead.
      const bool answered = static_cast<bool>(std::getline(in, line));
      if (!send(answered
                    ? QJsonObject{{QStringLiteral("line"), QString::fromStdString(line + "\n")}}
                    : QJsonObject{{QStringLiteral("eof"), true}})) {
        return Outcome::Lost;
      }
    } else if (message->contains(QStringLiteral("exit"))) {
      code = message->value(QStringLiteral("exit")).toInt(1);
      return Outcome::Done;
    } else if (message->contains(QStringLiteral("closing"))) {
      return Outcome::Closing;
    }
  }
  return Outcome::Lost;
}

OwnerLink::Outcome OwnerLink::Activate() {
  if (!send({{QStringLiteral("activate"), true}})) {
    return Outcome::Lost;
  }
  // Only a "done" answer within 30 s counts; any other reply, or none, is Lost.
  const std::optional<QJsonObject> answer = receive(30000);
  return answer && answer->contains(QStringLiteral("done")) ? Outcome::Done : Outcome::Lost;
}

OwnerLink::Outcome OwnerLink::HandOver(const QString& to, QString& refusal) {
  if (!send({{QStringLiteral("handover"), to}})) {
    return Outcome::Lost;
  }
  const std::optional<QJsonObject> answer = receive(30000);
  if (!answer) {
    return Outcome::Lost;
  }
  // "closing" means the owner is shutting down rather than accepting or refusing.
  if (answer->contains(QStringLiteral("closing"))) {
    return Outcome::Closing;
  }
  refusal = answer->value(QStringLiteral("refused")).toString();
  // A refusal still returns Done, so callers must check refusal to tell it from an accepted
  // handover. An answer with neither key is Lost.
  return answer->contains(QStringLiteral("handover")) || !refusal.isEmpty() ? Outcome::Done
                                                                            : Outcome::Lost;
}

// The folder check comes first, then take before Connect, so a free seat is claimed instead of
// waited on. The waiting callback runs at most once and may receive nullopt when the lock file
// cannot be read. A zero patience makes exactly one attempt.
OwnerSearch FindOwner(OwnerSeat& seat, const QString& kind, std::chrono::milliseconds patience,
                      const std::function<void(const std::optional<SeatHolder>&)>& waiting) {
  QElapsedTimer waited;
  waited.start();
  bool told = false;
  for (;;) {
    OwnerSearch found;
    if (!seat.privateFolder()) {
      found.unsafe = true;
      return found;
    }
    if (seat.take(kind)) {
      found.owner = true;
      return found;
    }
    if ((found.link = OwnerLink::Connect(seat.socketName()))) {
      return found;
    }
    found.holder = seat.holder();
    if (waited.elapsed() >= patience.count()) {
      return found;
    }
    if (!told && waiting) {
      told = true;
      waiting(found.holder);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace dw
