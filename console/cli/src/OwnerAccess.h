#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Session.h"
#include "management/owner/OwnerServer.h"

namespace dw {

class Host;
class OwnerSeat;

namespace dwctl {

// How a dwctl process comes to the console's database: it hands its command to the process that
// owns the database (the window, dwctl serve), waits for a one-shot dwctl that holds it, or
// holds the database itself until it ends.
class OwnerAccess {
 public:
  OwnerAccess();
  ~OwnerAccess();
  OwnerAccess(const OwnerAccess&) = delete;
  OwnerAccess& operator=(const OwnerAccess&) = delete;

  // The exit code when another process owned the database and ran the command line there (its
  // lines to out and err); none when this process holds the database now, as kind ("dwctl",
  // "serve"), or it lies on a server, which has no owner process.
  [[nodiscard]] std::optional<int> handOn(Host& host, const QString& dataFolder,
                                          const QString& programFolder,
                                          const std::vector<std::string>& commandLine,
                                          const QString& kind, std::ostream& out,
                                          std::ostream& err);
  // The seat this process holds; none before handOn took it, or for a database on a server.
  [[nodiscard]] OwnerSeat* seat() const;

 private:
  std::unique_ptr<OwnerSeat> seat_;
};

// What the owner of the database does for other processes: their dwctl commands, run on its own
// console.
class OwnerCommands : public OwnerRequests {
 public:
  OwnerCommands(HostSource host, const Options& options, TMPManager& owner);

  int RunCommand(const std::vector<std::string>& args, const QString& workingFolder,
                 std::ostream& out, std::ostream& err, std::istream& in) override;
  void Activate() override;
  QString HandOver(const QString& to) override;

  // What a later start of the window does here; nothing when not given.
  std::function<void()> onActivate;
  // Whether to hand the database over to the process described: empty agrees; without it,
  // every request is agreed to.
  std::function<QString(const QString& to)> onHandOver;
  // After each command (the window shows what it changed).
  std::function<void()> afterCommand;

 private:
  HostSource host_;
  Options options_;
};

}  // namespace dwctl
}  // namespace dw
