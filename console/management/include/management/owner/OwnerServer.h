#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <deque>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class QLocalServer;

namespace dw {

class OwnerSession;

// What the owner of a console database does for the processes that come to it.
class OwnerRequests {
 public:
  virtual ~OwnerRequests() = default;
  // Carries out a dwctl command line (the arguments after the program name) for a client whose
  // working folder is given: output to out and err, input from in; gives the exit code.
  virtual int RunCommand(const std::vector<std::string>& args, const QString& workingFolder,
                         std::ostream& out, std::ostream& err, std::istream& in) = 0;
  // A later start of the window asks this process to come forward.
  virtual void Activate() = 0;
  // The process described wants to own the database: empty to agree (the server is then closed
  // and the owner ends once its command is done), else why not.
  virtual QString HandOver(const QString& to) = 0;
};

// The owner's end of the channel: a local socket where other processes hand in their commands,
// which run one at a time on the owner's thread, their lines streamed back as they come.
class OwnerServer : public QObject {
  Q_OBJECT

 public:
  // kind names the owner to its clients ("window", "serve").
  OwnerServer(OwnerRequests& requests, QString kind, QObject* parent = nullptr);
  ~OwnerServer() override;

  // Listens at the seat's socket, replacing the socket file of a holder that was killed.
  [[nodiscard]] bool Listen(const QString& socketName);
  // Takes no more work: nobody more can connect, and the commands still waiting are sent back
  // to their clients, which then go to the next owner.
  void Close();
  [[nodiscard]] bool Running() const { return running_; }

 signals:
  // A handover was agreed to; the server is closed.
  void HandedOver();
  // Closed, and the command that ran has ended.
  void Drained();

 private:
  friend class OwnerSession;
  struct Command {
    QPointer<OwnerSession> session;
    std::vector<std::string> args;
    QString workingFolder;
  };

  void accept();
  void enqueue(Command command);
  void handOver(OwnerSession& session, const QString& to);
  void activate(OwnerSession& session);
  void runNext();
  void runCommand(Command& command);

  OwnerRequests& requests_;
  QString kind_;
  std::unique_ptr<QLocalServer> server_;
  std::deque<Command> waiting_;
  bool running_ = false;
  bool closed_ = false;
};

}  // namespace dw
