// The main window: placement, closing to the background, and one console per user and PC.
#include <gtest/gtest.h>

#include <QLocalSocket>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <fstream>

#include "UiFixture.h"
#include "management/manager/WorkManager.h"
#include "management/owner/OwnerSeat.h"
#include "shared/PowerActions.h"
#include "store/ConsoleSettings.h"
#include "ui/main/ConsoleWindowSet.h"
#include "ui/main/GettingStartedWindow.h"
#include "ui/main/MainWindow.h"
#include "ui/overview/OverviewPage.h"
#include "ui/overview/SinglePCPage.h"

namespace dw::ui {
namespace {

using testing::ConsoleFixture;
using testing::eventually;

class MainWindowTest : public ConsoleFixture {
 protected:
  // No splash and no deferred startup: startup work runs inside the constructor, so StartFailed
  // can be checked as soon as it returns.
  std::unique_ptr<TMainForm> makeWindow(ConsoleWindows windows = {}) {
    MainFormOptions options;
    options.manager = managerOptions();
    options.splash = false;
    options.deferredStartup = false;
    auto window =
        std::make_unique<TMainForm>(office_.consoleHost(), options, std::move(windows), &prompts_);
    EXPECT_FALSE(window->StartFailed());
    return window;
  }
  // Overwrites Screens.ini with a [Main] section holding only the lines given, so each case starts
  // from its own stored placement and no other.
  void writeScreens(const std::string& main) {
    std::ofstream(office_.dataFolder() / "Screens.ini") << "[Main]\r\n" << main;
  }
};

TEST_F(MainWindowTest, PlacementIsRestoredKeptAtItsDesignedSizeAndOnTheScreen) {
  const QSize design = TMainForm::kDesignSize;
  struct Case {
    const char* name;
    std::string stored;
    QRect expected;
  };
  // A placement that fits is kept; 780 wide at Left=100 is cut to 700; Left=-50 is moved to 20 and
  // narrowed to 750; anything smaller than kDesignSize becomes the design size at the origin.
  const Case cases[] = {
      {"as stored", "Left=10\r\nTop=20\r\nWidth=785\r\nHeight=545\r\n", QRect(10, 20, 785, 545)},
      {"past the right edge", "Left=100\r\nTop=20\r\nWidth=780\r\nHeight=545\r\n",
       QRect(100, 20, 700, 545)},
      {"off the left edge", "Left=-50\r\nTop=10\r\nWidth=800\r\nHeight=550\r\n",
       QRect(20, 10, 750, 550)},
      {"smaller than designed", "Left=5\r\nTop=6\r\nWidth=300\r\nHeight=200\r\n",
       QRect(0, 0, design.width(), design.height())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeScreens(c.stored);
    // A new window for each case reads the file written just before in its constructor.
    auto window = makeWindow();
    EXPECT_EQ(window->geometry(), c.expected);
    EXPECT_FALSE(window->isMaximized());
  }

  // SectionState=2 opens maximised even with a Width far too small to use.
  writeScreens("SectionState=2\r\nWidth=10\r\n");
  EXPECT_TRUE(makeWindow()->windowState().testFlag(Qt::WindowMaximized));

  // Written back when the window goes.
  writeScreens("Left=30\r\nTop=40\r\nWidth=790\r\nHeight=545\r\n");
  // The window is a temporary destroyed at the end of this statement, and going away writes the
  // geometry set here into Screens.ini.
  makeWindow()->setGeometry(50, 60, 800, 555);
  // Reads back what the closing window stored: the geometry set above, in the normal state.
  const WindowPlacement stored = RestoreWindowPlacement(
      WindowPlacement{}, QString::fromStdString((office_.dataFolder() / "Screens.ini").string()),
      QStringLiteral("Main"), 4000, 4000);
  EXPECT_EQ(stored, (WindowPlacement{50, 60, 800, 555, WindowPlacement::Normal}));
}

TEST_F(MainWindowTest, TheStatusLineNamesThePCTheConsoleWorksFrom) {
  EXPECT_EQ(makeWindow()->HostText(), QStringLiteral("Running on the simulated PC ADMIN"));
}

TEST_F(MainWindowTest, ClosingAsksAndRunningInTheBackgroundKeepsTheConsole) {
  auto window = makeWindow();
  // The spy counts Closed signals, which only a real exit sends.
  QSignalSpy closed(window.get(), &TMainForm::Closed);
  window->show();

  prompts_.exitChoice = ExitChoice::Cancel;
  // Cancel refuses the close and leaves the window up.
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->isVisible());

  prompts_.exitChoice = ExitChoice::RunInBackground;
  // Running in the background also refuses the close, so close() returns false, but the window is
  // hidden and kept, with no Closed signal.
  EXPECT_FALSE(window->close());
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(closed.count(), 0);

  // A later start brings it back.
  window->Activate();
  EXPECT_TRUE(window->isVisible());

  prompts_.exitChoice = ExitChoice::Exit;
  // Exit accepts the close and sends Closed once.
  EXPECT_TRUE(window->close());
  EXPECT_EQ(closed.count(), 1);
}

TEST_F(MainWindowTest, AResumeRefreshesTheSinglePCPageOnlyAfterAResumeOrPowerChange) {
  // Networked=0 in Config.ini puts the window in single-PC mode, which the ASSERT below relies on.
  std::ofstream(office_.dataFolder() / "Config.ini") << "[Settings]\nNetworked=0\n";
  int refreshes = 0;
  ConsoleWindows windows;
  // The page factory gives a plain widget and the refresh hook only counts calls, so refreshes are
  // seen without a real single-PC page.
  windows.singlePCPage = [](QWidget* parent, TMPManager&) { return new QWidget(parent); };
  windows.refreshSinglePC = [&refreshes] { ++refreshes; };
  MainFormOptions options;
  options.manager = managerOptions();
  options.splash = false;
  options.deferredStartup = false;
  TMainForm window(office_.consoleHost(), options, windows, &prompts_);
  ASSERT_TRUE(window.SinglePCMode());
  // Building the window may itself refresh, so counts are taken relative to this one.
  const int atStart = refreshes;

  // Suspend and QuerySuspend must not refresh; ResumeSuspend adds exactly one and a power status
  // change one more, and eventually lets a queued refresh run.
  window.PowerBroadcast(powerEvent::Suspend);
  window.PowerBroadcast(powerEvent::QuerySuspend);
  window.PowerBroadcast(powerEvent::ResumeSuspend);
  EXPECT_TRUE(eventually([&] { return refreshes == atStart + 1; }));
  window.PowerBroadcast(powerEvent::PowerStatusChange);
  EXPECT_TRUE(eventually([&] { return refreshes == atStart + 2; }));
}

// "Change conversion rates" from the menu: the single-PC page shows its savings at the new
// rates at once.
TEST_F(MainWindowTest, NewConversionRatesReachTheSinglePCPage) {
  std::ofstream(office_.dataFolder() / "Config.ini") << "[Settings]\nNetworked=0\n";
  // defaults.ini holds the rates; the cost and a CO2 factor of 1 stay fixed, so only the wattage
  // differs between the two readings.
  const auto writeRates = [this](const char* watts) {
    std::ofstream(office_.dataFolder() / "defaults.ini")
        << "[Conversions]\nWattagePerPC=" << watts
        << "\nCostPerKwh=0.5\nDefraCO2ConversionFactor=1\n";
  };
  writeRates("375");
  ConsoleWindows windows = MakeConsoleWindows(office_.consoleHost());
  // The rates dialog is replaced by one that rewrites the file with 100 W and reports success, as
  // a user's change would.
  windows.conversionRates = [&](QWidget*, TMPManager&) {
    writeRates("100");
    return true;
  };
  const auto window = makeWindow(std::move(windows));
  ASSERT_TRUE(window->SinglePCMode());
  auto* page = window->findChild<TSinglePCPage*>();
  ASSERT_NE(page, nullptr);
  // A day asleep by a power task: 24 hours at 375 W are 9 kWh, at 100 W 2.4 kWh.
  TActionLogStreamWriter writer;
  // 45355.75 to 45356.75 is exactly one day asleep, 24 hours.
  writer.Append(kActionSuspend, 45355.75);
  writer.Append(kActionWakeUp, 45356.75);
  TActionLogReader log;
  log.LoadFromStream(writer.bytes());
  ASSERT_TRUE(page->EnsureLocalComputer()->StoreEvents(log));
  // Refresh reads 375 W; ChangeConversionRates must make the page recompute at 100 W with no
  // further Refresh.
  page->Refresh();
  EXPECT_EQ(page->StatisticsText(2, 2), QStringLiteral("9.00 kgCO2"));
  window->ChangeConversionRates();
  EXPECT_EQ(page->StatisticsText(2, 2), QStringLiteral("2.40 kgCO2"));
}

TEST_F(MainWindowTest, F1OpensOneGettingStartedGuideNamingTheWindowsMenuItems) {
  const auto window = makeWindow();
  window->show();
  window->activateWindow();
  // F1 goes to the active window, so the test waits until this one is.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  EXPECT_TRUE(window->findChildren<TGettingStartedForm*>().isEmpty());
  QTest::keyClick(window.get(), Qt::Key_F1);
  auto guides = window->findChildren<TGettingStartedForm*>();
  ASSERT_EQ(guides.size(), 1);
  EXPECT_TRUE(guides.front()->isVisible());
  EXPECT_EQ(guides.front()->windowTitle(), "Getting started");
  // Closed and asked for again from the Help menu: the same guide comes back.
  guides.front()->close();
  window->Actions().GettingStartedAction->trigger();
  // An equal list of children before and after shows the closed guide was shown again, not a
  // second one made.
  EXPECT_EQ(window->findChildren<TGettingStartedForm*>(), guides);
  EXPECT_TRUE(guides.front()->isVisible());

  const QString guide = guides.front()->Text().toPlainText();
  const OverviewActions& page = window->Overview().Actions();
  for (const QAction* action :
       {window->Actions().WizardAction, window->Actions().EditPowerSchemesAction,
        window->Actions().HolidaysAction, window->Actions().ConversionRatesAction,
        page.FindPCsAction, page.ChangeSchemeAction, page.CheckNowAction, page.WakeNowAction,
        page.HistoryAction}) {
    // Menu texts carry '&' for the keyboard mnemonic; without it the text is the name the guide
    // must contain.
    const QString name = action->text().remove(QLatin1Char('&'));
    EXPECT_TRUE(guide.contains(name)) << name.toStdString();
  }
}

TEST_F(MainWindowTest, EachReportsMenuItemOpensItsReport) {
  const std::pair<const char*, ReportKind> expected[] = {
      {"Total hours saved", ReportKind::HoursSaved},
      {"Total hours saved via power tasks", ReportKind::HoursSavedViaTasks},
      {"Total cost saved", ReportKind::CostSaved},
      {"Total cost saved via power tasks", ReportKind::CostSavedViaTasks},
      {"Carbon emissions saving report", ReportKind::CarbonSaved},
      {"Carbon emissions saving via power tasks", ReportKind::CarbonSavedViaTasks},
      {"PCs suspended by Dozewell", ReportKind::PCsSuspended},
      {"Schemes in use", ReportKind::SchemesInUse},
      {"What keeps PCs awake", ReportKind::PCsAwake},
  };
  std::vector<ReportKind> opened;
  ConsoleWindows windows;
  // Each report item calls this hook with its kind; the hook records the kind instead of opening a
  // report.
  windows.report = [&](QWidget*, TMPManager&, ReportKind kind) { opened.push_back(kind); };
  auto window = makeWindow(std::move(windows));
  std::vector<std::pair<QString, ReportKind>> items;
  // Separators are skipped; an item triggered before any kind was recorded gets ReportKind{},
  // which then shows as a mismatch.
  for (QAction* item : window->Actions().ReportsMenu->actions()) {
    if (!item->isSeparator()) {
      item->trigger();
      items.emplace_back(item->text(), opened.empty() ? ReportKind{} : opened.back());
    }
  }
  // Same count and order as the expected list; opened being as long as items shows each item
  // opened exactly one report.
  ASSERT_EQ(items.size(), std::size(expected));
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].first, QString::fromLatin1(expected[i].first));
    EXPECT_EQ(items[i].second, expected[i].second) << expected[i].first;
  }
  EXPECT_EQ(opened.size(), items.size());
}

TEST_F(MainWindowTest, AFailedStartShowsTheErrorAndClosesWithoutAsking) {
  // A database file that is not one.
  std::ofstream(office_.dataFolder() / "Dozewell.fdb") << "not a database";
  MainFormOptions options;
  options.manager = managerOptions();
  options.splash = false;
  options.deferredStartup = false;
  // With deferred startup off, the failed start is found and reported inside the constructor.
  TMainForm window(office_.consoleHost(), options, ConsoleWindows{}, &prompts_);
  ASSERT_TRUE(window.StartFailed());
  ASSERT_FALSE(prompts_.messages.empty());
  // The message is the introduction, CRLF, the error text, and ends with "Cannot continue.".
  EXPECT_TRUE(prompts_.messages.front().startsWith(
      QStringLiteral("There was a problem initialising Dozewell.\r\nThe error was:\r\n")));
  EXPECT_TRUE(prompts_.messages.front().endsWith(QStringLiteral("\r\nCannot continue.")));
  QSignalSpy closed(&window, &TMainForm::Closed);
  // Cancel would keep an ordinary window open; after a failed start DeferredStartup closes it
  // anyway, sending Closed once without the exit question.
  prompts_.exitChoice = ExitChoice::Cancel;
  window.show();
  window.DeferredStartup();
  EXPECT_EQ(closed.count(), 1);
}

TEST_F(MainWindowTest, TheProgramStartedTwiceBringsTheFirstForwardAndEnds) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  const QString machine = QString::fromStdString(office_.root("ADMIN").string());
  // DOZEWELL_MACHINE points the program at the simulated ADMIN root, and the offscreen platform
  // lets it run without a display.
  environment.insert(QStringLiteral("DOZEWELL_MACHINE"), machine);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  const QStringList arguments = {QStringLiteral("--data"),
                                 QString::fromStdString(office_.dataFolder().string())};
  QProcess first;
  first.setProcessEnvironment(environment);
  first.start(QStringLiteral(DW_CONSOLE_PROGRAM), arguments);
  ASSERT_TRUE(first.waitForStarted());
  // Running once it listens for later starts.
  const OwnerSeat seat(SeatDatabase(ConsoleStorage(MakeConsoleEnvironment(
      office_.consoleHost(), QString::fromStdString(office_.dataFolder().string())))));
  // Polled until the first console accepts a connection; the second is started only after that, so
  // it cannot race the first one's startup.
  ASSERT_TRUE(eventually([&] {
    QLocalSocket probe;
    probe.connectToServer(seat.socketName());
    return probe.waitForConnected(100);
  }));

  QProcess second;
  second.setProcessEnvironment(environment);
  second.start(QStringLiteral(DW_CONSOLE_PROGRAM), arguments);
  // The second start must end on its own with code 0 and the "brought it forward" line on standard
  // output, while the first keeps running.
  ASSERT_TRUE(second.waitForFinished(30000));
  EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
  EXPECT_TRUE(second.readAllStandardOutput().contains("brought it forward"));
  EXPECT_EQ(first.state(), QProcess::Running);

  // terminate sends SIGTERM, on which the first must end normally with code 0; past 60 s it is
  // killed so the run cannot hang, and the test fails.
  first.terminate();
  if (!first.waitForFinished(60000)) {
    first.kill();
    first.waitForFinished();
    FAIL() << "the first console did not end on SIGTERM";
  }
  EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(first.exitCode(), 0);
}

}  // namespace
}  // namespace dw::ui
