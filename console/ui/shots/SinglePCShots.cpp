// The single-PC page of a console whose own PC runs the agent, has a scheme for every day and
// has slept for some evenings.
#include <fstream>
#include <mutex>

#include "ShotConsole.h"
#include "Shots.h"
#include "linuxhost/LinuxHost.h"
#include "management/computers/ComputerModel.h"
#include "shared/PowerActions.h"
#include "ui/main/WindowPrompts.h"
#include "ui/overview/SinglePCPage.h"

namespace dw::shots {
namespace {

// ShotConsole(true) installs the agent on the simulated ADMIN PC, so the page shows a local PC
// with the agent present.
ShotRegistrar registrar("single-pc", [](ShotContext& shots) {
  ShotConsole console(true);
  TMPManager& manager = console.manager();
  // The conversion rates are written into the data folder after the manager has started.
  std::ofstream(console.dataFolder() / "defaults.ini")
      << "[Conversions]\nWattagePerPC=375\nCostPerKwh=0.19\nDefraCO2ConversionFactor=0.537\n";
  auto office = manager.Catalogue().NewScheme();
  office->SetName("Office Day");
  office->SetDescription("Weekdays");
  office->SetStandbyHibernateAC(1800, 0);
  QString error;
  // The returned id is the scheme assigned to every weekday below. Any error text is ignored.
  const std::int32_t scheme = manager.Catalogue().StoreNewScheme(std::move(office), error);
  ui::MessageBoxPrompts prompts;
  ui::TSinglePCPage page(manager, prompts);
  page.setWindowTitle(QStringLiteral("Dozewell"));
  page.setFixedSize(ui::TSinglePCPage::kWindowSize);
  // The page creates or finds the record for its own PC, and that record is marked installed and
  // saved before events are stored on it.
  TComputer* local = page.EnsureLocalComputer();
  local->SetIsInstalled(true);
  for (int day = 1; day <= 7; ++day) {
    local->SetDayScheme(day, scheme);
  }
  (void)local->Save();
  TActionLogStreamWriter writer;
  const DateTime start = 45355;
  for (int day = 0; day < 9; ++day) {
    // There are nine suspend/wake pairs. Day d logs a suspend at start + d + 0.76 and a wake at
    // start + d + 1.31, so each wake falls 0.55 after its suspend. Even days log a user suspend
    // and odd days an automatic one. For example, day 0 spans 45355.76 to 45356.31.
    writer.Append(day % 2 == 0 ? kActionSuspend : kActionAutoSuspend, start + day + 0.76);
    writer.Append(kActionWakeUp, start + day + 1.31);
  }
  TActionLogReader log;
  // The writer's bytes are read back as a log, so the events reach the computer the same way a
  // read history would.
  log.LoadFromStream(writer.bytes());
  (void)local->StoreEvents(log);
  page.Refresh();
  shots.save(page, QStringLiteral("single-pc"));
});

// The page of a console on a Linux PC, which has no agent of its own.
ShotRegistrar linuxRegistrar("single-pc-linux", [](ShotContext& shots) {
  test::TempDir folder;
  linuxhost::LinuxHost host;
  ManagerOptions options;
  options.dataFolder = QString::fromStdString((folder.path() / "data").string());
  options.programFolder =
      QString::fromStdString(std::filesystem::path(DW_CONSOLE_AGENT).parent_path().string());
  // This uses the LinuxHost directly, with no simulated fleet.
  TMPManager manager(host, options);
  // Unlike ShotConsole, a failed start only prints the error and returns, so this group gives no
  // picture and the run goes on.
  if (!manager.Start()) {
    std::fprintf(stderr, "console: %s\n", qPrintable(manager.StartError()));
    return;
  }
  ui::MessageBoxPrompts prompts;
  ui::TSinglePCPage page(manager, prompts);
  page.setWindowTitle(QStringLiteral("Dozewell"));
  page.setFixedSize(ui::TSinglePCPage::kWindowSize);
  page.Refresh();
  shots.save(page, QStringLiteral("single-pc-linux"));
});

}  // namespace
}  // namespace dw::shots
