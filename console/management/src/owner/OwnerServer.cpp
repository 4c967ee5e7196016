/*
 * Implements the owner side of the protocol. A QLocalServer accepts clients, greets each with the
 * owner's kind and pid, and gives each one an OwnerSession that parses its messages. Run requests
 * queue in the server and run one at a time on the owner's thread through OwnerRequests, with the
 * command's out, err and in streams wired to the session. Activate is answered at once, and an
 * accepted handover closes the server. After Close, waiting commands are told "closing", and
 * Drained follows once no command is running.
 */
#include "management/owner/OwnerServer.h"

#include <unistd.h>

#include <QEventLoop>
#include <QJsonArray>
#include <QLocalServer>
#include <QLocalSocket>
#include <mutex>
#include <optional>
#include <streambuf>

#include "management/owner/OwnerMessages.h"

namespace dw {

// One client's connection. Lives until the client has gone and no command of its runs.
class OwnerSession : public QObject {
 public:
  OwnerSession(QLocalSocket* socket, OwnerServer& server) : socket_(socket), server_(server) {
    // Making the socket the session's child means it is deleted together with the session.
    socket_->setParent(this);
    connect(socket_, &QLocalSocket::readyRead, this, &OwnerSession::read);
    connect(socket_, &QLocalSocket::disconnected, this, &OwnerSession::gone);
  }

  // Written at once: an owner that hands over ends soon after its answer.
  void send(const QJsonObject& message) {
    if (!gone_) {
      socket_->write(EncodeOwnerMessage(message));
      socket_->flush();
    }
  }
  // Sends the message once the owner's thread has done what it was doing: from any thread, and
  // in the order posted.
  void post(QJsonObject message) {
    // Captures the message by value. If the session is destroyed before the queued call runs, Qt
    // drops the call because its context object is gone.
    QMetaObject::invokeMethod(
        this, [this, message] { send(message); }, Qt::QueuedConnection);
  }
  void setRunning(bool running) {
    running_ = running;
    // Between them, setRunning and gone delete the session only when both the command has ended
    // and the client has left, whichever of the two happens last.
    if (!running_ && gone_) {
      deleteLater();
    }
  }

  // The next line the client types, waited for on the owner's thread; none once its input has
  // ended or it has gone.
  std::optional<std::string> line() {
    // The nested loop keeps delivering the socket's signals: handle queues a "line" or sets "eof"
    // and quits the loop, and gone quits it as well. Only one "input" request goes out per wait.
    if (input_.empty() && !inputEnded_ && !gone_) {
      send({{QStringLiteral("input"), true}});
      QEventLoop wait;
      inputWait_ = &wait;
      wait.exec();
      inputWait_ = nullptr;
    }
    if (input_.empty()) {
      return std::nullopt;
    }
    std::string next = std::move(input_.front());
    input_.pop_front();
    return next;
  }

 private:
  void read() {
    reader_.append(socket_->readAll());
    QJsonObject message;
    OwnerMessageReader::Status status;
    while ((status = reader_.next(message)) == OwnerMessageReader::Status::Complete) {
      handle(message);
    }
    // Messages completed before the malformed one have already been handled. Aborting the socket
    // ends the session through disconnected.
    if (status == OwnerMessageReader::Status::Bad) {
      socket_->abort();
    }
  }

  void handle(const QJsonObject& message) {
    // Keys are tested in this order, so a message carrying several keys acts only on the first. A
    // "run" without "folder" gets an empty folder.
    if (message.contains(QStringLiteral("run"))) {
      std::vector<std::string> args;
      for (const QJsonValue& arg : message.value(QStringLiteral("run")).toArray()) {
        args.push_back(arg.toString().toStdString());
      }
      server_.enqueue({this, std::move(args), message.value(QStringLiteral("folder")).toString()});
    } else if (message.contains(QStringLiteral("activate"))) {
      server_.activate(*this);
    } else if (message.contains(QStringLiteral("handover"))) {
      server_.handOver(*this, message.value(QStringLiteral("handover")).toString());
    } else if (message.contains(QStringLiteral("line"))) {
      input_.push_back(message.value(QStringLiteral("line")).toString().toStdString());
      wakeInput();
    } else if (message.contains(QStringLiteral("eof"))) {
      inputEnded_ = true;
      wakeInput();
    }
  }

  void wakeInput() {
    if (inputWait_) {
      inputWait_->quit();
    }
  }

  void gone() {
    gone_ = true;
    wakeInput();
    if (!running_) {
      deleteLater();
    }
  }

  QLocalSocket* socket_;
  OwnerServer& server_;
  OwnerMessageReader reader_;
  std::deque<std::string> input_;
  // Non-null only while line() is waiting.
  QEventLoop* inputWait_ = nullptr;
  bool inputEnded_ = false;
  // True while one of this session's commands runs; it keeps the session alive after the client
  // leaves.
  bool running_ = false;
  bool gone_ = false;
};

namespace {

// A command's output stream: text goes to the client line by line, from whichever thread writes
// it, in the order written.
class ChannelOutput : public std::streambuf {
 public:
  // Holds the session through a QPointer, so output written after the session is deleted is
  // dropped. No put area is set, so every write reaches overflow or xsputn.
  ChannelOutput(OwnerSession& session, QString channel)
      : session_(&session), channel_(std::move(channel)) {}
  ~ChannelOutput() override { (void)sync(); }

 protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      const char text = traits_type::to_char_type(c);
      (void)xsputn(&text, 1);
    }
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    std::lock_guard lock(mutex_);
    text_.append(s, static_cast<std::size_t>(n));
    // The whole buffer goes out once it holds any newline, trailing text included. For example,
    // "a\nb" is sent in one message.
    if (text_.find('\n') != std::string::npos) {
      sendLocked();
    }
    return n;
  }
  int sync() override {
    std::lock_guard lock(mutex_);
    sendLocked();
    return 0;
  }

 private:
  void sendLocked() {
    if (!text_.empty() && session_) {
      session_->post({{channel_, QString::fromStdString(text_)}});
    }
    text_.clear();
  }

  // Guarded by mutex_, together with text_, because the command may write from several threads.
  QPointer<OwnerSession> session_;
  QString channel_;
  std::mutex mutex_;
  std::string text_;
};

// A command's input stream: the client's lines, asked for when the command reads.
class ChannelInput : public std::streambuf {
 public:
  explicit ChannelInput(OwnerSession& session) : session_(&session) {}

 protected:
  // Fetches one client line at a time, blocking in OwnerSession::line. An empty line string reads
  // as end of input.
  int_type underflow() override {
    if (gptr() == egptr()) {
      std::optional<std::string> line = session_ ? session_->line() : std::nullopt;
      if (!line) {
        return traits_type::eof();
      }
      line_ = std::move(*line);
      setg(line_.data(), line_.data(), line_.data() + line_.size());
    }
    return gptr() == egptr() ? traits_type::eof() : traits_type::to_int_type(*gptr());
  }

 private:
  QPointer<OwnerSession> session_;
  std::string line_;
};

}  // namespace

OwnerServer::OwnerServer(OwnerRequests& requests, QString kind, QObject* parent)
    : QObject(parent), requests_(requests), kind_(std::move(kind)) {}

OwnerServer::~OwnerServer() = default;

bool OwnerServer::Listen(const QString& socketName) {
  // Removing the old socket first clears a socket file left by an owner that ended.
  // UserAccessOption limits connections to the same user.
  QLocalServer::removeServer(socketName);
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(socketName)) {
    server_.reset();
    return false;
  }
  connect(server_.get(), &QLocalServer::newConnection, this, &OwnerServer::accept);
  return true;
}

// Loops so that every pending connection is taken in one signal. The greeting must be the first
// message, because Connect rejects anything else.
void OwnerServer::accept() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    auto* session = new OwnerSession(socket, *this);
    session->setParent(this);
    session->send({{QStringLiteral("owner"), kind_},
                   {QStringLiteral("pid"), static_cast<qint64>(::getpid())}});
  }
}

// Repeated calls do nothing. Drained is queued, not emitted, when nothing runs, so it arrives
// after Close has returned.
void OwnerServer::Close() {
  if (closed_) {
    return;
  }
  closed_ = true;
  if (server_) {
    server_->close();
  }
  for (Command& command : waiting_) {
    if (command.session) {
      command.session->send({{QStringLiteral("closing"), true}});
    }
  }
  waiting_.clear();
  if (!running_) {
    QMetaObject::invokeMethod(this, &OwnerServer::Drained, Qt::QueuedConnection);
  }
}

// After Close, a run request is answered with "closing" at once.
void OwnerServer::enqueue(Command command) {
  if (closed_) {
    command.session->send({{QStringLiteral("closing"), true}});
    return;
  }
  waiting_.push_back(std::move(command));
  // Not from inside the socket's signal: the command may run its own event loop.
  QMetaObject::invokeMethod(this, &OwnerServer::runNext, Qt::QueuedConnection);
}

void OwnerServer::activate(OwnerSession& session) {
  requests_.Activate();
  session.send({{QStringLiteral("done"), true}});
}

void OwnerServer::handOver(OwnerSession& session, const QString& to) {
  if (closed_) {
    session.send({{QStringLiteral("closing"), true}});
    return;
  }
  const QString refusal = requests_.HandOver(to);
  if (!refusal.isEmpty()) {
    session.send({{QStringLiteral("refused"), refusal}});
    return;
  }
  // The answer is sent and flushed before Close, so the client gets "handover" rather than
  // "closing".
  session.send({{QStringLiteral("handover"), true}});
  Close();
  emit HandedOver();
}

void OwnerServer::runNext() {
  // A running command's nested event loop can deliver a queued runNext. Returning here keeps
  // commands one at a time, and the call queued after that command picks up the rest. Commands
  // whose session is gone are dropped without running.
  if (running_) {
    return;
  }
  while (!waiting_.empty()) {
    Command command = std::move(waiting_.front());
    waiting_.pop_front();
    if (command.session) {
      runCommand(command);
      if (closed_ && waiting_.empty()) {
        emit Drained();
      }
      // One at a time; the next after the events that came meanwhile.
      QMetaObject::invokeMethod(this, &OwnerServer::runNext, Qt::QueuedConnection);
      return;
    }
  }
}

// The streams live in their own scope so their destructors flush every output before "exit" is
// posted. An exception thrown by the command is reported on err, and the code stays 1.
void OwnerServer::runCommand(Command& command) {
  OwnerSession& session = *command.session;
  running_ = true;
  session.setRunning(true);
  int code = 1;
  {
    ChannelOutput outBuffer(session, QStringLiteral("out"));
    ChannelOutput errBuffer(session, QStringLiteral("err"));
    ChannelInput inBuffer(session);
    std::ostream out(&outBuffer);
    std::ostream err(&errBuffer);
    std::istream in(&inBuffer);
    try {
      code = requests_.RunCommand(command.args, command.workingFolder, out, err, in);
    } catch (const std::exception& e) {
      err << "dwctl: " << e.what() << "\n";
    }
    out.flush();
    err.flush();
  }
  running_ = false;
  if (command.session) {
    // Posted rather than sent, so "exit" is queued after the out and err posts and arrives last.
    command.session->post({{QStringLiteral("exit"), code}});
    command.session->setRunning(false);
  }
}

}  // namespace dw
