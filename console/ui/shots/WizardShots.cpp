// The setup wizard's pages, on a console whose PC is a simulated machine with a fresh store.
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QWidget>
#include <filesystem>
#include <fstream>

#include "Dwsim.h"
#include "Shots.h"
#include "management/manager/WorkManager.h"
#include "sim/Machine.h"
#include "sim/SimHost.h"
#include "ui/wizard/WizardWindow.h"

namespace dw::shots {
namespace {

namespace fs = std::filesystem;

// The stub reports a network and a fixed naming context, and declines every dialog it is asked for
// (nullptr or nullopt). No extra window opens while the wizard is rendered.
class OfficeServices : public ui::WizardServices {
 public:
  bool NetworkPresent() override { return true; }
  std::unique_ptr<QWidget> ShowNetworkCheck(QWidget*) override { return nullptr; }
  QString DefaultNamingContext() override { return QStringLiteral("DC=office,DC=local"); }
  std::optional<QString> BrowseDirectory(QWidget*, const QString&) override { return std::nullopt; }
  std::optional<ui::SchemeNameAndDescription> EditScheme(QWidget*, TPowerScheme&) override {
    return std::nullopt;
  }
};

// If the simulated PC cannot be created, powered or opened, the function returns without any
// pictures instead of ending the process.
void renderWizard(ShotContext& shots) {
  QTemporaryDir folder;
  const fs::path root(folder.path().toStdString());
  const std::string fleet = (root / "fleet").string();
  if (dwsim::failureOf({"create", fleet, "ADMIN", "--ip", "127.0.9.2", "--windows", "5.1"}) ||
      dwsim::failureOf({"power", fleet, "ADMIN", "on"})) {
    return;
  }
  auto machine = sim::Machine::open(root / "fleet" / "ADMIN");
  if (!machine) {
    return;
  }
  sim::SimHost host(machine.value());
  // The agent and database are copied from the folder next to DW_CONSOLE_AGENT into the Program
  // Files folder on the simulated PC's C drive.
  const fs::path programs = root / "fleet" / "ADMIN" / "C" / "Program Files" / "Dozewell";
  const fs::path data = root / "data";
  fs::create_directories(programs);
  fs::create_directories(data);
  const fs::path shipped = fs::path(DW_CONSOLE_AGENT).parent_path();
  for (const char* file : {"dwAgent.exe", "Dozewell.fdb"}) {
    fs::copy_file(shipped / file, programs / file);
  }
  // Networked mode, a scan range and InitialSchemeCreated=0 give the wizard a fresh store to start
  // from.
  std::ofstream(data / "Config.ini") << "[Settings]\nNetworked=1\nNetwork Scan Style=1\n"
                                        "IP Start=192.168.1.10\nIP End=192.168.1.120\n"
                                        "Check Frequency=2\n[Schemes]\nInitialSchemeCreated=0\n";
  {
    ManagerOptions options;
    options.dataFolder = QString::fromStdString(data.string());
    options.programFolder = QString::fromStdString(programs.string());
    TMPManager manager(host, options);
    if (manager.Start()) {
      OfficeServices services;
      ui::TWizardForm wizard(manager, services);
      // The Next button is looked up once and reused. Each click advances one page: welcome, find
      // PCs, configure agent, database.
      auto* next = wizard.findChild<QPushButton*>(QStringLiteral("nextButton"));
      shots.save(wizard, QStringLiteral("wizard-welcome"));
      next->click();
      shots.save(wizard, QStringLiteral("wizard-find-pcs"));
      next->click();
      shots.save(wizard, QStringLiteral("wizard-configure-agent"));
      next->click();
      // The server choice and its fields are filled in only for the database picture. The local
      // choice is restored before Next, so the power-settings page is reached with a local
      // database.
      wizard.findChild<QRadioButton*>(QStringLiteral("serverDatabaseRadio"))->setChecked(true);
      for (const auto& [name, text] : {std::pair{"serverNameEdit", "db.office.example"},
                                       std::pair{"serverFolderEdit", "/var/lib/firebird/3.0/data"},
                                       std::pair{"serverUserEdit", "SYSDBA"}}) {
        wizard.findChild<QLineEdit*>(QLatin1String(name))->setText(QLatin1String(text));
      }
      shots.save(wizard, QStringLiteral("wizard-database"));
      wizard.findChild<QRadioButton*>(QStringLiteral("localDatabaseRadio"))->setChecked(true);
      next->click();
      shots.save(wizard, QStringLiteral("wizard-power-settings"));
      // Three Back clicks go from power settings to database, then to configure agent, then to
      // find PCs. There the stand-alone choice is picked, and Next goes on to the local-install
      // page.
      for (int page = 0; page < 3; ++page) {
        wizard.findChild<QPushButton*>(QStringLiteral("backButton"))->click();
      }
      wizard.findChild<QRadioButton*>(QStringLiteral("standAloneRadio"))->setChecked(true);
      shots.save(wizard, QStringLiteral("wizard-find-pcs-stand-alone"));
      next->click();
      shots.save(wizard, QStringLiteral("wizard-local-install"));
      // The wizard is hidden before the manager shuts down.
      wizard.hide();
    }
    manager.Shutdown();
  }
  // The result of the power-off is not checked.
  dwsim::failureOf({"power", fleet, "ADMIN", "off"});
}

ShotRegistrar registrar("wizard", renderWizard);

}  // namespace
}  // namespace dw::shots
