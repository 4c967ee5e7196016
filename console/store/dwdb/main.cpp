// dwdb: maintenance of a console database without the console's windows.
//   dwdb version FILE
//   dwdb upgrade FILE
//   dwdb import-events FILE COMPUTER LOG.dat
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

#include "shared/PowerActions.h"
#include "store/ComputerRecords.h"
#include "store/Database.h"
#include "store/EmbeddedEngine.h"

namespace {

// Prints the usage and returns 2, an exit code apart from fail's 1, so a script can tell a wrong
// command line from a failed operation.
int usage() {
  std::fputs(
      "usage: dwdb version FILE\n"
      "       dwdb upgrade FILE\n"
      "       dwdb import-events FILE COMPUTER LOG.dat\n",
      stderr);
  return 2;
}

int fail(const QString& text) {
  std::fprintf(stderr, "dwdb: %s\n", text.toLocal8Bit().constData());
  return 1;
}

// Refuses a database below or above the current version, then reads the log file and the computer
// list before touching anything, so any failure before ImportEvents leaves the database unchanged.
int importEvents(dw::TFirebirdDataModule& module, const QString& computerName,
                 const QString& logFile) {
  if (module.GetDatabaseVersion() != dw::TFirebirdDataModule::kCurrentVersion) {
    return fail(QStringLiteral("the database is not at version %1; run \"dwdb upgrade\" first")
                    .arg(dw::TFirebirdDataModule::kCurrentVersion));
  }
  dw::TActionLogReader log;
  if (!log.LoadFromFile(logFile.toStdString())) {
    return fail(QStringLiteral("cannot read %1").arg(logFile));
  }
  // This clock returns 0 for every time asked; nothing here adds a computer.
  dw::TFirebirdComputerList computers(module.connection(), [] { return dw::DateTime{0}; });
  if (!computers.Load()) {
    return fail(computers.LastError());
  }
  // Matched ignoring case; the name printed afterwards is the stored one, not the argument.
  dw::TFireBirdComputer* computer = computers.FindComputer(computerName);
  if (computer == nullptr) {
    return fail(QStringLiteral("no computer named %1").arg(computerName));
  }
  // As an agent's reply would: only what is newer than the newest stored event.
  const dw::EventImportResult result = computer->ImportEvents(log, computer->LastEventTime());
  if (!result.ok) {
    return fail(result.error);
  }
  std::printf("imported %zu of %zu events for %s\n", result.imported, result.records,
              computer->ComputerName().toLocal8Bit().constData());
  // skippedText is empty when no record was left out, so this line is printed only then.
  if (const QString skipped = result.skippedText(); !skipped.isEmpty()) {
    std::printf("%s\n", skipped.toLocal8Bit().constData());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const dw::EmbeddedEngine engine;
  QCoreApplication app(argc, argv);
  // mid(1) drops the program's own name: args[0] is the command, args[1] the database file, and
  // any further arguments belong to import-events.
  const QStringList args = QCoreApplication::arguments().mid(1);
  if (args.size() < 2) {
    return usage();
  }
  const QString& command = args[0];
  // The folder is made absolute, so a relative file name resolves against the current directory;
  // hostName stays empty, so the file is opened in-process.
  const QFileInfo file(args[1]);
  dw::StorageSettings storage;
  storage.path = file.absolutePath();
  storage.fileName = file.fileName();
  dw::TFirebirdDataModule module(storage);

  // Each command demands its exact argument count; a wrong count falls through to usage().
  if (command == QLatin1String("version") && args.size() == 2) {
    if (!module.Connect()) {
      return fail(module.LastError());
    }
    std::printf("%d\n", module.GetDatabaseVersion());
    return 0;
  }
  if (command == QLatin1String("upgrade") && args.size() == 2) {
    if (!module.Connect()) {
      return fail(module.LastError());
    }
    std::printf("version %d\n", module.GetDatabaseVersion());
    const bool ok = module.UpgradeDatabase([](int from, int to) {
      std::printf("upgrading from version %d to %d\n", from, to);
      // Flushed so that each step's line shows before a long step runs.
      std::fflush(stdout);
    });
    if (!ok) {
      return fail(module.LastError());
    }
    std::printf("version %d\n", module.GetDatabaseVersion());
    return 0;
  }
  if (command == QLatin1String("import-events") && args.size() == 4) {
    if (!module.Connect()) {
      return fail(module.LastError());
    }
    return importEvents(module, args[2], args[3]);
  }
  return usage();
}
