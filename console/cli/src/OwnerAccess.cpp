/*
 * Lets a dwctl process share the console's database with whichever console process owns it.
 * OwnerAccess::handOn looks for an owner through an OwnerSeat. If this process holds the seat or
 * becomes the owner, it returns nothing and the command runs here. Otherwise it runs the command
 * line in the owner over an OwnerLink and gives back that exit code. OwnerCommands is the owner's
 * side: it runs handed-on lines through run() with its manager set as owner.
 */
#include "OwnerAccess.h"

#include <QDir>
#include <iostream>

#include "Dwctl.h"
#include "Output.h"
#include "management/manager/WorkManager.h"
#include "management/owner/OwnerLink.h"
#include "management/owner/OwnerSeat.h"

namespace dw::dwctl {

namespace {

// A one-shot dwctl may hold the database for the whole of a long check or scan.
constexpr std::chrono::minutes kPatience{10};

}  // namespace

OwnerAccess::OwnerAccess() = default;

OwnerAccess::~OwnerAccess() = default;

OwnerSeat* OwnerAccess::seat() const {
  // A seat counts only once it has been taken; an untaken seat gives null.
  return seat_ && seat_->taken() ? seat_.get() : nullptr;
}

std::optional<int> OwnerAccess::handOn(Host& host, const QString& dataFolder,
                                       const QString& programFolder,
                                       const std::vector<std::string>& commandLine,
                                       const QString& kind, std::ostream& out, std::ostream& err) {
  // nullopt tells the caller the command was not handed on and should run in this process.
  if (seat()) {
    return std::nullopt;
  }
  const QString database =
      SeatDatabase(ConsoleStorage(MakeConsoleEnvironment(host, dataFolder, programFolder)));
  // An empty seat database name means there is no seat to look for.
  if (database.isEmpty()) {
    return std::nullopt;
  }
  seat_ = std::make_unique<OwnerSeat>(database);
  // The loop repeats only when the owner answers Closing, because another process is taking over
  // and the search must start again.
  for (;;) {
    const OwnerSearch found =
        FindOwner(*seat_, kind, kPatience, [&err](const std::optional<SeatHolder>& holder) {
          err << "dwctl: waiting for "
              << (holder ? text(holder->description()) : std::string("another console process"))
              << ", which has the console's database" << std::endl;
        });
    if (found.owner) {
      return std::nullopt;
    }
    if (found.unsafe) {
      err << "dwctl: " << text(OwnerSeat::DefaultFolder())
          << " is not a folder of this user's own, closed to others; the console's processes "
             "do not meet there\n";
      return 1;
    }
    if (!found.link) {
      err << "dwctl: "
          << (found.holder ? text(found.holder->description())
                           : std::string("another console process"))
          << " has had the console's database for " << kPatience.count()
          << " minutes; try again once it has finished\n";
      return 1;
    }
    const std::string owner = text(found.link->Holder().description());
    // A serve is not handed on, because the owner already runs the automatic checks.
    if (kind == QLatin1String("serve")) {
      err << "dwctl: " << owner
          << " has the console's database and runs its automatic checks already\n";
      return 1;
    }
    int code = 1;
    // code stays 1 unless Run sets it. The owner reads its input from this process's std::cin.
    switch (found.link->Run(commandLine, QDir::currentPath(), out, err, std::cin, code)) {
      case OwnerLink::Outcome::Done:
        return code;
      case OwnerLink::Outcome::Closing:
        continue;  // handing over: the next owner takes the command
      case OwnerLink::Outcome::Lost:
        err << "dwctl: " << owner << " ended before the command was done\n";
        return 1;
    }
  }
}

OwnerCommands::OwnerCommands(HostSource host, const Options& options, TMPManager& owner)
    : host_(std::move(host)), options_(options) {
  // Commands run here use this manager as the owner, with no access object to search through.
  options_.owner = &owner;
  options_.access = nullptr;
}

int OwnerCommands::RunCommand(const std::vector<std::string>& args, const QString& workingFolder,
                              std::ostream& out, std::ostream& err, std::istream& in) {
  // Copied for each call, so one command's input stream and working folder never carry into the
  // next.
  Options options = options_;
  options.input = &in;
  options.workingFolder = workingFolder;
  const int code = run(args, host_, out, err, options);
  // afterCommand, onActivate and onHandOver are optional hooks; with no onHandOver, HandOver gives
  // an empty string.
  if (afterCommand) {
    afterCommand();
  }
  return code;
}

void OwnerCommands::Activate() {
  if (onActivate) {
    onActivate();
  }
}

QString OwnerCommands::HandOver(const QString& to) {
  return onHandOver ? onHandOver(to) : QString();
}

}  // namespace dw::dwctl
