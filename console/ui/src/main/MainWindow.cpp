/*
 * Runs the console's main window. It owns the TMPManager, builds the menus and the overview page,
 * and switches between a network overview and a single-PC page according to the networked setting.
 * The constructor creates the data folder and shows an optional splash, then start connects the
 * manager's notifications and starts it. DeferredStartup, posted from the first show, runs the
 * tips, the wizard when no configuration exists, and a first scan or refresh before automatic
 * checks begin. Closing asks whether to exit, cancel or go to the tray, then saves groups and
 * computers and emits Closed.
 */
#include "ui/main/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSessionManager>
#include <QStackedWidget>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>

#include "platform/Files.h"
#include "platform/Host.h"
#include "shared/WindowsFamily.h"
#include "store/ConsoleSettings.h"
#include "ui/main/AboutBox.h"
#include "ui/main/GettingStartedWindow.h"
#include "ui/main/Resources.h"
#include "ui/main/ScreenPlacement.h"
#include "ui/main/SplashScreen.h"
#include "ui/main/TipOfDay.h"
#include "ui/main/WindowPrompts.h"
#include "ui/overview/OverviewModels.h"
#include "ui/overview/OverviewPage.h"

namespace dw::ui {

bool IsWindowsSupported(int windowsKind) {
  // Only kinds from kWin32s to kWinNT4 inclusive are rejected; kinds below or above that range
  // pass.
  return windowsKind < kWin32s || windowsKind > kWinNT4;
}

TMainForm::TMainForm(Host& host, MainFormOptions options, ConsoleWindows windows,
                     WindowPrompts* prompts, QWidget* parent)
    : QMainWindow(parent),
      host_(host),
      options_(std::move(options)),
      windows_(std::move(windows)),
      ownPrompts_(prompts ? nullptr : std::make_unique<MessageBoxPrompts>(this)),
      prompts_(prompts ? *prompts : *ownPrompts_) {
  InitResources();
  setWindowIcon(QIcon(QStringLiteral(":/icons/dozewell.svg")));
  // The manager must exist before makePages, because the overview page takes a reference to it.
  manager_ = std::make_unique<TMPManager>(host_, options_.manager);
  // The data folder is shared by every user of the PC.
  (void)CreateDataFolder(manager_->Environment().dataFolder, [this](const QString& folder) {
    (void)host_.files().setAccessList(folder.toStdString(), AccessList{});
  });

  std::unique_ptr<TSplashForm> splash;
  // The splash is painted before the menus, the pages and the manager's start, so it is on screen
  // while they run.
  if (options_.splash) {
    splash = std::make_unique<TSplashForm>();
    splash->ShowAndWaitPainted();
  }
  makeMenus();
  makePages();
  // Which PC the console works from: this real one, or a simulated one.
  hostLabel_ = new QLabel(tr("Running on %1").arg(QString::fromStdString(host_.description())));
  statusBar()->addWidget(&overview_->CountsLabel());
  checksLabel_ = new QLabel;
  checksLabel_->hide();
  // The label stays hidden while the auto-check holder text is empty, and it appears once the text
  // is set.
  connect(&manager_->Checks(), &CheckService::AutoCheckHolderChanged, checksLabel_,
          [this](const QString& text) {
            checksLabel_->setText(text);
            checksLabel_->setVisible(!text.isEmpty());
          });
  statusBar()->addPermanentWidget(checksLabel_);
  statusBar()->addPermanentWidget(hostLabel_);
  // Roomy until the user chooses otherwise; never below the designed size.
  resize(kFirstSize);
  // A saved placement, when there is one, overrides kFirstSize.
  restorePlacement();
  setWindowTitle(tr("Dozewell Console"));
  QGuiApplication::setApplicationDisplayName(tr("Dozewell Console"));
  // start gets the splash so it can close it; the splash itself is destroyed when the constructor
  // returns.
  start(splash.get());

  // The session ends: no questions, everything saved.
  connect(qApp, &QGuiApplication::commitDataRequest, this,
          [this](QSessionManager&) { ForceClose(); });
}

TMainForm::~TMainForm() {
  // Placement is saved only in overview mode, because single-PC mode fixes the size at
  // kSinglePCSize.
  if (!singlePC_) {
    SaveScreenPlacement(*this, ScreensFile(), QStringLiteral("Main"));
  }
  // The manager is shut down here, before the members are destroyed.
  manager_->Shutdown();
}

QString TMainForm::HostText() const {
  return hostLabel_->text();
}

QString TMainForm::ScreensFile() const {
  return manager_->Environment().dataFolder + QString::fromLatin1(kScreensFile);
}

void TMainForm::makeMenus() {
  const auto action = [this](const QString& caption, void (TMainForm::*run)()) {
    auto* made = new QAction(caption, this);
    connect(made, &QAction::triggered, this, run);
    return made;
  };
  actions_.ExitAction = new QAction(tr("E&xit"), this);
  connect(actions_.ExitAction, &QAction::triggered, this, &QWidget::close);
  actions_.WizardAction = action(tr("Start Dozewell &Wizard"), &TMainForm::RunWizard);
  actions_.EditPowerSchemesAction = action(tr("&Edit Power Schemes"), &TMainForm::EditPowerSchemes);
  actions_.EditPowerSchemesAction->setIconText(tr("Edit Schemes"));
  actions_.EditPowerSchemesAction->setIcon(QIcon(QStringLiteral(":/overview/schemes.svg")));
  actions_.ConversionRatesAction =
      action(tr("&Change conversion rates"), &TMainForm::ChangeConversionRates);
  actions_.HolidaysAction = action(tr("&Holidays"), &TMainForm::EditHolidays);
  actions_.ShowTipsAction = action(tr("Show Tips"), &TMainForm::ShowTips);
  actions_.GettingStartedAction = action(tr("&Getting started"), &TMainForm::ShowGettingStarted);
  actions_.GettingStartedAction->setShortcut(QKeySequence::HelpContents);
  actions_.AboutAction = action(tr("&About"), &TMainForm::ShowAbout);
  // Each configure action is enabled only when its dialog callback is set; the slots also check
  // the callback before calling it.
  actions_.WizardAction->setEnabled(static_cast<bool>(windows_.wizard));
  actions_.EditPowerSchemesAction->setEnabled(static_cast<bool>(windows_.editSchemes));
  actions_.ConversionRatesAction->setEnabled(static_cast<bool>(windows_.conversionRates));
  actions_.HolidaysAction->setEnabled(static_cast<bool>(windows_.holidays));

  actions_.ReportsMenu = new QMenu(tr("&Reports"), this);
  // A null caption marks a separator. QT_TR_NOOP only marks a text for translation, and tr
  // translates it when the item is made.
  const std::pair<const char*, ReportKind> reports[] = {
      {QT_TR_NOOP("Total hours saved"), ReportKind::HoursSaved},
      {QT_TR_NOOP("Total hours saved via power tasks"), ReportKind::HoursSavedViaTasks},
      {nullptr, {}},
      {QT_TR_NOOP("Total cost saved"), ReportKind::CostSaved},
      {QT_TR_NOOP("Total cost saved via power tasks"), ReportKind::CostSavedViaTasks},
      {nullptr, {}},
      {QT_TR_NOOP("Carbon emissions saving report"), ReportKind::CarbonSaved},
      {QT_TR_NOOP("Carbon emissions saving via power tasks"), ReportKind::CarbonSavedViaTasks},
      {nullptr, {}},
      {QT_TR_NOOP("PCs suspended by Dozewell"), ReportKind::PCsSuspended},
      {QT_TR_NOOP("Schemes in use"), ReportKind::SchemesInUse},
      {nullptr, {}},
      {QT_TR_NOOP("What keeps PCs awake"), ReportKind::PCsAwake},
  };
  for (const auto& [caption, kind] : reports) {
    if (!caption) {
      actions_.ReportsMenu->addSeparator();
      continue;
    }
    QAction* item = actions_.ReportsMenu->addAction(tr(caption));
    item->setEnabled(static_cast<bool>(windows_.report));
    // kind is captured through an init-capture, because structured bindings cannot be captured
    // directly before C++20.
    connect(item, &QAction::triggered, this, [this, kind = kind] { OpenReport(kind); });
  }
}

void TMainForm::makePages() {
  // The overview page shares the edit-schemes action and the reports menu with the window's own
  // menus.
  overview_ = new TOverviewPage(*manager_, prompts_, windows_, actions_.EditPowerSchemesAction,
                                actions_.ReportsMenu);
  pages_ = new QStackedWidget;
  pages_->addWidget(overview_);
  setCentralWidget(pages_);

  QMenu* file = menuBar()->addMenu(tr("&File"));
  file->addAction(actions_.ExitAction);
  QMenu* configure = menuBar()->addMenu(tr("Configure"));
  configure->addAction(actions_.WizardAction);
  configure->addAction(actions_.EditPowerSchemesAction);
  configure->addAction(overview_->Actions().FindPCsAction);
  configure->addAction(actions_.HolidaysAction);
  configure->addSeparator();
  configure->addAction(actions_.ConversionRatesAction);
  configure->addAction(actions_.ShowTipsAction);
  menuBar()->addMenu(actions_.ReportsMenu);
  QMenu* help = menuBar()->addMenu(tr("&Help"));
  help->addAction(actions_.GettingStartedAction);
  help->addAction(actions_.AboutAction);
}

void TMainForm::restorePlacement() {
  RestoreScreenPlacement(*this, kDesignSize, ScreensFile(), QStringLiteral("Main"));
  // placementLoaded_ lets setMode skip a second restore when the mode has not changed.
  placementLoaded_ = true;
}

void TMainForm::start(TSplashForm* splash) {
  // The deadline starts before the manager does, so the start-up work counts toward the splash's
  // minimum. With splashMinimumMs at 2000 and 1500 ms spent starting, the splash stays 500 ms
  // longer.
  QDeadlineTimer splashTime(options_.splashMinimumMs);
  // Notifications of the workers reach the lists on this thread, one repaint per burst.
  connect(manager_.get(), &TMPManager::ComputersChanged, overview_,
          &TOverviewPage::ComputersChanged, Qt::QueuedConnection);
  connect(manager_.get(), &TMPManager::ComputerChanged, overview_, &TOverviewPage::ComputerChanged,
          Qt::QueuedConnection);
  // On a failed start, startFailed_ makes DeferredStartup close the window, and forcedExit_ makes
  // closeEvent skip the exit question.
  if (!manager_->Start()) {
    if (splash) {
      splash->close();
    }
    prompts_.Error(tr("There was a problem initialising Dozewell.") + QStringLiteral("\r\n") +
                   tr("The error was:") + QStringLiteral("\r\n") + manager_->StartError() +
                   QStringLiteral("\r\n") + tr("Cannot continue."));
    startFailed_ = true;
    forcedExit_ = true;
    return;
  }
  overview_->FillGroups();
  if (splash) {
    // A local event loop keeps events flowing while the splash's remaining time runs out; once the
    // deadline has passed, remainingTime is 0 and the loop quits at once.
    QEventLoop wait;
    QTimer::singleShot(splashTime.remainingTime(), &wait, &QEventLoop::quit);
    wait.exec();
    splash->close();
  }
  // When the settings are not networked, the window uses single-PC mode.
  setMode(!manager_->Config().Settings().networked);
}

void TMainForm::setMode(bool singlePC) {
  const bool changed = singlePC != singlePC_;
  singlePC_ = singlePC;
  // Updates stay off while widgets are hidden, swapped and resized, so the change paints only
  // once.
  setUpdatesEnabled(false);
  actions_.ReportsMenu->menuAction()->setVisible(!singlePC);
  overview_->Actions().FindPCsAction->setVisible(!singlePC);
  // Closed days keep a network's PCs asleep; one PC on its own has no office calendar.
  actions_.HolidaysAction->setVisible(!singlePC);
  if (singlePC) {
    if (!singlePCPage_) {
      // The single-PC page is made on first use; without a callback, a plain empty QWidget is
      // shown.
      singlePCPage_ = windows_.singlePCPage ? windows_.singlePCPage(this, *manager_) : new QWidget;
      pages_->addWidget(singlePCPage_);
    }
    // Leaving the maximized or minimized state first lets the fixed size take effect.
    setWindowState(Qt::WindowNoState);
    setFixedSize(kSinglePCSize);
    pages_->setCurrentWidget(singlePCPage_);
    if (windows_.refreshSinglePC) {
      windows_.refreshSinglePC();
    }
  } else {
    // Clearing the limits undoes the setFixedSize of single-PC mode.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Placement is restored only when coming from single-PC mode, or when none has been loaded
    // yet.
    if (changed || !placementLoaded_) {
      restorePlacement();
    }
    pages_->setCurrentWidget(overview_);
  }
  setUpdatesEnabled(true);
}

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // DeferredStartup is posted only once, on the first show, and only when deferredStartup is set.
  // The zero-delay timer runs it after the show event has been handled.
  if (!startupPosted_ && options_.deferredStartup) {
    startupPosted_ = true;
    QTimer::singleShot(0, this, &TMainForm::DeferredStartup);
  }
}

void TMainForm::DeferredStartup() {
  if (startupDone_) {
    return;
  }
  startupDone_ = true;
  // A failed start closes the window here; forcedExit_ is already set, so no exit question is
  // asked.
  if (startFailed_) {
    close();
    return;
  }
  TTipOfDay tips;
  SetUpConsoleTips(tips);
  tips.CheckBoxVisible = true;
  tips.CheckBoxChecked = true;
  // The checkbox is shown ticked but disabled, so the tips cannot be turned off at start-up.
  tips.CheckBoxEnabled = false;
  tips.Execute(this);

  // The wizard runs when the config file is missing or its settings did not load. If the file
  // still does not exist afterwards, the console closes without asking.
  if ((!QFile::exists(manager_->Config().ConfigFile()) || !manager_->Config().Settings().loaded) &&
      windows_.wizard) {
    RunWizard();
    if (!QFile::exists(manager_->Config().ConfigFile())) {
      ForceClose();
      return;
    }
  }
  // With an empty list in network mode, a scan for PCs starts at once.
  if (!singlePC_ && manager_->Registry().ComputerCount() == 0) {
    overview_->FindPCs();
  } else if (singlePC_ && windows_.refreshSinglePC) {
    windows_.refreshSinglePC();
  }
  // Automatic checks begin only after the wizard and the first scan or refresh.
  manager_->Checks().BeginAutoChecks(QStringLiteral("window"));
}

void TMainForm::ReconcileComputers(const SchemeChanges& changes) {
  (void)dw::ReconcileComputers(manager_->Registry(), changes);
}

void TMainForm::EditPowerSchemes() {
  if (!windows_.editSchemes) {
    return;
  }
  const SchemeChanges changes = windows_.editSchemes(this, *manager_);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ReconcileComputers(changes);
  QApplication::restoreOverrideCursor();
  if (singlePC_) {
    if (windows_.refreshSinglePC) {
      windows_.refreshSinglePC();
    }
  } else {
    overview_->ShowSelectedGroup();
  }
}

void TMainForm::RunWizard() {
  if (!windows_.wizard) {
    return;
  }
  const std::optional<SchemeChanges> changes = windows_.wizard(this, *manager_);
  // Settings are reloaded from the file only after a finished wizard, so a cancelled run keeps the
  // settings already in memory.
  if (changes && QFile::exists(manager_->Config().ConfigFile())) {
    manager_->Config().Settings().LoadSettings(manager_->Config().ConfigFile());
  }
  // The mode is applied again whether or not the wizard finished.
  setMode(!manager_->Config().Settings().networked);
  if (changes) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ReconcileComputers(*changes);
    QApplication::restoreOverrideCursor();
  }
  if (!singlePC_) {
    overview_->ShowSelectedGroup();
  }
}

void TMainForm::ChangeConversionRates() {
  // The reports read the rates anew each time; the single-PC page keeps its own until told.
  if (windows_.conversionRates && windows_.conversionRates(this, *manager_) && singlePC_ &&
      windows_.singlePCRatesChanged) {
    windows_.singlePCRatesChanged();
  }
}

void TMainForm::EditHolidays() {
  if (windows_.holidays) {
    windows_.holidays(this, *manager_);
  }
}

void TMainForm::ShowTips() {
  TTipOfDay tips;
  SetUpConsoleTips(tips);
  tips.CheckBoxVisible = false;
  tips.Execute(this);
}

void TMainForm::PowerBroadcast(std::uint32_t eventCode) {
  constexpr int kResumeSettleMs = 1000;
  const bool refresh =
      eventCode == powerEvent::ResumeCritical || eventCode == powerEvent::ResumeSuspend ||
      eventCode == powerEvent::ResumeAutomatic || eventCode == powerEvent::PowerStatusChange ||
      eventCode == powerEvent::OemEvent;
  // Only the resume, power-status and OEM events matter, and only in single-PC mode. The refresh
  // waits 1000 ms and checks singlePC_ again, because the mode may change in between.
  if (refresh && singlePC_ && windows_.refreshSinglePC) {
    QTimer::singleShot(kResumeSettleMs, this, [this] {
      if (singlePC_) {
        windows_.refreshSinglePC();
      }
    });
  }
}

void TMainForm::ShowGettingStarted() {
  // The guide is made only once, as a modeless child; later calls just bring it to the front.
  if (!guide_) {
    // Mnemonic ampersands are removed, so "&Edit Power Schemes" reads "Edit Power Schemes" in the
    // guide.
    const auto name = [](const QAction* action) { return action->text().remove(QLatin1Char('&')); };
    const OverviewActions& page = overview_->Actions();
    guide_ = new TGettingStartedForm(
        {name(actions_.WizardAction), name(page.FindPCsAction),
         name(actions_.EditPowerSchemesAction), name(actions_.HolidaysAction),
         name(page.ChangeSchemeAction), name(page.CheckNowAction), name(page.WakeNowAction),
         name(page.HistoryAction), name(actions_.ConversionRatesAction)},
        this);
  }
  guide_->show();
  guide_->raise();
  guide_->activateWindow();
}

void TMainForm::ShowAbout() {
  const QString console = FileVersionText(host_, QCoreApplication::applicationFilePath());
  // If a version cannot be read, its row shows an empty string.
  const QString agent = FileVersionText(host_, manager_->Environment().AgentProgram());
  TAboutForm(console, agent, this).exec();
}

void TMainForm::OpenReport(ReportKind kind) {
  if (windows_.report) {
    windows_.report(this, *manager_, kind);
  }
}

void TMainForm::ShowOutsideChanges() {
  if (startFailed_) {
    return;
  }
  if (singlePC_) {
    if (windows_.refreshSinglePC) {
      windows_.refreshSinglePC();
    }
  } else {
    overview_->Reload();
  }
}

void TMainForm::Activate() {
  show();
  // Only the minimized bit is cleared, and WindowActive is added, so a maximized state is kept.
  setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  raise();
  activateWindow();
  QApplication::alert(this);
}

void TMainForm::ForceClose() {
  forcedExit_ = true;
  close();
}

void TMainForm::runInBackground() {
  hide();
  // Without a system tray the window is only hidden; a later Activate, such as one from a second
  // start, shows it again.
  if (!QSystemTrayIcon::isSystemTrayAvailable()) {
    return;
  }
  // The tray icon and its menu are built on first use and reused after that.
  if (!tray_) {
    tray_ = new QSystemTrayIcon(windowIcon(), this);
    tray_->setToolTip(tr("Dozewell Console"));
    auto* menu = new QMenu(this);
    menu->addAction(tr("Show Dozewell"), this, &TMainForm::Activate);
    menu->addAction(tr("Exit"), this, &TMainForm::ForceClose);
    tray_->setContextMenu(menu);
    connect(tray_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason why) {
              if (why == QSystemTrayIcon::Trigger || why == QSystemTrayIcon::DoubleClick) {
                Activate();
              }
            });
  }
  tray_->show();
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // Only a close that is not forced, in overview mode, asks the user; single-PC mode and
  // ForceClose go straight to saving.
  if (!forcedExit_ && !singlePC_) {
    switch (prompts_.AskExit()) {
      case ExitChoice::Cancel:
        event->ignore();
        return;
      case ExitChoice::RunInBackground:
        event->ignore();
        runInBackground();
        return;
      case ExitChoice::Exit:
        break;
    }
  }
  (void)manager_->Registry().Groups().SaveChanges();
  (void)manager_->Registry().Computers().SaveAll();
  if (tray_) {
    tray_->hide();
  }
  event->accept();
  // Closed is emitted only after the close is accepted; main's queued handler then closes the
  // server and quits.
  emit Closed();
}

}  // namespace dw::ui
