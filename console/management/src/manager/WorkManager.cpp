#include "management/manager/WorkManager.h"

#include <QDir>
#include <QFile>

#include "shared/ClockDateTime.h"
#include "store/OpenStore.h"
#include "store/SqlSupport.h"

namespace dw {

namespace {

constexpr const char* kDatabaseFile = "Dozewell.fdb";

}  // namespace

StorageSettings ConsoleStorage(const ConsoleEnvironment& environment) {
  StorageSettings storage = LoadStorageSettings(environment.programFolder, environment.dataFolder);
  // The database that ships beside the programs stays as shipped: each console works on its copy.
  if (storage.hostName.isEmpty() &&
      (storage.path.isEmpty() || QDir(storage.path) == QDir(environment.programFolder))) {
    storage.path = environment.dataFolder;
    const QString database = QDir(storage.path).filePath(storage.fileName);
    if (!QFile::exists(database)) {
      QDir().mkpath(storage.path);
      QFile::copy(QDir(environment.programFolder).filePath(QLatin1String(kDatabaseFile)), database);
      QFile(database).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
  }
  return storage;
}

TMPManager::TMPManager(Host& host, ManagerOptions options)
    : options_(std::move(options)),
      environment_(MakeConsoleEnvironment(host, options_.dataFolder, options_.programFolder)),
      config_(environment_),
      dataModule_(ConsoleStorage(environment_)),
      holidays_(dataModule_.connection()),
      registry_(
          dataModule_.connection(), [this] { return Now(); },
          [this](const StoreConnection& source) {
            auto computer = std::make_shared<TComputer>(source, *this);
            computer->UseStoreThread(&storeThread_);
            return computer;
          },
          [this](const TComputer& computer) { checks_.Jobs().Cancel(&computer); }),
      schemes_(dataModule_.connection()),
      storeThread_(dataModule_.connection()),
      wakes_(environment_, config_.Settings(), registry_.Computers(), owner_,
             [this] { return Now(); }),
      checks_(environment_, config_, dataModule_.connection(), registry_, schemes_, holidays_,
              wakes_, storeThread_, owner_, [this] { return Now(); }) {
  connect(&wakes_, &WakeService::ComputerChanged, this, &TMPManager::ComputerChanged);
  connect(&wakes_, &WakeService::ComputersChanged, this, &TMPManager::ComputersChanged);
  connect(&registry_, &ComputerRegistry::ComputersChanged, this, &TMPManager::ComputersChanged);
  connect(&checks_, &CheckService::ComputerChanged, this, &TMPManager::ComputerChanged);
  connect(&checks_, &CheckService::ComputersChanged, this, &TMPManager::ComputersChanged);
}

TMPManager::~TMPManager() {
  Shutdown();
}

bool TMPManager::Start() {
  config_.Load();
  bool opened = false;
  schemes_.ChangeSchemes([&](TPowerSchemesDB& schemes) {
    opened =
        OpenStore(dataModule_, registry_.Groups(), registry_.Computers(), schemes, startError_);
  });
  if (!opened) {
    return false;
  }
  if (!holidays_.Load()) {
    startError_ = holidays_.LastError();
    return false;
  }
  checks_.ReadUnreachable();
  wakes_.Start(dataModule_.connection());
  return true;
}

void TMPManager::Shutdown() {
  checks_.Shutdown();
}

bool TMPManager::DebugSwitch(const QString& name) const {
  for (const QString& argument : options_.arguments) {
    if (!argument.startsWith(QLatin1Char('-')) && !argument.startsWith(QLatin1Char('/'))) {
      continue;
    }
    const QString word = argument.mid(1);
    if (word.compare(QStringLiteral("Debug-All"), Qt::CaseInsensitive) == 0 ||
        word.compare(QStringLiteral("Debug-") + name, Qt::CaseInsensitive) == 0) {
      return true;
    }
  }
  return false;
}

DateTime TMPManager::Now() const {
  return options_.now ? options_.now() : LocalDateTimeOf(environment_.host->clock().localTime());
}

void TMPManager::StatusAdded(const TComputer& computer, const StatusEntry& entry) {
  emit HistoryAdded(computer.ComputerName(), entry.text);
}

}  // namespace dw
