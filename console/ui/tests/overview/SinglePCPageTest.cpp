// The single-PC page on the console's own simulated PC: the local agent's states through install,
// stop and removal, the scheme change for the local PC, and the statistics of its saved time.
#include <gtest/gtest.h>

#include <QTreeWidget>
#include <fstream>
#include <mutex>

#include "ConsoleFixture.h"
#include "shared/PowerActions.h"
#include "ui/overview/SinglePCPage.h"
#include "ui/schemes/SelectSchemeDialog.h"

namespace dw::ui {
namespace {

TEST(LocalAgentStateTextTest, NamesEachServiceState) {
  const std::pair<int, const char*> cases[] = {
      {kAgentUnknown, "Unknown"}, {kAgentNotInstalled, "Uninstalled"}, {kAgentStopped, "Installed"},
      {kAgentRunning, "Started"}, {kAgentStarting, "Starting"},
  };
  for (const auto& [status, text] : cases) {
    EXPECT_EQ(LocalAgentStateText(status), QString::fromLatin1(text));
  }
}

class SinglePCPageTest : public testing::ConsoleTest {
 protected:
  void stopLocalAgent() {
    auto manager = office_.consoleHost().serviceControl().open("", ServiceManagerAccess::All);
    ASSERT_TRUE(manager);
    ASSERT_TRUE(manager.value()->stopService("dwAgent"));
  }
  qint32 addScheme(const std::string& name) {
    auto scheme = manager_->Catalogue().NewScheme();
    scheme->SetName(name);
    QString error;
    const qint32 id = manager_->Catalogue().StoreNewScheme(std::move(scheme), error);
    EXPECT_NE(id, -1) << error.toStdString();
    return id;
  }
};

TEST_F(SinglePCPageTest, TheAgentIsInstalledStartedAndRemovedFromThePage) {
  TSinglePCPage page(*manager_, prompts_);
  page.Refresh();
  EXPECT_EQ(page.AgentStateText(), QStringLiteral("Uninstalled"));
  EXPECT_EQ(page.AgentButtonText(), QStringLiteral("Install"));
  EXPECT_EQ(page.CurrentSchemeText(), QStringLiteral("None"));
  // The console's first start makes the record of its own PC under its DNS name.
  TComputer* local = manager_->Registry().FindComputer(QStringLiteral("admin"));
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(page.EnsureLocalComputer(), local);

  page.Change();
  EXPECT_EQ(prompts_.errors, QStringList{QStringLiteral("The Dozewell Agent is not running")});

  page.Install();
  EXPECT_EQ(prompts_.informations, QStringList{QStringLiteral("Agent installed OK")});
  EXPECT_EQ(page.AgentStateText(), QStringLiteral("Started"));
  EXPECT_EQ(page.AgentButtonText(), QStringLiteral("Uninstall"));
  EXPECT_TRUE(local->IsInstalled());

  // The scheme chosen for every day is today's, and the page's check sends it to the agent.
  const qint32 scheme = addScheme("Quiet");
  page.SetDialogs({[](TSelectSchemeForm& form) {
                     form.SetChoice(TSelectSchemeForm::Choice::EveryDay);
                     form.List()->topLevelItem(0)->setSelected(true);
                     return true;
                   },
                   {},
                   {}});
  page.Change();
  EXPECT_EQ(local->DayScheme(3), scheme);
  EXPECT_EQ(page.CurrentSchemeText(), QStringLiteral("Quiet"));
  // The check runs on a worker; the window's thread goes on meanwhile.
  settle();
  EXPECT_EQ(local->ActiveSchemeName(), QStringLiteral("Quiet"));

  stopLocalAgent();
  page.Refresh();
  EXPECT_EQ(page.AgentStateText(), QStringLiteral("Installed"));
  EXPECT_EQ(page.AgentButtonText(), QStringLiteral("Install"));
  prompts_.informations.clear();
  page.Install();
  EXPECT_EQ(prompts_.informations, QStringList{QStringLiteral("Agent installed OK")});
  EXPECT_EQ(page.AgentStateText(), QStringLiteral("Started"));

  prompts_.informations.clear();
  page.Uninstall();
  EXPECT_EQ(prompts_.informations,
            QStringList{QStringLiteral("Service uninstalled successfully.")});
  EXPECT_EQ(page.AgentStateText(), QStringLiteral("Uninstalled"));
  EXPECT_FALSE(local->IsInstalled());
}

TEST_F(SinglePCPageTest, StatisticsShowTheSavingsOfTheLocalPCsSleeps) {
  std::ofstream(office_.dataFolder() / "defaults.ini")
      << "[Conversions]\nWattagePerPC=375\nCostPerKwh=0.19\nDefraCO2ConversionFactor=0.537\n";
  TSinglePCPage page(*manager_, prompts_);
  page.Refresh();
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(page.StatisticsText(row, 1), QStringLiteral("None"));
    EXPECT_EQ(page.StatisticsText(row, 2), QStringLiteral("None"));
  }

  // A day asleep by a power task and half a day by Windows' own idle suspend.
  constexpr DateTime kMonday = 45355;
  TActionLogStreamWriter writer;
  writer.Append(kActionSuspend, kMonday + 0.75);
  writer.Append(kActionWakeUp, kMonday + 1.75);
  writer.Append(kActionAutoSuspend, kMonday + 2.5);
  writer.Append(kActionWakeUp, kMonday + 3);
  TActionLogReader log;
  log.LoadFromStream(writer.bytes());
  ASSERT_TRUE(page.EnsureLocalComputer()->StoreEvents(log));
  page.Refresh();
  EXPECT_EQ(page.StatisticsText(0, 0), QStringLiteral("Time saved"));
  EXPECT_EQ(page.StatisticsText(0, 1), QStringLiteral("1 day 12 hrs"));
  EXPECT_EQ(page.StatisticsText(0, 2), QStringLiteral("1 day"));
  // 24 hours at 375 W are 9 kWh.
  EXPECT_EQ(page.StatisticsText(1, 2), CostText(1.71, {}));
  EXPECT_EQ(page.StatisticsText(2, 2), QStringLiteral("4.83 kgCO2"));
  EXPECT_EQ(page.StatisticsText(2, 1), QStringLiteral("7.25 kgCO2"));

  std::ofstream(office_.dataFolder() / "defaults.ini")
      << "[Conversions]\nWattagePerPC=100\nCostPerKwh=0.5\nDefraCO2ConversionFactor=1\n"
         "CurrencySymbol=kr\nCurrencyDecimals=0\n";
  page.ReloadConversionRates();
  EXPECT_EQ(page.StatisticsText(1, 2), CostText(1.2, {"kr", 0}));
  EXPECT_EQ(page.StatisticsText(2, 2), QStringLiteral("2.40 kgCO2"));
}

}  // namespace
}  // namespace dw::ui
