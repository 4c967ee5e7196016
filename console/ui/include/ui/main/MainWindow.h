#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QSize>
#include <cstdint>
#include <memory>

#include "management/manager/WorkManager.h"
#include "ui/main/ConsoleWindows.h"

class QLabel;
class QMenu;
class QStackedWidget;
class QSystemTrayIcon;

namespace dw {
class Host;
}

namespace dw::ui {

class TGettingStartedForm;
class TOverviewPage;
class TSplashForm;
class WindowPrompts;

// How the window starts; tests shorten the splash and leave the deferred start-up out.
struct MainFormOptions {
  ManagerOptions manager;
  bool splash = true;
  int splashMinimumMs = 3000;
  bool deferredStartup = true;
};

// The menu items and actions of the window itself.
struct MainActions {
  QAction* ExitAction = nullptr;
  QAction* WizardAction = nullptr;
  QAction* EditPowerSchemesAction = nullptr;
  QAction* ConversionRatesAction = nullptr;
  QAction* HolidaysAction = nullptr;
  QAction* ShowTipsAction = nullptr;
  QAction* GettingStartedAction = nullptr;  // F1
  QAction* AboutAction = nullptr;
  QMenu* ReportsMenu = nullptr;
};

// Windows before 2000 (the 95 family, NT 4.0 and older) cannot run the console.
[[nodiscard]] bool IsWindowsSupported(int windowsKind);

// The console's window: owner of the work manager, the network overview page or the single-PC
// page, the menus, start-up and closing, and running on in the background.
class TMainForm : public QMainWindow {
  Q_OBJECT

 public:
  // The network mode's designed size: the placement never makes the window smaller.
  static constexpr QSize kDesignSize{780, 540};
  static constexpr QSize kSinglePCSize{781, 520};
  // The size of a first start, when Screens.ini has no placement yet.
  static constexpr QSize kFirstSize{1140, 640};

  // prompts: message boxes when null.
  TMainForm(Host& host, MainFormOptions options, ConsoleWindows windows,
            WindowPrompts* prompts = nullptr, QWidget* parent = nullptr);
  ~TMainForm() override;

  [[nodiscard]] TMPManager& Manager() { return *manager_; }
  [[nodiscard]] TOverviewPage& Overview() { return *overview_; }
  [[nodiscard]] const MainActions& Actions() const { return actions_; }
  [[nodiscard]] bool StartFailed() const { return startFailed_; }
  [[nodiscard]] bool SinglePCMode() const { return singlePC_; }
  [[nodiscard]] QString ScreensFile() const;
  // The status line's text: which PC the console works from.
  [[nodiscard]] QString HostText() const;

  // Shows the window again (also from the background), in front, and flashes it.
  void Activate();
  // Closes without asking (end of the session, a failed start).
  void ForceClose();
  // Runs once the window is on screen: tips, first-run wizard, first scan, automatic checks.
  void DeferredStartup();
  // A power broadcast (powerEvent code), on the window's thread: after a resume, a power status
  // change or an OEM event the single-PC page shows the PC's state again about a second later.
  void PowerBroadcast(std::uint32_t eventCode);

  // The window's own actions, one each.
  void EditPowerSchemes();
  void RunWizard();
  void ChangeConversionRates();
  void EditHolidays();
  void ShowTips();
  // The guide for a new administrator, opened once and brought to the front again.
  void ShowGettingStarted();
  void ShowAbout();
  void OpenReport(ReportKind kind);
  // Days using a deleted scheme lose it; computers using a changed one get it sent again.
  void ReconcileComputers(const SchemeChanges& changes);
  // Shows what a command of another process (dwctl) changed in the console's records.
  void ShowOutsideChanges();

 signals:
  // The window has closed for good: the program ends.
  void Closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void makeMenus();
  void makePages();
  void start(TSplashForm* splash);
  void setMode(bool singlePC);
  void runInBackground();
  void restorePlacement();

  Host& host_;
  MainFormOptions options_;
  ConsoleWindows windows_;
  std::unique_ptr<WindowPrompts> ownPrompts_;
  WindowPrompts& prompts_;
  std::unique_ptr<TMPManager> manager_;
  MainActions actions_;
  QStackedWidget* pages_ = nullptr;
  TOverviewPage* overview_ = nullptr;
  QWidget* singlePCPage_ = nullptr;
  QSystemTrayIcon* tray_ = nullptr;
  QLabel* hostLabel_ = nullptr;
  // Which console runs the automatic checks, where several share a database on a server.
  QLabel* checksLabel_ = nullptr;
  QPointer<TGettingStartedForm> guide_;
  bool singlePC_ = false;
  bool placementLoaded_ = false;
  bool forcedExit_ = false;
  bool startFailed_ = false;
  bool startupDone_ = false;
  bool startupPosted_ = false;
};

}  // namespace dw::ui
