// Wake-on-LAN: the packets, the minute window of the scheduler, and wakes that are verified.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <fstream>
#include <mutex>

#include "ManualTimers.h"
#include "RecordingNetwork.h"
#include "SimOffice.h"
#include "management/agentclient/RemoteComms.h"
#include "management/checks/OverviewStatus.h"
#include "management/manager/WorkManager.h"
#include "management/wake/WakeOnLan.h"
#include "management/wake/WakeScheduler.h"
#include "management/wake/WakeSender.h"
#include "sim/Fleet.h"
#include "sim/Machine.h"
#include "sim/MachineConfig.h"
#include "sim/PowerManager.h"
#include "sim/WakeReceiver.h"

namespace dw {
namespace {

using testing::RecordingNetwork;

TEST(WakeOnLan, MacTextsReadAsTheSameAddress) {
  const MacAddress expected{0x00, 0x16, 0x3E, 0x0A, 0xBC, 0xFF};
  using namespace std::string_view_literals;
  const struct {
    std::string_view text;
    MacAddress mac;
  } cases[] = {
      {"00-16-3E-0A-BC-FF", expected},
      {"00:16:3e:0a:bc:ff", expected},
      {" 00.16.3E.0a.Bc.fF ", expected},
      {"00-16-3E-0A-BC-F", {}},
      {"", {}},
      {"00-16-3E-0A-BC-FF-01", {}},
      {"zz-16-3E-0A-BC-FF", {0x00, 0x16, 0x3E, 0x0A, 0xBC, 0xFF}},
      {"01-zz-03-04-05-06", {0x01, 0x00, 0x03, 0x04, 0x05, 0x06}},
      // Number forms that are not two hexadecimal digits: a sign, a blank, a NUL.
      {"-1-16-+F-0A- C-FF", {0x00, 0x16, 0x00, 0x0A, 0x00, 0xFF}},
      {"00-16-A\0-0A-BC-FF"sv, {0x00, 0x16, 0x00, 0x0A, 0xBC, 0xFF}},
  };
  for (const auto& [text, mac] : cases) {
    EXPECT_EQ(MacFromText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()))),
              mac)
        << text;
  }
  EXPECT_EQ(MacText(expected), QStringLiteral("00-16-3E-0A-BC-FF"));
}

TEST(WakeOnLan, PacketsGoToTheSubnetAndToEveryone) {
  RecordingNetwork network;
  ASSERT_TRUE(SendWakeToSubnet(network, QStringLiteral("192.168.4.17"),
                               QStringLiteral("00-16-3E-0A-BC-FF")));
  ASSERT_TRUE(SendWakeBroadcast(network, QStringLiteral("00-16-3E-0A-BC-FF")));
  ASSERT_TRUE(SendWakeToSubnet(network, QString(), QStringLiteral("00-16-3E-0A-BC-FF")));
  ASSERT_EQ(network.sent.size(), 2u);
  EXPECT_EQ(network.sent[0].address, "192.168.4.255");
  EXPECT_EQ(network.sent[0].port, 7);
  // A subnet's broadcast address is refused without broadcasts on.
  EXPECT_TRUE(network.sent[0].broadcast);
  EXPECT_EQ(network.sent[1].address, "255.255.255.255");
  EXPECT_EQ(network.sent[1].port, 32767);
  EXPECT_TRUE(network.sent[1].broadcast);
  const auto& packet = network.sent[0].payload;
  ASSERT_EQ(packet.size(), 102u);
  EXPECT_TRUE(std::all_of(packet.begin(), packet.begin() + 6, [](auto b) { return b == 0xFF; }));
  for (std::size_t i = 6; i < packet.size(); i += 6) {
    EXPECT_EQ(std::vector<std::uint8_t>(packet.begin() + i, packet.begin() + i + 6),
              (std::vector<std::uint8_t>{0x00, 0x16, 0x3E, 0x0A, 0xBC, 0xFF}));
  }
  EXPECT_EQ(network.sent[1].payload, packet);
}

TEST(WakeOnLan, RetriesComeWithGrowingGaps) {
  using std::chrono::milliseconds;
  EXPECT_EQ(
      WakeSchedule(milliseconds(70000), 3),
      (std::vector<milliseconds>{milliseconds(10000), milliseconds(30000), milliseconds(70000)}));
  EXPECT_EQ(WakeSchedule(milliseconds(5000), 1), (std::vector<milliseconds>{milliseconds(5000)}));
}

// The scheduler on a manual clock, with the wake tasks of a table instead of a database.
class WakeWindowTest : public ::testing::Test {
 protected:
  struct Window {
    int day;
    int after;
    int upTo;
    bool operator==(const Window&) const = default;
  };

  std::unique_ptr<TWakeThread> thread(DateTime start) {
    now_ = start;
    auto made = std::make_unique<TWakeThread>(
        connection_, network_, [this] { return now_; },
        [this](std::vector<WakeRequest> wakes) {
          handedOver_.insert(handedOver_.end(), wakes.begin(), wakes.end());
        },
        [this](qint64 id, const QString& mac) { found_.emplace_back(id, mac); });
    made->SetQuery([this](int day, int after, int upTo, std::vector<WakeTaskRow>& rows) {
      windows_.push_back({day, after, upTo});
      if (failQuery_) {
        return false;
      }
      for (const auto& [offset, row] : tasks_) {
        if (offset > after && offset <= upTo) {
          rows.push_back(row);
        }
      }
      return true;
    });
    made->SetClosedQuery([this](QDate day, std::vector<ClosedDays>& rows) {
      closedAsked_.push_back(day);
      rows = calendar_;
      return !failClosed_;
    });
    made->SetOnClosed([this](qint64 id, const QString& note) { closed_.emplace_back(id, note); });
    return made;
  }
  // Monday 2026-12-14 at the time given.
  static DateTime monday(int hour, int minute) {
    return *encodeDateTime({2026, 12, 14, hour, minute, 0, 0});
  }

  StoreConnection connection_;
  RecordingNetwork network_;
  DateTime now_ = 0;
  bool failQuery_ = false;
  std::vector<std::pair<int, WakeTaskRow>> tasks_;
  std::vector<Window> windows_;
  std::vector<WakeRequest> handedOver_;
  std::vector<std::pair<qint64, QString>> found_;
  std::vector<ClosedDays> calendar_;
  bool failClosed_ = false;
  std::vector<QDate> closedAsked_;
  std::vector<std::pair<qint64, QString>> closed_;
};

TEST_F(WakeWindowTest, TheWindowRunsFromTheLastPassToNow) {
  tasks_ = {{450, {1, "EARLY", "10.0.0.5", "00-16-3E-00-00-01"}},
            {482, {2, "LATE", "", "00-16-3E-00-00-02"}},
            {0, {3, "MIDNIGHT", "10.0.0.7", "00-16-3E-00-00-03"}}};
  auto wakes = thread(monday(8, 0));
  EXPECT_EQ(wakes->Day(), 1);
  EXPECT_EQ(wakes->LastMinute(), 480);
  // Started at 08:00: the 07:30 task is not sent; three minutes later all three are covered.
  now_ = monday(8, 3);
  wakes->RunPass();
  ASSERT_EQ(windows_, (std::vector<Window>{{1, 480, 483}}));
  ASSERT_EQ(handedOver_.size(), 1u);
  EXPECT_EQ(handedOver_[0].name, QStringLiteral("LATE"));
  EXPECT_EQ(wakes->LastMinute(), 483);
  // The same minute again asks nothing.
  wakes->RunPass();
  EXPECT_EQ(windows_.size(), 1u);
  // A failing query leaves the window where it was, for the next pass to cover.
  failQuery_ = true;
  now_ = monday(8, 5);
  wakes->RunPass();
  EXPECT_EQ(wakes->LastMinute(), 483);
  failQuery_ = false;
  // A new day starts at minute 0, and a task at minute 0 is never in a window.
  now_ = monday(8, 0) + 1 - 8.0 / 24;  // Tuesday 00:00
  wakes->RunPass();
  EXPECT_EQ(wakes->Day(), 2);
  EXPECT_EQ(wakes->LastMinute(), 0);
  now_ += 2.0 / 24 / 60;
  wakes->RunPass();
  EXPECT_EQ(windows_.back(), (Window{2, 0, 2}));
  EXPECT_EQ(handedOver_.size(), 1u);
  // The PC's clock set back: the window starts again from the new time.
  now_ = monday(7, 28) + 1;
  wakes->RunPass();
  EXPECT_EQ(wakes->LastMinute(), 448);
  now_ = monday(7, 30) + 1;
  wakes->RunPass();
  EXPECT_EQ(windows_.back(), (Window{2, 448, 450}));
  EXPECT_EQ(handedOver_.back().name, QStringLiteral("EARLY"));
}

TEST_F(WakeWindowTest, AMissingMacIsLookedUpAndAnUnknownPCSkipped) {
  tasks_ = {{481, {1, "KNOWN", "10.0.0.5", ""}},
            {481, {2, "UNKNOWN", "10.0.0.6", ""}},
            {481, {3, "NOWHERE", "", ""}}};
  network_.macs["10.0.0.5"] = {0x02, 0x00, 0x00, 0x00, 0x00, 0x05};
  auto wakes = thread(monday(8, 0));
  now_ = monday(8, 1);
  wakes->RunPass();
  ASSERT_EQ(handedOver_.size(), 1u);
  EXPECT_EQ(handedOver_[0].macAddress, QStringLiteral("02-00-00-00-00-05"));
  EXPECT_EQ(found_, (std::vector<std::pair<qint64, QString>>{{1, "02-00-00-00-00-05"}}));
}

// On a closed day the PCs it closes get no wake and are told why; the others are woken as on any
// day, and a calendar that cannot be read wakes nobody until a later pass can read it.
TEST_F(WakeWindowTest, ClosedDaysKeepTheirPCsAsleep) {
  tasks_ = {{481, {1, "OFFICE", "10.0.0.5", "00-16-3E-00-00-01", -1}},
            {481, {2, "LAB", "10.0.0.6", "00-16-3E-00-00-02", 7}},
            {481, {3, "STORE", "10.0.0.7", "00-16-3E-00-00-03", 8}}};
  calendar_ = {{1, QDate(2026, 12, 14), QDate(2026, 12, 15), 7, QStringLiteral("Lab move")},
               {2, QDate(2026, 12, 13), QDate(2026, 12, 13), std::nullopt, QStringLiteral("Sun")},
               {3, QDate(2026, 12, 14), QDate(2026, 12, 14), -1, QString()}};
  auto wakes = thread(monday(8, 0));
  failClosed_ = true;
  now_ = monday(8, 1);
  wakes->RunPass();
  EXPECT_TRUE(handedOver_.empty());
  EXPECT_TRUE(closed_.empty());
  EXPECT_EQ(wakes->LastMinute(), 480);
  failClosed_ = false;
  now_ = monday(8, 2);
  wakes->RunPass();
  EXPECT_EQ(closedAsked_.back(), QDate(2026, 12, 14));
  ASSERT_EQ(handedOver_.size(), 1u);
  EXPECT_EQ(handedOver_[0].name, QStringLiteral("STORE"));
  EXPECT_EQ(closed_, (std::vector<std::pair<qint64, QString>>{{1, QString()}, {2, "Lab move"}}));
  EXPECT_EQ(wakes->LastMinute(), 482);
}

// Waits (bounded) until the sender has reported every PC, running the console's events.
template <class Done>
void waitFor(Done done, int limitMs = 60000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < limitMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  QCoreApplication::processEvents();
}

// Waits (bounded) until the sender's thread has got as far as the condition says.
template <class Condition>
bool eventually(Condition condition) {
  for (int i = 0; i < 10000 && !condition(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return condition();
}

// A sender on the test's clock, whose reports the test reads.
class WakeSenderTest : public ::testing::Test {
 protected:
  std::unique_ptr<WakeSender> sender(const WakeSender::Settings& settings) {
    return std::make_unique<WakeSender>(
        network_, settings,
        [this](const WakeReport& report) {
          std::lock_guard lock(mutex_);
          reports_.push_back(report);
        },
        timers_);
  }
  std::vector<WakeReport> reports() {
    std::lock_guard lock(mutex_);
    return reports_;
  }
  // Times the packets went out: each time to the PC's subnet, then to everyone.
  std::size_t sends() {
    std::lock_guard lock(network_.mutex);
    return network_.sent.size() / 2;
  }

  RecordingNetwork network_;
  testing::ManualTimers timers_;

 private:
  std::mutex mutex_;
  std::vector<WakeReport> reports_;
};

TEST_F(WakeSenderTest, OneFailingSendDoesNotStopTheOthers) {
  network_.failTo = "10.1.1.255";
  WakeSender::Settings settings;
  settings.answerTimeout = std::chrono::milliseconds(300);
  settings.probeInterval = std::chrono::milliseconds(100);
  auto wakes = sender(settings);
  // Nobody answers on loopback's discard port.
  wakes->Wake({{1, "FIRST", "127.0.0.1", "00-16-3E-00-00-01", {}, {}},
               {2, "BROKEN", "10.1.1.9", "00-16-3E-00-00-02", {}, {}},
               {3, "NOADDRESS", "", "00-16-3E-00-00-03", {}, {}}},
              AgentLink{9});
  EXPECT_TRUE(eventually([&] {
    timers_.advance(settings.answerTimeout);
    return wakes->Pending() == 0;
  }));
  wakes.reset();
  std::map<std::string, WakeReport::Outcome> outcomes;
  for (const auto& report : reports()) {
    outcomes[report.pc.name.toStdString()] = report.outcome;
  }
  EXPECT_EQ(outcomes,
            (std::map<std::string, WakeReport::Outcome>{{"FIRST", WakeReport::NotWoken},
                                                        {"BROKEN", WakeReport::SendFailed},
                                                        {"NOADDRESS", WakeReport::Unverified}}));
  // The PC without an address got the broadcast alone.
  const auto toEveryone =
      std::count_if(network_.sent.begin(), network_.sent.end(),
                    [](const auto& s) { return s.address == "255.255.255.255" && s.broadcast; });
  EXPECT_GE(toEveryone, 2);
}

TEST_F(WakeSenderTest, SendsAgainOnTheScheduleAndGivesUpAtTheEndOfTheWait) {
  WakeSender::Settings settings;
  settings.answerTimeout = std::chrono::seconds(70);
  settings.tries = 3;
  auto wakes = sender(settings);
  // Refused at once on loopback's discard port, as by a PC that is still off.
  wakes->Wake({{1, "SLOW", "127.0.0.1", "00-16-3E-00-00-01", {}, {}}}, AgentLink{9});
  ASSERT_TRUE(eventually([&] { return sends() == 1; }));
  using std::chrono::milliseconds;
  // Gaps of 10, 20 and 40 seconds from the first send: nothing goes out before each has passed.
  milliseconds at{0};
  for (const auto& [to, sent] : {std::pair{milliseconds(9999), 1u},
                                 {milliseconds(10000), 2u},
                                 {milliseconds(29999), 2u},
                                 {milliseconds(30000), 3u}}) {
    SCOPED_TRACE(to.count());
    timers_.advance(to - at);
    at = to;
    EXPECT_TRUE(eventually([&] { return sends() == sent; }));
    EXPECT_EQ(wakes->Pending(), 1);
  }
  timers_.advance(milliseconds(69999) - at);
  EXPECT_EQ(wakes->Pending(), 1);
  // Its last look at the PC may come a little later, as on the steady clock.
  ASSERT_TRUE(eventually([&] {
    timers_.advance(milliseconds(100));
    return wakes->Pending() == 0;
  }));
  const auto ended = reports();
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0].outcome, WakeReport::NotWoken);
  EXPECT_EQ(ended[0].tries, 3);
  EXPECT_EQ(sends(), 3u);
}

// The fleet's wake receiver on a thread of its own, stopped and joined however the test ends.
class FleetWakes {
 public:
  explicit FleetWakes(sim::Fleet fleet)
      : receiver_(io_, std::move(fleet), 0, [](const std::string&) {}),
        thread_([this] { io_.run(); }) {}
  FleetWakes(const FleetWakes&) = delete;
  FleetWakes& operator=(const FleetWakes&) = delete;
  ~FleetWakes() {
    io_.stop();
    thread_.join();
  }

 private:
  asio::io_context io_;
  sim::WakeReceiver receiver_;
  std::thread thread_;
};

// The whole loop on a simulated office: scheduled wakes through the fleet's receiver.
TEST(WakeEndToEnd, ScheduledWakesBringPCsUpAndSayWhenNot) {
  testing::SimOffice office;
  auto fleet = sim::Fleet::open(office.fleet());
  ASSERT_TRUE(fleet);
  const FleetWakes receiver(fleet.value());

  office.addPC("SLEEPER", {}, true);
  office.addPC("OFFPC", {}, true, false);
  office.addPC("NOTHERE", {}, false, false);
  office.dwsim({"power", office.fleet(), "SLEEPER", "suspend"});
  std::ofstream(office.dataFolder() / "Config.ini")
      << "[Settings]\nWake Answer Timeout=6\nWakes Per Second=20\n";

  // A clock that the test moves on: the task falls in the minute after the console started.
  DateTime now = std::floor(45000) + 10.0 / 24;  // 10:00
  ManagerOptions options;
  options.dataFolder = QString::fromStdString(office.dataFolder().string());
  options.programFolder =
      QString::fromStdString(std::filesystem::path(DW_CONSOLE_AGENT).parent_path().string());
  options.now = [&now] { return now; };
  TMPManager manager(office.consoleHost(), options);
  ASSERT_TRUE(manager.Start()) << manager.StartError().toStdString();
  auto scheme = manager.Catalogue().NewScheme();
  scheme->SetName("Wake at ten past");
  TSchemeTask& task = scheme->Tasks().AddTask();
  task.SetTaskType(3);
  task.SetOffset(601);
  QString error;
  const qint32 schemeID = manager.Catalogue().StoreNewScheme(std::move(scheme), error);
  ASSERT_NE(schemeID, -1) << error.toStdString();
  for (const char* name : {"SLEEPER", "OFFPC", "NOTHERE"}) {
    auto [pc, added] = manager.Registry().FoundComputer(QString::fromLatin1(name), QString());
    pc->SetDayScheme(dayOfWeek(now), schemeID);
  }
  // The console learnt the PCs' addresses while they were on.
  for (const char* name : {"SLEEPER", "OFFPC"}) {
    const auto config = sim::Machine::open(office.root(name)).value().config().value();
    TComputer* pc = manager.Registry().FindComputer(QString::fromLatin1(name));
    pc->SetIPAddress(QString::fromStdString(config.ip));
    pc->SetMACAddress(QString::fromStdString(sim::macText(config.mac)));
    ASSERT_TRUE(manager.Registry().Computers().Save(*pc));
  }
  // NOTHERE's MAC belongs to nobody, and nobody answers at its address.
  TComputer* nothere = manager.Registry().FindComputer(QStringLiteral("NOTHERE"));
  nothere->SetIPAddress(QString::fromStdString(office.floorAddress(0)));
  nothere->SetMACAddress(QStringLiteral("02-00-00-00-00-99"));
  ASSERT_TRUE(manager.Registry().Computers().Save(*nothere));

  // The pass hands its wakes to the console's thread: wait for their outcomes, not for the pass.
  int ended = 0;
  QObject::connect(&manager.Wakes(), &WakeService::WakeEnded, [&ended] { ++ended; });
  now += 1.5 / 24 / 60;  // 10:01:30
  manager.Wakes().WakeThread()->Resume();
  waitFor([&] { return ended == 3; });

  for (const char* name : {"SLEEPER", "OFFPC"}) {
    SCOPED_TRACE(name);
    const QString last = manager.Wakes().LastWake(QString::fromLatin1(name));
    EXPECT_TRUE(last.startsWith(QStringLiteral("Woken ("))) << last.toStdString();
    // The list shows it too, where it said "Not responding".
    const TComputer& pc = *manager.Registry().FindComputer(QString::fromLatin1(name));
    EXPECT_TRUE(OverviewStatusText(pc, manager.Now()).startsWith(u"Woken ("));
    TRemoteCommsClass comms;
    comms.Host = manager.Registry().FindComputer(QString::fromLatin1(name))->IPAddress();
    EXPECT_TRUE(comms.ConnectToAgent()) << comms.LastError().toStdString();
  }
  EXPECT_TRUE(manager.Wakes()
                  .LastWake(QStringLiteral("NOTHERE"))
                  .startsWith(QStringLiteral("Did not wake")))
      << manager.Wakes().LastWake(QStringLiteral("NOTHERE")).toStdString();
  EXPECT_EQ(manager.Wakes().WakeThread()->LastMinute(), 601);
}

TEST(WakeRelays, TheMostRecentAnswersOfTheSubnetComeFirstThreeAtMost) {
  const auto candidate = [](const char* name, const char* address, DateTime answered,
                            DateTime lastCheck = 0, bool installed = true) {
    return RelayCandidate{{name, address}, installed, answered, lastCheck};
  };
  const auto relays = ChooseRelays(
      QStringLiteral("192.0.2.0/24"),
      {candidate("OLD", "192.0.2.5", 100), candidate("ELSEWHERE", "198.51.100.7", 300),
       candidate("NEWEST", " 192.0.2.9 ", 250), candidate("NEVER", "192.0.2.10", 0),
       candidate("SILENT", "192.0.2.11", 240, 241),
       candidate("NOAGENT", "192.0.2.12", 260, 0, false),
       candidate("RECHECKED", "192.0.2.13", 200, 200), candidate("OLDEST", "192.0.2.14", 50)});
  std::vector<QString> names;
  for (const WakeRelay& relay : relays) {
    names.push_back(relay.name);
  }
  EXPECT_EQ(names, (std::vector<QString>{"NEWEST", "RECHECKED", "OLD"}));
  EXPECT_EQ(SubnetOf(QStringLiteral("192.0.2.77")), QStringLiteral("192.0.2.0/24"));
  EXPECT_EQ(SubnetOf(QStringLiteral("Error")), QString());
}

// An office on two floors, each its own /24: the console on the first wakes a sleeping PC of the
// second through an agent there that answered its last check, and says so; without one, the
// console says that no relay answered and the PC sleeps on.
TEST(WakeRelays, APCOnAnotherSubnetIsWokenThroughAnAgentThere) {
  testing::SimOffice office;
  auto fleet = sim::Fleet::open(office.fleet());
  ASSERT_TRUE(fleet);
  const FleetWakes receiver(fleet.value());
  office.addPCAt(office.floorAddress(1), "RELAY", {}, true);
  office.addPCAt(office.floorAddress(1), "SLEEPER", {}, true);
  office.dwsim({"power", office.fleet(), "SLEEPER", "suspend"});
  std::ofstream(office.dataFolder() / "Config.ini")
      << "[Settings]\nWake Answer Timeout=6\nWakes Per Second=20\n";

  ManagerOptions options;
  options.dataFolder = QString::fromStdString(office.dataFolder().string());
  options.programFolder =
      QString::fromStdString(std::filesystem::path(DW_CONSOLE_AGENT).parent_path().string());
  TMPManager manager(office.consoleHost(), options);
  ASSERT_TRUE(manager.Start()) << manager.StartError().toStdString();
  for (const char* name : {"RELAY", "SLEEPER"}) {
    const auto config = sim::Machine::open(office.root(name)).value().config().value();
    auto [pc, added] = manager.Registry().FoundComputer(QString::fromLatin1(name), QString());
    pc->SetIPAddress(QString::fromStdString(config.ip));
    pc->SetMACAddress(QString::fromStdString(sim::macText(config.mac)));
    pc->SetIsInstalled(true);
    ASSERT_TRUE(manager.Registry().Computers().Save(*pc));
  }
  TComputer* relay = manager.Registry().FindComputer(QStringLiteral("RELAY"));
  TComputer* sleeper = manager.Registry().FindComputer(QStringLiteral("SLEEPER"));
  const QString subnet = SubnetOf(sleeper->IPAddress());
  const auto wake = [&] {
    manager.Wakes().WakeNow({sleeper});
    waitFor([&] { return manager.Wakes().WakesPending() == 0; });
    return manager.Wakes().LastWake(QStringLiteral("SLEEPER"));
  };
  const auto state = [&] {
    return sim::PowerManager(sim::Machine::open(office.root("SLEEPER")).value()).state();
  };

  // Never answered a check: no relay.
  QString last = wake();
  EXPECT_TRUE(last.startsWith(
      QStringLiteral("Wake packets could not be sent: No relay on %1 answered").arg(subnet)))
      << last.toStdString();
  EXPECT_EQ(state(), sim::PowerState::Suspended);

  relay->SetConnected(manager.Now());
  last = wake();
  EXPECT_TRUE(last.startsWith(QStringLiteral("Woken ("))) << last.toStdString();
  EXPECT_TRUE(last.contains(QStringLiteral("sent through the relay RELAY"))) << last.toStdString();
  EXPECT_EQ(state(), sim::PowerState::On);
}

}  // namespace
}  // namespace dw
