// The work manager checking real agents on a simulated office, end to end.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "FakeAgent.h"
#include "ManagerFixture.h"
#include "management/agentclient/RemoteComms.h"
#include "management/agentclient/SiteKeyFile.h"
#include "management/checks/OverviewStatus.h"
#include "management/manager/WorkManager.h"
#include "management/schemes/SchemeChanges.h"
#include "shared/ClockDateTime.h"
#include "shared/IniFile.h"
#include "shared/PowerActions.h"

namespace dw {
namespace {

std::vector<std::string> historyOf(const TComputer& computer) {
  std::vector<std::string> lines;
  for (const auto& entry : computer.HistoryEntries()) {
    lines.push_back(entry.text.toStdString());
  }
  return lines;
}

bool contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class ManagerTest : public testing::ManagerFixture {
 protected:
  void SetUp() override {
    // Hostile agents cost their PC this long and no longer.
    std::ofstream(office_.dataFolder() / "Config.ini") << "[Settings]\nAgent Read Timeout=1\n";
    ManagerFixture::SetUp();
  }
  // The name of the scheme that the PC's agent keeps for a day of its week (1 Monday); empty for
  // none.
  std::string weekSlotScheme(const std::string& pc, int day) const {
    // The Windows folder's name is in the letter case of the PC's Windows version.
    std::filesystem::path windows;
    for (const auto& entry : std::filesystem::directory_iterator(office_.root(pc) / "C")) {
      if (QString::fromStdString(entry.path().filename().string())
              .compare(QStringLiteral("windows"), Qt::CaseInsensitive) == 0) {
        windows = entry.path();
      }
    }
    std::ifstream in(windows / "dwAgent.sch");
    std::stringstream text;
    text << in.rdbuf();
    return IniFile::fromText(text.str()).readString(std::to_string(day), "Name", "");
  }
};

TEST_F(ManagerTest, ACheckImportsTheEventsAndSendsTheWeek) {
  const std::string address = office_.addPC("PC01", {}, true);
  // A sleep the agent records, so that there is something to import.
  office_.dwsim({"power", office_.fleet(), "PC01", "suspend"});
  office_.dwsim({"power", office_.fleet(), "PC01", "wake"});
  const qint32 scheme = addScheme("Office Day");
  auto [pc, added] = manager_->Registry().FoundComputer(QStringLiteral("PC01"), QString());
  ASSERT_TRUE(added);
  for (int day = 1; day <= 7; ++day) {
    pc->SetDayScheme(day, scheme);
  }
  ASSERT_TRUE(manager_->Checks().RequestCheck(pc));
  settle();

  const auto history = historyOf(*pc);
  EXPECT_TRUE(contains(history, "Power Scheme in use: Office Day"))
      << ::testing::PrintToString(history);
  EXPECT_EQ(pc->StatusText(), QStringLiteral("Ready"));
  EXPECT_EQ(pc->State(), kConnected);
  EXPECT_EQ(pc->IPAddress().toStdString(), address);
  EXPECT_EQ(pc->ActiveSchemeDesc(), QStringLiteral("Office Day for the office"));
  EXPECT_FALSE(pc->SchemesToSend());
  EXPECT_TRUE(pc->IsInstalled());

  // Exactly the agent's events were imported.
  TRemoteCommsClass comms;
  comms.Host = QString::fromStdString(address);
  QByteArray all;
  QString status;
  ASSERT_TRUE(comms.GetEvents(0, all, status));
  TActionLogReader agentLog;
  agentLog.LoadFromStream(std::string_view(all.constData(), static_cast<std::size_t>(all.size())));
  TActionLogReader stored;
  ASSERT_TRUE(pc->ReadHistory(stored));
  EXPECT_GE(agentLog.Count(), 1u);
  EXPECT_EQ(stored.Count(), agentLog.Count());

  // A second check imports nothing new.
  pc->SetState(kDisconnected);
  ASSERT_TRUE(manager_->Checks().RequestCheck(pc));
  settle();
  TActionLogReader again;
  ASSERT_TRUE(pc->ReadHistory(again));
  EXPECT_EQ(again.Count(), agentLog.Count());
}

// A closed day of the coming week puts the PC's Sunday scheme into that day's slot of the week the
// agent keeps, and keeps the week due at the next check; once the day is gone from the calendar,
// the next check gives the slot its own scheme back.
TEST_F(ManagerTest, AClosedDayTakesItsSlotUntilTheCheckAfterIt) {
  office_.addPC("PC01", {}, true);
  const qint32 work = addScheme("Office Day");
  const qint32 sunday = addScheme("Weekend");
  auto [pc, added] = manager_->Registry().FoundComputer(QStringLiteral("PC01"), QString());
  ASSERT_TRUE(added);
  for (int day = 1; day <= 7; ++day) {
    pc->SetDayScheme(day, day == 7 ? sunday : work);
  }
  // A working day, so that its own scheme differs from Sunday's.
  QDate day = CalendarDay(manager_->Now()).addDays(1);
  if (day.dayOfWeek() == 7) {
    day = day.addDays(1);
  }
  ClosedDays closed{-1, day, day, std::nullopt, QStringLiteral("Inventory")};
  ASSERT_TRUE(manager_->Holidays().Add(closed)) << manager_->Holidays().LastError().toStdString();
  const auto slotScheme = [&] { return weekSlotScheme("PC01", day.dayOfWeek()); };

  ASSERT_TRUE(manager_->Checks().RequestCheck(pc));
  settle();
  EXPECT_EQ(slotScheme(), "Weekend");
  EXPECT_TRUE(pc->SchemesToSend());
  // Due again after the day, yet applied: the agent runs what the console meant it to.
  EXPECT_EQ(OverviewStatusText(*pc, manager_->Now()), "Scheme applied");
  EXPECT_EQ(CountStatuses({pc}).applied, 1);

  // An assignment made now has yet to reach the agent, closed days or not.
  pc->SetDayScheme(1, sunday);
  pc->SetSchemesToSend(true);
  EXPECT_EQ(OverviewStatusText(*pc, manager_->Now()), "Waiting to apply scheme");

  ASSERT_TRUE(manager_->Holidays().Remove(closed.id));
  pc->SetState(kDisconnected);
  ASSERT_TRUE(manager_->Checks().RequestCheck(pc));
  settle();
  EXPECT_EQ(slotScheme(), "Office Day");
  EXPECT_FALSE(pc->SchemesToSend());
}

// A scheme deleted while a PC runs it leaves the week the PC's agent keeps at the next check; until
// then the PC's status says what changed.
TEST_F(ManagerTest, ADeletedSchemeLeavesTheAgentsWeekAtTheNextCheck) {
  office_.addPC("PC01", {}, true);
  const qint32 work = addScheme("Office Day");
  const qint32 weekend = addScheme("Weekend");
  auto [pc, added] = manager_->Registry().FoundComputer(QStringLiteral("PC01"), QString());
  ASSERT_TRUE(added);
  for (int day = 1; day <= 7; ++day) {
    pc->SetDayScheme(day, day >= 6 ? weekend : work);
  }
  ASSERT_TRUE(manager_->Checks().RequestCheck(pc));
  settle();
  ASSERT_EQ(weekSlotScheme("PC01", 1), "Office Day");

  // Deleted as the scheme editor deletes it.
  manager_->Catalogue().ChangeSchemes([&](TPowerSchemesDB& schemes) {
    ASSERT_TRUE(schemes.DeleteScheme(work));
    schemes.RemoveByID(work);
  });
  EXPECT_EQ(ReconcileComputers(manager_->Registry(), {{work}, {}}), 1);
  EXPECT_EQ(OverviewStatusText(*pc, manager_->Now()),
            "No scheme on Monday to Friday (its scheme was deleted), waiting to apply");
  EXPECT_TRUE(pc->SchemesToSend());

  pc->SetState(kDisconnected);
  ASSERT_TRUE(manager_->Checks().RequestCheck(pc));
  settle();
  for (int day = 1; day <= 5; ++day) {
    EXPECT_EQ(weekSlotScheme("PC01", day), "") << day;
  }
  EXPECT_EQ(weekSlotScheme("PC01", 6), "Weekend");
  EXPECT_FALSE(pc->SchemesToSend());
  EXPECT_EQ(OverviewStatusText(*pc, manager_->Now()), "Scheme applied");
}

// The same office with the site's key made before the console starts.
class KeyedManagerTest : public ManagerTest {
 protected:
  void SetUp() override {
    const auto keys =
        SiteKeysOnFirstUse(QString::fromStdString(office_.dataFolder().string() + "/"));
    ASSERT_TRUE(keys);
    key_ = keys->current;
    ManagerTest::SetUp();
  }
  SiteKey key_{};
};

TEST_F(KeyedManagerTest, InstallsTheKeyChecksTheKeyedPCAndNamesAnAgentThatRefusesIt) {
  const std::string address = office_.addPC("PC01", {}, false);
  auto [pc, added] = manager_->Registry().FoundComputer(QStringLiteral("PC01"), QString());
  ASSERT_TRUE(manager_->Checks().RequestInstall(pc));
  settle();
  const auto settings = office_.root("PC01") / "C" / "WINDOWS" / "dwAgent.ini";
  std::ifstream in(settings);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Site Key=" + ToHex(key_)), std::string::npos) << text;
  // The agent has closed it to everyone but the service and administrators.
  auto machine = sim::Machine::open(office_.root("PC01"));
  ASSERT_TRUE(machine);
  const auto access = sim::SimHost(machine.value()).files().accessList("C:\\WINDOWS\\dwAgent.ini");
  ASSERT_TRUE(access);
  EXPECT_TRUE(access.value().present);
  std::vector<std::string> accounts;
  for (const auto& entry : access.value().entries) {
    accounts.push_back(entry.account);
  }
  EXPECT_EQ(accounts, (std::vector<std::string>{"SYSTEM", "Administrators"}));
  // The installed agent wants the key: a client without it is refused what it asks.
  TRemoteCommsClass stranger;
  stranger.Host = QString::fromStdString(address);
  EXPECT_EQ(stranger.GetMacAddress(), QString());
  EXPECT_EQ(stranger.LastError(), QStringLiteral("FAIL: authentication required"));

  pc->SetState(kDisconnected);
  ASSERT_TRUE(manager_->Checks().RequestCheck(pc));
  settle();
  EXPECT_TRUE(contains(historyOf(*pc), "Power Scheme in use: None"))
      << ::testing::PrintToString(historyOf(*pc));
  EXPECT_FALSE(pc->KeyRefused());
  EXPECT_EQ(pc->StatusText(), QStringLiteral("Ready"));

  // An agent with another site's key.
  office_.addPC("OTHER", {}, true, false);
  const auto otherSettings = office_.root("OTHER") / "C" / "WINDOWS" / "dwAgent.INI";
  std::ofstream(otherSettings, std::ios::app) << "Site Key=" << ToHex(RandomSiteKey()) << "\r\n";
  office_.dwsim({"power", office_.fleet(), "OTHER", "on"});
  auto [other, otherAdded] = manager_->Registry().FoundComputer(QStringLiteral("OTHER"), QString());
  ASSERT_TRUE(manager_->Checks().RequestCheck(other));
  settle();
  EXPECT_TRUE(contains(historyOf(*other), "Agent refuses this console's key"))
      << ::testing::PrintToString(historyOf(*other));
  EXPECT_EQ(OverviewStatusText(*other, manager_->Now()),
            QStringLiteral("Agent refuses this console's key"));
}

TEST_F(ManagerTest, APCThatIsOffDoesNotRespond) {
  office_.addPC("SLEEPY", {}, true, false);
  auto [pc, added] = manager_->Registry().FoundComputer(QStringLiteral("SLEEPY"), QString());
  ASSERT_TRUE(manager_->Checks().RequestCheck(pc));
  settle();
  EXPECT_TRUE(contains(historyOf(*pc), "PC is not responding"));
  EXPECT_EQ(pc->StatusText(), QStringLiteral("Disconnected"));
}

// Stopping and deleting an agent's service takes up to 20 s a PC: the request hands it to a job
// and returns, the record stays busy until the job's result is applied, and only a removal that
// worked takes the agent off the record.
TEST_F(ManagerTest, RemovingAnAgentRunsAsAJobWhoseResultReachesTheRecord) {
  struct Case {
    const char* name;
    bool on;
    const char* outcome;
    bool installedAfter;
  };
  const Case cases[] = {{"REMOVE01", true, "Agent Uninstalled", false},
                        {"REMOVE02", false, "Failed uninstalling Agent: ", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    office_.addPC(c.name, {}, true, c.on);
    auto [pc, added] = manager_->Registry().FoundComputer(QString::fromLatin1(c.name), QString());
    pc->SetIsInstalled(true);
    pc->SetSchemesToSend(true);

    ASSERT_TRUE(manager_->Checks().RequestRemoveAgent(pc));
    EXPECT_TRUE(pc->isBusy());
    EXPECT_TRUE(pc->IsInstalled());
    EXPECT_FALSE(manager_->Checks().RequestRemoveAgent(pc));
    settle();

    const auto history = historyOf(*pc);
    EXPECT_TRUE(contains(history, "Uninstalling Agent")) << ::testing::PrintToString(history);
    EXPECT_TRUE(std::ranges::any_of(history, [&](const std::string& line) {
      return line.starts_with(c.outcome);
    })) << ::testing::PrintToString(history);
    EXPECT_FALSE(pc->isBusy());
    EXPECT_EQ(pc->IsInstalled(), c.installedAfter);
    EXPECT_EQ(pc->SchemesToSend(), c.installedAfter);
  }
  // The removal reached the database too.
  TFirebirdComputerList stored(manager_->Catalogue().Schemes().connection(),
                               [] { return DateTime(0); });
  ASSERT_TRUE(stored.Load());
  ASSERT_NE(stored.FindComputer(QStringLiteral("REMOVE01")), nullptr);
  EXPECT_FALSE(stored.FindComputer(QStringLiteral("REMOVE01"))->IsInstalled());
}

// The finding outlives the console program that made it (a dwctl list after a dwctl check) and
// goes once the PC answers again.
TEST_F(ManagerTest, APCSwitchedOffAfterAGoodCheckShowsItUntilItAnswersAgain) {
  office_.addPC("DESK", {}, true);
  const auto check = [this] {
    TComputer* pc = manager_->Registry().FindComputer(QStringLiteral("DESK"));
    pc->SetState(kDisconnected);  // as a check asked for by hand
    EXPECT_TRUE(manager_->Checks().RequestCheck(pc));
    settle();
    return pc;
  };
  const auto restart = [this] {
    manager_.reset();
    SetUp();
    return manager_->Registry().FindComputer(QStringLiteral("DESK"));
  };
  auto [pc, added] = manager_->Registry().FoundComputer(QStringLiteral("DESK"), QString());
  ASSERT_TRUE(manager_->Registry().Computers().Save(*pc));
  check();
  EXPECT_EQ(OverviewStatusText(*pc, manager_->Now()), QStringLiteral("Scheme applied"));

  office_.dwsim({"power", office_.fleet(), "DESK", "off"});
  const DateTime before = manager_->Now();
  check();
  const Unreachable first = pc->NotResponding();
  EXPECT_GE(first.since, before);
  EXPECT_EQ(first.asleepSince, 0);
  EXPECT_TRUE(OverviewStatusText(*pc, manager_->Now()).startsWith(u"Not responding since "));
  EXPECT_TRUE(StatusNeedsAttention(*pc));
  // A second failed check keeps the time it first failed.
  check();
  EXPECT_EQ(pc->NotResponding().since, first.since);

  pc = restart();
  ASSERT_NE(pc, nullptr);
  EXPECT_EQ(pc->NotResponding().since, first.since);
  // Its own power task put it to sleep, as its last stored event says.
  const DateTime slept = first.since - 1.0 / 24;
  TActionLogStreamWriter events;
  events.Append(kActionAutoSuspend, slept);
  TActionLogReader log;
  log.LoadFromStream(events.bytes());
  ASSERT_TRUE(pc->StoreEvents(log)) << pc->TFireBirdComputer::LastError().toStdString();
  check();
  EXPECT_NEAR(pc->NotResponding().asleepSince, slept, 1.0 / kMillisecondsPerDay * 1000);
  EXPECT_TRUE(OverviewStatusText(*pc, manager_->Now()).startsWith(u"Asleep since "));
  EXPECT_TRUE(OverviewStatusText(*pc, manager_->Now()).endsWith(u" (suspended by Dozewell)"));

  office_.dwsim({"power", office_.fleet(), "DESK", "on"});
  check();
  EXPECT_EQ(pc->NotResponding().since, 0);
  EXPECT_EQ(OverviewStatusText(*pc, manager_->Now()), QStringLiteral("Scheme applied"));
  pc = restart();
  EXPECT_EQ(pc->NotResponding().since, 0);
  EXPECT_FALSE(StatusNeedsAttention(*pc));
}

TEST_F(ManagerTest, AnOlderAgentGetsNothing) {
  office_.addPC("OLDPC", {}, true, true, office_.agentOfVersion({3, 0, 0, 9}));
  const qint32 scheme = addScheme("Office Day");
  auto [pc, added] = manager_->Registry().FoundComputer(QStringLiteral("OLDPC"), QString());
  pc->SetDayScheme(1, scheme);
  ASSERT_TRUE(manager_->Checks().RequestCheck(pc));
  settle();
  EXPECT_TRUE(contains(historyOf(*pc), "An older Agent version is installed (3.0.0.9)"))
      << ::testing::PrintToString(historyOf(*pc));
  EXPECT_EQ(pc->StatusText(), QStringLiteral("An older Agent version is running (3.0.0.9)"));
  EXPECT_TRUE(pc->SchemesToSend());
  TRemoteCommsClass comms;
  comms.Host = pc->IPAddress();
  QString name, description;
  ASSERT_TRUE(comms.GetActiveScheme(name, description));
  EXPECT_EQ(name, QStringLiteral("None"));
}

std::string counted(std::uint32_t size, std::string_view bytes) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<char>((size >> shift) & 0xFF));
  }
  return out.append(bytes);
}

// How a fake agent sends its reply to EVENTS.
enum class Delivery {
  AtOnce,
  AtOnceThenStall,
  // One byte every 400 ms: each byte comes well within the 1-second limit, the reply never does.
  Drip,
};

// An agent that greets like a real one and answers EVENTS as told; the status probe's
// connection only greets.
testing::FakeAgent::Script answeringEvents(std::string reply, Delivery delivery) {
  return [reply, delivery](testing::FakePeer& peer) {
    peer.greet();
    if (peer.readLine() != "EVENTS") {
      return;
    }
    (void)peer.readLine();
    if (delivery == Delivery::Drip) {
      for (const char byte : reply) {
        peer.send(std::string_view(&byte, 1));
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
      }
      return;
    }
    peer.send(reply);
    if (delivery == Delivery::AtOnceThenStall) {
      peer.waitForClose();
    }
  };
}

TEST_F(ManagerTest, HostileAgentsCostOnlyTheirOwnPCAndStoreNothing) {
  office_.addPC("GOOD", {}, true);
  const struct {
    const char* name;
    std::string reply;
    Delivery delivery;
    const char* error;
  } cases[] = {
      {"INVALID", "OK\r\n" + counted(10, "NOTPWRAC!!") + "OK\r\n", Delivery::AtOnce,
       "Invalid power action file received"},
      {"STALLS", "OK\r\n" + counted(1000, "PWRAC"), Delivery::AtOnceThenStall,
       "No answer from the agent within 1 second"},
      {"DRIPS", "OK\r\n" + counted(8, "PWRAC"), Delivery::Drip,
       "No answer from the agent within 1 second"},
      {"DROPS", "OK\r\n" + counted(1000, "PWRAC"), Delivery::AtOnce,
       "The agent closed the connection"},
      {"HUGE", "OK\r\n" + counted(0xFFFFFFF0u >> 4, "PWRAC"), Delivery::AtOnce,
       "exceeds the limit"},
      // 4 GiB less one: the count is -1, an empty block, and the log is invalid.
      {"FOURGIB", "OK\r\n" + counted(0xFFFFFFFFu, "PWRAC"), Delivery::AtOnce,
       "closed the connection"},
      {"GARBAGE", std::string("\x00\xff\x13garbage", 10), Delivery::AtOnce,
       "closed the connection"},
  };
  std::vector<std::unique_ptr<testing::FakeAgent>> agents;
  for (const auto& c : cases) {
    // A 95-family PC is asked over the agent's port only, so the fake agent answers for it.
    const std::string address = office_.addPC(c.name, {"--windows", "98"}, false);
    agents.push_back(std::make_unique<testing::FakeAgent>(
        answeringEvents(c.reply, c.delivery), address, manager_->Config().AgentLinkNow().port));
  }
  std::vector<TComputer*> computers;
  for (const char* name :
       {"GOOD", "INVALID", "STALLS", "DRIPS", "DROPS", "HUGE", "FOURGIB", "GARBAGE"}) {
    auto [pc, added] = manager_->Registry().FoundComputer(QString::fromLatin1(name), QString());
    ASSERT_TRUE(manager_->Checks().RequestCheck(pc));
    computers.push_back(pc);
  }
  settle();
  EXPECT_EQ(computers[0]->StatusText(), QStringLiteral("Ready"));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    TComputer& pc = *computers[i + 1];
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(pc.State(), kDisconnected);
    EXPECT_TRUE(pc.TFireBirdComputer::LastError().contains(QLatin1String(cases[i].error)))
        << pc.TFireBirdComputer::LastError().toStdString();
    EXPECT_TRUE(contains(historyOf(pc), "Error receiving Power events.  Error is: " +
                                            pc.TFireBirdComputer::LastError().toStdString()));
    TActionLogReader stored;
    ASSERT_TRUE(pc.ReadHistory(stored));
    EXPECT_EQ(stored.Count(), 0u);
  }
}

// The agent port and time limit are the settings' own at each check: a port changed in the wizard
// (which changes the manager's settings) counts from the next check, not from the next start.
TEST_F(ManagerTest, EachCheckTakesTheAgentPortAndTimeLimitOfItsTime) {
  // A 95-family PC is asked over the agent's port only; the agent there greets, then answers
  // nothing: the probe's connection and the check's.
  const std::string address = office_.addPC("MOVED", {"--windows", "98"}, false);
  std::atomic<int> connections{0};
  const testing::FakeAgent agent(
      [&](testing::FakePeer& peer) {
        ++connections;
        peer.greet();
        peer.waitForClose();
      },
      address);
  auto [pc, added] = manager_->Registry().FoundComputer(QStringLiteral("MOVED"), QString());
  const struct {
    quint16 port;
    int readTimeout;
    int connections;
    const char* error;  // a part of the last error, empty for none
  } steps[] = {
      {5960, 1, 0, ""},
      {agent.port(), 2, 2, "No answer from the agent within 2 seconds"},
      {5960, 1, 2, ""},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.port);
    manager_->Config().Settings().commsPort = step.port;
    manager_->Config().Settings().agentReadTimeout = step.readTimeout;
    ASSERT_TRUE(manager_->Checks().QueueCheck(pc));
    settle();
    EXPECT_EQ(connections.load(), step.connections);
    EXPECT_TRUE(pc->TFireBirdComputer::LastError().contains(QLatin1String(step.error)))
        << pc->TFireBirdComputer::LastError().toStdString();
  }
}

// A change of the schemes may load, save and ask the user; a reader on another thread meanwhile is
// not held by it and sees the list as the last finished change left it.
TEST_F(ManagerTest, SchemeReadersElsewhereAreNotHeldByAChangeUnderWay) {
  addScheme("Before");
  const auto names = [this] {
    std::vector<std::string> found;
    manager_->Catalogue().ReadSchemes([&](const TPowerSchemes& schemes) {
      for (int i = 0; i < schemes.Count(); ++i) {
        found.push_back(schemes.Item(i)->Name());
      }
    });
    return found;
  };
  std::vector<std::string> readDuring;
  manager_->Catalogue().ChangeSchemes([&](TPowerSchemesDB& schemes) {
    auto scheme = manager_->Catalogue().NewScheme();
    scheme->SetName("During");
    schemes.Add(std::move(scheme));
    EXPECT_TRUE(schemes.SaveSchemes()) << schemes.LastError().toStdString();
    // As while the editor shows an error box: a worker reads the schemes.
    readDuring = std::async(std::launch::async, names).get();
  });
  EXPECT_EQ(readDuring, std::vector<std::string>{"Before"});
  EXPECT_EQ(names(), (std::vector<std::string>{"Before", "During"}));
}

// Workers outlive their jobs with their database connections open: the second round of checks
// runs on them, and the manager's end ends them (run under AddressSanitizer too).
TEST_F(ManagerTest, ASecondRoundRunsOnTheWaitingWorkersAndShutdownEndsThem) {
  const qint32 scheme = addScheme("Round");
  std::vector<TComputer*> computers;
  for (int i = 0; i < 3; ++i) {
    office_.addPC("ROUND" + std::to_string(i), {}, true);
    auto [pc, added] =
        manager_->Registry().FoundComputer(QStringLiteral("ROUND%1").arg(i), QString());
    pc->SetDayScheme(1, scheme);
    computers.push_back(pc);
  }
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    // As the automatic check asks a connected PC again.
    for (TComputer* pc : computers) {
      EXPECT_TRUE(manager_->Checks().QueueCheck(pc));
    }
    settle();
    EXPECT_GE(manager_->Checks().Jobs().WorkerCount(), 1);
    for (TComputer* pc : computers) {
      EXPECT_EQ(pc->StatusText(), QStringLiteral("Ready")) << historyOf(*pc).back();
      EXPECT_FALSE(pc->Modified());
    }
  }
  manager_.reset();
}

// Run under AddressSanitizer too: nothing a worker uses may be freed while it talks to its agent.
TEST_F(ManagerTest, DestroyingTheManagerMidSweepWaitsForEveryWorker) {
  constexpr int kPCs = 20;
  for (int i = 0; i < kPCs; ++i) {
    office_.addPC("SWEEP" + std::to_string(i), {}, true);
  }
  std::vector<TComputer*> computers;
  for (int i = 0; i < kPCs; ++i) {
    auto [pc, added] =
        manager_->Registry().FoundComputer(QStringLiteral("SWEEP%1").arg(i), QString());
    ASSERT_TRUE(manager_->Checks().RequestCheck(pc));
    computers.push_back(pc);
  }
  // Destroyed as soon as a check talks to its agent, while the others are at every other step.
  const auto talking = [&computers] {
    return std::any_of(computers.begin(), computers.end(), [](const TComputer* pc) {
      return contains(historyOf(*pc), "Reading the current Power Scheme");
    });
  };
  QElapsedTimer timer;
  timer.start();
  while (!talking() && timer.elapsed() < 60000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  ASSERT_TRUE(talking());
  manager_.reset();
}

}  // namespace
}  // namespace dw
