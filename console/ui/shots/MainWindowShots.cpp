// The main window with a small office, its context menu, the tips window, the about box and the
// splash.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "Dwsim.h"
#include "Shots.h"
#include "management/manager/WorkManager.h"
#include "sim/Machine.h"
#include "sim/SimHost.h"
#include "ui/main/AboutBox.h"
#include "ui/main/GettingStartedWindow.h"
#include "ui/main/MainWindow.h"
#include "ui/main/SplashScreen.h"
#include "ui/main/TipOfDay.h"
#include "ui/main/WindowPrompts.h"
#include "ui/overview/OverviewModels.h"
#include "ui/overview/OverviewPage.h"

namespace dw::shots {
namespace {

// The administrator's PC of a simulated office, powered off again at the end.
class OfficeConsole {
 public:
  // Creates a simulated machine in the temporary folder and switches it on before opening it as
  // the host. It then writes a Config.ini into the data folder, which the main window is later
  // pointed at.
  OfficeConsole() {
    fleet_ = folder_.filePath(QStringLiteral("fleet")).toStdString();
    // The administrator's address sits in the same 127.0.1.x range as the office PCs that
    // fillOffice registers (.11 to .17).
    dwsim::runOrExit({"create", fleet_, "ADMINPC", "--ip", "127.0.1.10", "--windows", "5.1"});
    dwsim::runOrExit({"power", fleet_, "ADMINPC", "on"});
    auto machine = sim::Machine::open(fleet_ + "/ADMINPC");
    host_ = std::make_unique<sim::SimHost>(machine.value());
    QDir(folder_.path()).mkpath(QStringLiteral("data"));
    QFile config(dataFolder() + QStringLiteral("/Config.ini"));
    if (config.open(QIODevice::WriteOnly)) {
      config.write("[Settings]\r\nNetworked=1\r\nNetwork Scan Style=1\r\n");
    }
  }
  // The destructor body runs before any member is destroyed, so the machine is switched off while
  // folder_ and its fleet still exist.
  ~OfficeConsole() { dwsim::runOrExit({"power", fleet_, "ADMINPC", "off"}); }

  Host& host() { return *host_; }
  QString dataFolder() const { return folder_.filePath(QStringLiteral("data")); }

 private:
  // Declared first, so the folder is created before the constructor builds paths in it and removed
  // after host_ is gone.
  QTemporaryDir folder_;
  std::string fleet_;
  std::unique_ptr<sim::SimHost> host_;
};

// Returns the id that StoreNewScheme gives the new scheme. Its error text is not looked at.
qint32 addScheme(TMPManager& manager, const std::string& name, const std::string& description) {
  auto scheme = manager.Catalogue().NewScheme();
  scheme->SetName(name);
  scheme->SetDescription(description);
  QString error;
  return manager.Catalogue().StoreNewScheme(std::move(scheme), error);
}

// The office of scripts/run and a few more PCs, in the states an administrator meets.
void fillOffice(TMPManager& manager) {
  const qint32 office = addScheme(manager, "Office Day",
                                  "Screens off after 10 minutes, standby after 30; suspend at "
                                  "19:00 when idle for 20 minutes");
  const qint32 weekend = addScheme(manager, "Weekend", "Hibernate after 15 minutes idle");
  (void)manager.Registry().Groups().AddGroup(QStringLiteral("Accounts"));
  (void)manager.Registry().Groups().AddGroup(QStringLiteral("Front Desk"));
  // One row of the office. The state value is passed straight to SetState. toSend marks schemes
  // waiting to go out, and an empty error string clears the last error.
  struct PC {
    const char* name;
    const char* address;
    bool installed;
    bool weekendScheme;
    int state;
    bool toSend;
    const char* error;
  };
  const PC pcs[] = {
      {"RECEPTION", "127.0.1.11", true, false, kConnected, false, ""},
      {"ACCOUNTS", "127.0.1.12", true, true, kDisconnected, true, ""},
      {"OFFICESRV", "127.0.1.13", true, false, kQueued, true, ""},
      {"STOREROOM", "127.0.1.14", true, false, kDisconnected, true, "No answer from the agent"},
      {"TRAINING", "127.0.1.15", false, false, kDisconnected, false, ""},
      {"MEETING", "127.0.1.16", true, false, kDisconnected, false, ""},
      {"LAB-PC", "127.0.1.17", true, false, kDisconnected, false, ""},
  };
  // DateTime counts days, so now - 0.1 is 2.4 hours ago and 14.9 / 24 below is 14:54.
  const DateTime now = manager.Now();
  for (const PC& pc : pcs) {
    // Returns the computer whether or not it was already known; the added flag is not used.
    auto [computer, added] = manager.Registry().FoundComputer(QString::fromLatin1(pc.name),
                                                              QString::fromLatin1(pc.address));
    computer->SetIsInstalled(pc.installed);
    // Days 1 to 7 all get Office Day, or -1 on a PC without the agent installed. Days 6 and 7 are
    // then replaced by Weekend where weekendScheme is set.
    for (int day = 1; day <= 7; ++day) {
      computer->SetDayScheme(day, pc.installed ? office : -1);
    }
    if (pc.weekendScheme) {
      computer->SetDayScheme(6, weekend);
      computer->SetDayScheme(7, weekend);
    }
    computer->SetSchemesToSend(pc.toSend);
    if (pc.installed) {
      computer->SetConnected(now - 0.1);
    }
    // Calls the TFireBirdComputer version of SetLastError explicitly.
    computer->TFireBirdComputer::SetLastError(QString::fromLatin1(pc.error));
    computer->SetState(pc.state);
    // Only the queued PC is shown mid-connection; every other PC is idle.
    computer->SetOperation(pc.state == kQueued ? kOpConnecting : kOpIdle);
    (void)manager.Registry().Computers().Save(*computer);
  }
  // Switched off since the last good check; put to sleep by its own evening task.
  const DateTime today = dateOf(now);
  // MEETING gets a last good check at 14:54 today and 0 for the second time. LAB-PC gets 19:30,
  // with 19:00 as the time of its evening task.
  manager.Registry()
      .FindComputer(QStringLiteral("MEETING"))
      ->SetNotResponding({today + 14.9 / 24, 0});
  manager.Registry()
      .FindComputer(QStringLiteral("LAB-PC"))
      ->SetNotResponding({today + 19.5 / 24, today + 19.0 / 24});
}

// A renderer has no one to answer a message box: an error ends it.
class StderrPrompts : public ui::MessageBoxPrompts {
 public:
  // Prints the message and exits with status 1.
  void Error(const QString& text) override {
    std::fprintf(stderr, "%s\n", qPrintable(text));
    std::exit(1);
  }
};

// Expands every top-level row that has children, so the day rows under each computer are visible
// in the picture.
void expandDayRows(ui::TOverviewPage& page) {
  ui::TComputersModel& model = page.ComputersModel();
  for (int row = 0; row < model.rowCount(); ++row) {
    if (model.rowCount(model.index(row, 0)) > 0) {
      page.ComputersView().expand(model.index(row, 0));
    }
  }
}

dw::shots::ShotRegistrar mainWindow("main-window", [](ShotContext& shots) {
  OfficeConsole console;
  ui::MainFormOptions options;
  options.manager.dataFolder = console.dataFolder();
  // The program folder is the directory that holds the file named by DW_CONSOLE_AGENT.
  options.manager.programFolder = QFileInfo(QStringLiteral(DW_CONSOLE_AGENT)).path();
  // With the splash and deferred startup both off, the window is pictured as it starts up.
  options.splash = false;
  options.deferredStartup = false;
  // The editor, the reports and the other windows are connected where the program is assembled;
  // their menu items show here as they will there.
  ui::ConsoleWindows windows;
  windows.editSchemes = [](QWidget*, TMPManager&) { return SchemeChanges{}; };
  windows.selectSchemes = [](QWidget*, TMPManager&, const std::array<qint32, 7>&) {
    return std::optional<ui::DaySchemeChoice>();
  };
  windows.pcHistory = [](QWidget*, TMPManager&, TComputer&) {};
  windows.report = [](QWidget*, TMPManager&, ui::ReportKind) {};
  StderrPrompts prompts;
  ui::TMainForm window(console.host(), options, windows, &prompts);
  // The office is filled through the window's own manager after construction, then FillGroups
  // rebuilds the overview from it.
  fillOffice(window.Manager());
  window.Overview().FillGroups();
  window.resize(1140, 600);
  window.move(60, 60);
  expandDayRows(window.Overview());
  QTreeView& view = window.Overview().ComputersView();
  // Row 0 of the model, which the code names accounts, is selected as a whole row for the picture.
  const QModelIndex accounts = window.Overview().ComputersModel().index(0, 0);
  view.selectionModel()->select(accounts, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  shots.save(window, QStringLiteral("main-window"));

  // The popup opens at the centre of the first row's computer cell, mapped to screen coordinates.
  // It is a separate window, so saveScreenAround captures the screen around the main window.
  const QRect row = view.visualRect(
      window.Overview().ComputersModel().index(0, ui::TComputersModel::kColumnComputer));
  window.Overview().ComputersMenu().popup(view.viewport()->mapToGlobal(row.center()));
  shots.saveScreenAround(window, QStringLiteral("main-window-context-menu"));
  // The menu is closed before the getting-started window opens, so it does not show in the next
  // picture.
  window.Overview().ComputersMenu().close();
  window.ShowGettingStarted();
  // The guide is found as a child of the window; if none is found, no picture is taken.
  if (auto* guide = window.findChild<ui::TGettingStartedForm*>()) {
    shots.save(*guide, QStringLiteral("getting-started"));
    guide->close();
  }
  // After Shutdown, every registered computer is set back to disconnected and idle before the
  // window and console go out of scope.
  window.Manager().Shutdown();
  for (int i = 0; i < window.Manager().Registry().ComputerCount(); ++i) {
    window.Manager().Registry().Computer(i)->SetState(kDisconnected);
    window.Manager().Registry().Computer(i)->SetOperation(kOpIdle);
  }
});

dw::shots::ShotRegistrar tips("tips", [](ShotContext& shots) {
  ui::TTipOfDay tips;
  ui::SetUpConsoleTips(tips);
  tips.CheckBoxChecked = true;
  tips.CheckBoxEnabled = false;
  // The window is modal: its picture is taken from inside its own event loop.
  QTimer::singleShot(0, [&] {
    shots.save(*tips.Window(), QStringLiteral("tips"));
    tips.Window()->accept();
  });
  tips.Execute();
});

dw::shots::ShotRegistrar about("about", [](ShotContext& shots) {
  // The about box is given the same version string for both of its arguments.
  ui::TAboutForm about(QStringLiteral("5.3.2.0"), QStringLiteral("5.3.2.0"));
  shots.save(about, QStringLiteral("about"));
});

dw::shots::ShotRegistrar splash("splash", [](ShotContext& shots) {
  ui::TSplashForm splash;
  shots.save(splash, QStringLiteral("splash"));
});

}  // namespace
}  // namespace dw::shots
