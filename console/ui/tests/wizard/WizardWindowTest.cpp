// The setup wizard: its navigation rules, and the window on a simulated console's PC with a real
// store, settings files and local agent.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>

#include "SimOffice.h"
#include "management/agentclient/RemotePCInfo.h"
#include "management/manager/UserPrompts.h"
#include "management/manager/WorkManager.h"
#include "shared/IniFile.h"
#include "shared/uPowerSchemes.h"
#include "store/Database.h"
#include "ui/wizard/WizardWindow.h"
#include "wizard/IPv4AddressBox.h"
#include "wizard/WizardRules.h"
#include "wizard/WizardSchemeList.h"

namespace dw::ui {
namespace {

namespace fs = std::filesystem;
using P = WizardPage;
using M = SearchMethod;

// Keeps the parsed parts whether or not the text was complete, so a test can build a partial range
// from malformed text.
AddressParts address(const QString& text) {
  return ParseDottedAddress(text).parts;
}

// Baseline state: the given page, a root inside the LDAP tree, a complete forward range and one
// scheme. Each case then changes only the field it tests.
WizardState at(WizardPage page) {
  WizardState state;
  state.page = page;
  state.root = QStringLiteral("LDAP://DC=office,DC=local");
  state.from = address(QStringLiteral("10.0.0.1"));
  state.to = address(QStringLiteral("10.0.0.50"));
  state.schemeCount = 1;
  return state;
}

// Selects the IP-range method on the enumeration page. Passing networked = false shows that
// stand-alone mode ignores the range.
WizardState range(const QString& from, const QString& to, bool networked = true) {
  WizardState state = at(P::Enumeration);
  state.networked = networked;
  state.method = M::IPRange;
  state.from = address(from);
  state.to = address(to);
  return state;
}

// Sets only the root and leaves the method as the baseline has it.
WizardState directory(const QString& root) {
  WizardState state = at(P::Enumeration);
  state.root = root;
  return state;
}

WizardState standAlone(WizardPage page) {
  WizardState state = at(page);
  state.networked = false;
  return state;
}

// Stand-alone on the local-install page with the given agent status, which decides whether Next
// may leave that page.
WizardState agent(int status) {
  WizardState state = standAlone(P::LocalInstall);
  state.localAgentStatus = status;
  return state;
}

WizardState schemes(int count) {
  WizardState state = at(P::PowerSettings);
  state.schemeCount = count;
  return state;
}

// Names are Latin-1 literals, and cases pass them with surrounding spaces to show that blanks are
// trimmed before the emptiness check.
WizardState server(const char* name, const char* folder) {
  WizardState state = at(P::Database);
  state.onServer = true;
  state.serverName = QString::fromLatin1(name);
  state.serverFolder = QString::fromLatin1(folder);
  return state;
}

// An accepted move asks for an agent refresh only when it lands on LocalInstall.
WizardMove to(WizardPage page) {
  WizardMove move;
  move.page = page;
  move.refreshAgent = page == P::LocalInstall;
  return move;
}

// A refused move stays on the page and carries the message to show and the field to focus. The
// designated initializers must follow the struct's field order: page, message, focus.
WizardMove refused(WizardPage page, const char* message, WizardFocus focus = WizardFocus::None) {
  return WizardMove{.page = page, .message = QString::fromLatin1(message), .focus = focus};
}

TEST(WizardRulesTest, NextLeadsOnOrSaysWhyNot) {
  // Finish stays on PowerSettings and sets the finish flag instead of moving on.
  WizardMove finish;
  finish.page = P::PowerSettings;
  finish.finish = true;
  const struct {
    const char* name;
    WizardState state;
    WizardMove move;
  } cases[] = {
      {"welcome", at(P::Welcome), to(P::Enumeration)},
      {"directory", directory(QStringLiteral("LDAP://DC=office")), to(P::ScanFrequency)},
      {"bare LDAP:// root", directory(QStringLiteral("  LDAP:// ")), to(P::ScanFrequency)},
      {"empty root", directory(QStringLiteral("   ")),
       refused(P::Enumeration, "The root needs to be in the LDAP tree", WizardFocus::Root)},
      {"root outside LDAP", directory(QStringLiteral("DC=office,DC=local")),
       refused(P::Enumeration, "The root needs to be in the LDAP tree", WizardFocus::Root)},
      {"range", range(QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.50")),
       to(P::ScanFrequency)},
      {"range of one address", range(QStringLiteral("10.0.0.9"), QStringLiteral("10.0.0.9")),
       to(P::ScanFrequency)},
      // Compared as 32-bit addresses, not as texts ("9" > "10").
      {"range across octets", range(QStringLiteral("10.0.0.9"), QStringLiteral("10.0.1.10")),
       to(P::ScanFrequency)},
      {"range backwards", range(QStringLiteral("10.0.1.0"), QStringLiteral("10.0.0.255")),
       refused(P::Enumeration, "Range Incorrect", WizardFocus::From)},
      {"neighbourhood",
       [] {
         // The neighbourhood search passes with an empty root, because the root is only checked
         // for the directory search.
         WizardState s = directory({});
         s.method = M::NetworkNeighbourhood;
         return s;
       }(),
       to(P::ScanFrequency)},
      {"stand-alone ignores the search", standAlone(P::Enumeration), to(P::LocalInstall)},
      {"agent started", agent(kAgentRunning), to(P::PowerSettings)},
      {"agent starting", agent(kAgentStarting),
       refused(P::LocalInstall, "The Dozewell Agent is not running.")},
      {"agent installed", agent(kAgentStopped),
       refused(P::LocalInstall, "The Dozewell Agent is not running.")},
      {"agent unknown", agent(kAgentUnknown),
       refused(P::LocalInstall, "The Dozewell Agent is not running.")},
      {"scan frequency", at(P::ScanFrequency), to(P::Database)},
      {"database on this PC", at(P::Database), to(P::PowerSettings)},
      {"database on a server", server(" db.office ", "/srv/dozewell"), to(P::PowerSettings)},
      {"database server unnamed", server("  ", "/srv/dozewell"),
       refused(P::Database, "Enter the name of the database server", WizardFocus::Server)},
      {"database folder missing", server("db.office", " "),
       refused(P::Database, "Enter the folder of the database on the server",
               WizardFocus::ServerFolder)},
      {"finish", schemes(1), finish},
      {"finish without schemes", schemes(0),
       refused(P::PowerSettings, "You have not specified any power schemes")},
  };
  // Fields are compared one by one, with the message as std::string, so a failure names the field
  // and prints readable text; SCOPED_TRACE tags it with the case name.
  for (const auto& [name, state, move] : cases) {
    SCOPED_TRACE(name);
    const WizardMove got = NextMove(state);
    EXPECT_EQ(got.page, move.page);
    EXPECT_EQ(got.message.toStdString(), move.message.toStdString());
    EXPECT_EQ(got.focus, move.focus);
    EXPECT_EQ(got.finish, move.finish);
    EXPECT_EQ(got.refreshAgent, move.refreshAgent);
  }
}

TEST(WizardRulesTest, BackSkipsThePageOfTheOtherMode) {
  const struct {
    const char* name;
    WizardState state;
    WizardMove move;
  } cases[] = {
      {"enumeration", at(P::Enumeration), to(P::Welcome)},
      {"scan frequency", at(P::ScanFrequency), to(P::Enumeration)},
      {"local install", standAlone(P::LocalInstall), to(P::Enumeration)},
      {"database", at(P::Database), to(P::ScanFrequency)},
      {"schemes, networked", at(P::PowerSettings), to(P::Database)},
      {"schemes, stand-alone", standAlone(P::PowerSettings), to(P::LocalInstall)},
  };
  for (const auto& [name, state, move] : cases) {
    SCOPED_TRACE(name);
    // Compares the whole move with WizardMove's operator==, since Back only ever moves.
    EXPECT_TRUE(BackMove(state) == move);
    EXPECT_TRUE(BackEnabled(state));
  }
  // Welcome is the only page in this table where Back is disabled.
  EXPECT_FALSE(BackEnabled(at(P::Welcome)));
}

// Disabled only for a range that is incomplete or uses the all-zero address. An order that is
// wrong but complete stays enabled, so Next can say why it refuses.
TEST(WizardRulesTest, NextIsEnabledForAUsableSearch) {
  const struct {
    const char* name;
    WizardState state;
    bool enabled;
  } cases[] = {
      {"welcome", at(P::Welcome), true},
      {"scan frequency", at(P::ScanFrequency), true},
      {"directory with an empty root", directory({}), true},
      {"complete range", range(QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.2")), true},
      // A backwards range is refused by Next, not disabled.
      {"backwards range", range(QStringLiteral("10.0.0.2"), QStringLiteral("10.0.0.1")), true},
      {"incomplete from", range(QStringLiteral("10.0..1"), QStringLiteral("10.0.0.2")), false},
      {"empty to", range(QStringLiteral("10.0.0.1"), {}), false},
      {"from 0.0.0.0", range(QStringLiteral("0.0.0.0"), QStringLiteral("10.0.0.2")), false},
      {"to 0.0.0.0", range(QStringLiteral("10.0.0.1"), QStringLiteral("0.0.0.0")), false},
      // Stand-alone greys the search out; an unused range must not block the way on.
      {"stand-alone with an empty range", range({}, {}, false), true},
  };
  for (const auto& [name, state, enabled] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(NextEnabled(state), enabled);
  }
}

// Parsing keeps octets up to the first bad one and DottedText prints four slots. An octet of 256
// keeps only the first part ("10..."), three octets leave the fourth slot empty, and a fifth octet
// is dropped but still marks the text incomplete.
TEST(WizardRulesTest, StoredAddressesParseAsFarAsTheyAreDotted) {
  const struct {
    const char* text;
    const char* parsed;
    bool complete;
  } cases[] = {
      {"192.168.1.20", "192.168.1.20", true},
      {"0.0.0.0", "0.0.0.0", true},
      {"10.0.x.1", "10.0..", false},
      {"10.256.0.1", "10...", false},
      {"10.0.0", "10.0.0.", false},
      {"10.0.0.1.5", "10.0.0.1", false},
      {"office", "...", false},
      {"", "...", false},
  };
  for (const auto& [text, parsed, complete] : cases) {
    SCOPED_TRACE(text);
    const ParsedAddress got = ParseDottedAddress(QString::fromLatin1(text));
    EXPECT_EQ(DottedText(got.parts).toStdString(), parsed);
    EXPECT_EQ(got.complete, complete);
  }
}

// Answers questions as told and keeps what it was shown.
class RecordingPrompts : public UserPrompts {
 public:
  // Each entry is prefixed by its kind (? confirm, i information, ! error), so one vector records
  // both order and kind.
  bool Confirm(const QString& text) override {
    shown.push_back("?" + text.toStdString());
    return answer;
  }
  void Information(const QString& text) override { shown.push_back("i" + text.toStdString()); }
  void Error(const QString& text) override { shown.push_back("!" + text.toStdString()); }

  // Defaults to yes, so a confirmation goes ahead unless a test says otherwise.
  bool answer = true;
  std::vector<std::string> shown;
};

// The other windows as a test wants them; the scheme dialog applies the edit it is given.
class FakeServices : public WizardServices {
 public:
  bool NetworkPresent() override { return networkPresent; }
  // No network-check window is shown in tests.
  std::unique_ptr<QWidget> ShowNetworkCheck(QWidget*) override { return nullptr; }
  QString DefaultNamingContext() override { return namingContext; }
  // Records the root the browse started from and returns the test's answer, which is empty unless
  // set.
  std::optional<QString> BrowseDirectory(QWidget*, const QString& root) override {
    browsedFrom = root;
    return browsed;
  }
  // Applies the test's edit to the scheme in place, then returns the typed name and description as
  // the dialog's result.
  std::optional<SchemeNameAndDescription> EditScheme(QWidget*, TPowerScheme& scheme) override {
    if (editScheme) {
      editScheme(scheme);
    }
    return typed;
  }

  bool networkPresent = true;
  QString namingContext = QStringLiteral("DC=office,DC=local");
  std::optional<QString> browsed;
  QString browsedFrom;
  std::function<void(TPowerScheme&)> editScheme;
  std::optional<SchemeNameAndDescription> typed;
};

class WizardTest : public ::testing::Test {
 protected:
  // Copies the agent executable and the database file from the build folder that holds
  // DW_CONSOLE_AGENT into the program folder of the simulated console PC.
  void SetUp() override {
    // The console installed on its own PC, so that the PC's service manager can run its agent.
    programs_ = office_.root("ADMIN") / "C" / "Program Files" / "Tollerwick" / "Dozewell";
    fs::create_directories(programs_);
    const fs::path shipped = fs::path(DW_CONSOLE_AGENT).parent_path();
    for (const char* file : {"dwAgent.exe", "Dozewell.fdb"}) {
      fs::copy_file(shipped / file, programs_ / file);
    }
    startManager();
  }

  // The wizard is reset before the manager it was built on, so it never outlives the manager. A
  // new manager reads the store and files afresh, as the next program start would. The ASSERT
  // returns only from this helper.
  void startManager() {
    wizard_.reset();
    manager_.reset();
    ManagerOptions options;
    options.dataFolder = QString::fromStdString(office_.dataFolder().string());
    options.programFolder = QString::fromStdString(programs_.string());
    manager_ = std::make_unique<TMPManager>(office_.consoleHost(), options);
    ASSERT_TRUE(manager_->Start()) << manager_->StartError().toStdString();
  }

  void writeConfig(const std::string& text) {
    // The temporary stream is flushed and closed at the end of the statement, so Config.ini is
    // complete before the next call.
    std::ofstream(office_.dataFolder() / "Config.ini") << text;
  }

  IniFile ini(const char* file) const {
    IniFile ini;
    (void)ini.loadFromFile(office_.dataFolder() / file);
    return ini;
  }

  // A new wizard, shown as exec() would show it.
  TWizardForm& open() {
    // Prompts are cleared so each opened wizard's messages are checked from an empty list.
    prompts_.shown.clear();
    wizard_ = std::make_unique<TWizardForm>(*manager_, services_, &prompts_);
    // Shown without exec(), so the test drives the buttons without entering a blocking loop.
    wizard_->show();
    return *wizard_;
  }

  template <class T>
  T& child(const char* name) {
    // Widgets are found by object name, so a renamed widget fails here with its name in the
    // message.
    T* found = wizard_->findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }

  // Tests compare this with static_cast<int>(P::...), which relies on the stack's page order
  // matching WizardPage.
  int page() { return child<QStackedWidget>("pages").currentIndex(); }
  void next() { child<QPushButton>("nextButton").click(); }
  void back() { child<QPushButton>("backButton").click(); }

  std::vector<std::string> listed() {
    std::vector<std::string> rows;
    auto& list = child<QTreeWidget>("schemeList");
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
      rows.push_back(list.topLevelItem(i)->text(0).toStdString());
    }
    return rows;
  }

  // Leaves exactly the rows with that name selected and deselects every other row.
  void selectRow(const std::string& name) {
    auto& list = child<QTreeWidget>("schemeList");
    list.clearSelection();
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
      list.topLevelItem(i)->setSelected(list.topLevelItem(i)->text(0).toStdString() == name);
    }
  }

  // Networked, the neighbourhood search, on to the schemes page.
  void walkToSchemes() {
    // Four clicks: Welcome to Enumeration, then ScanFrequency, Database and PowerSettings. The
    // neighbourhood search needs no root or range to pass.
    next();
    child<QRadioButton>("networkedRadio").setChecked(true);
    child<QRadioButton>("neighbourhoodRadio").setChecked(true);
    next();
    next();
    ASSERT_EQ(page(), static_cast<int>(P::Database));
    next();
    ASSERT_EQ(page(), static_cast<int>(P::PowerSettings));
  }

  // The description is the name plus " hours", which the edit test relies on when it types an
  // existing pair. A stored id of -1 means the store refused the scheme.
  qint32 storeScheme(const std::string& name) {
    auto scheme = manager_->Catalogue().NewScheme();
    scheme->SetName(name);
    scheme->SetDescription(name + " hours");
    QString error;
    const qint32 id = manager_->Catalogue().StoreNewScheme(std::move(scheme), error);
    EXPECT_NE(id, -1) << error.toStdString();
    return id;
  }

  testing::SimOffice office_;
  fs::path programs_;
  std::unique_ptr<TMPManager> manager_;
  RecordingPrompts prompts_;
  FakeServices services_;
  std::unique_ptr<TWizardForm> wizard_;
};

TEST_F(WizardTest, TheSampleSchemeIsMadeOnceAndStoredOnlyByFinish) {
  open();
  // The sample scheme is listed before anything has been stored.
  EXPECT_EQ(listed(), std::vector<std::string>{kSampleSchemeName});
  // Quitting the first run ends the program, so the question says so.
  wizard_->reject();
  EXPECT_EQ(wizard_->Result(), TWizardForm::Outcome::Cancelled);
  // No Config.ini existed, so no settings were loaded.
  EXPECT_FALSE(wizard_->SettingsWereLoaded());
  EXPECT_EQ(prompts_.shown, std::vector<std::string>{
                                "?You have never configured Dozewell before.  Quitting the "
                                "wizard\nwill end the program.  Are you sure you want to quit?"});
  // Cancelling wrote no settings, which is why the next start offers the sample again.
  EXPECT_FALSE(fs::exists(office_.dataFolder() / "Config.ini"));

  // The next start offers it again, once, and Finish stores it with its tasks.
  startManager();
  open();
  EXPECT_EQ(listed(), std::vector<std::string>{kSampleSchemeName});
  walkToSchemes();
  next();
  EXPECT_EQ(wizard_->Result(), TWizardForm::Outcome::Finished);
  // The flag written by Finish is what stops later starts from offering the sample.
  EXPECT_TRUE(ini("Config.ini").readBool("Schemes", "InitialSchemeCreated", false));

  startManager();
  TPowerScheme* sample = manager_->Catalogue().Schemes().FindByNameAndDescription(
      kSampleSchemeName, kSampleSchemeDescription);
  ASSERT_NE(sample, nullptr);
  ASSERT_EQ(sample->Tasks().Count(), 2);
  std::vector<std::tuple<int, int, int, bool>> tasks;
  // Tasks are sorted because this check does not depend on the order the store returns them in.
  for (int i = 0; i < 2; ++i) {
    const TSchemeTask& t = *sample->Tasks().Item(i);
    tasks.emplace_back(t.TaskType(), t.Offset(), t.Idle(), t.Repeat());
  }
  std::sort(tasks.begin(), tasks.end());
  EXPECT_EQ(tasks, (std::vector<std::tuple<int, int, int, bool>>{{0, 1020, 10, true},
                                                                 {3, 535, 0, false}}));

  // With every scheme gone, a configured console gets no new sample.
  manager_->Catalogue().ChangeSchemes(
      [&](TPowerSchemesDB& schemes) { EXPECT_TRUE(schemes.DeleteScheme(sample->ID())); });
  startManager();
  open();
  // The flag is set, so an empty catalogue stays empty.
  EXPECT_TRUE(listed().empty());
}

TEST_F(WizardTest, FinishWritesTheChoicesAndThePortForTheAgents) {
  // Auto Install starts as 1 so the check below shows that Finish writes it back as false.
  writeConfig("[Settings]\nAuto Install=1\nComms Port=5960\n");
  storeScheme("Office");
  open();
  next();
  child<QRadioButton>("networkedRadio").setChecked(true);
  auto& from = child<IPv4AddressBox>("fromBox");
  from.SetParts(address(QStringLiteral("127.0.0.1")));
  child<IPv4AddressBox>("toBox").SetParts(address(QStringLiteral("127.0.0.30")));
  // Typing in a box chooses the range.
  from.Field(3)->clear();
  // Editing the last field of the From box changes it and also selects the range method.
  QTest::keyClicks(from.Field(3), QStringLiteral("2"));
  EXPECT_TRUE(child<QRadioButton>("ipRangeRadio").isChecked());
  next();
  ASSERT_EQ(page(), static_cast<int>(P::ScanFrequency));
  child<QSpinBox>("portBox").setValue(6123);
  child<QSpinBox>("checkFrequencyBox").setValue(7);
  next();
  next();
  // On the last page the Next button reads Finish.
  EXPECT_EQ(child<QPushButton>("nextButton").text().toStdString(), "Finish");
  next();
  ASSERT_EQ(wizard_->Result(), TWizardForm::Outcome::Finished);

  const IniFile config = ini("Config.ini");
  EXPECT_FALSE(config.readBool("Settings", "Auto Install", true));
  EXPECT_TRUE(config.readBool("Settings", "Networked", false));
  EXPECT_EQ(config.readInteger("Settings", "Comms Port", 0), 6123);
  EXPECT_EQ(config.readInteger("Settings", "Check Frequency", 0), 7);
  // Style 1 is the range; the opening test maps 1 to the range radio and 2 to the neighbourhood
  // radio.
  EXPECT_EQ(config.readInteger("Settings", "Network Scan Style", 0), 1);
  EXPECT_EQ(config.readString("Settings", "IP Start", ""), "127.0.0.2");
  EXPECT_EQ(config.readString("Settings", "IP End", ""), "127.0.0.30");
  // The root comes from the fake naming context, because no root was stored.
  EXPECT_EQ(config.readString("Settings", "Domain Name", ""), "LDAP://DC=office,DC=local");
  // The agent's own ini receives the same port as the console.
  EXPECT_EQ(ini("dwAgent.ini").readInteger("Settings", "Comms Port", 0), 6123);
}

TEST_F(WizardTest, StandAloneInstallsTheLocalAgentAndUsesItsPort) {
  // Without a network the wizard preselects stand-alone mode and greys out the search.
  services_.networkPresent = false;
  open();
  next();
  EXPECT_TRUE(child<QRadioButton>("standAloneRadio").isChecked());
  EXPECT_FALSE(child<QWidget>("searchGroup").isEnabled());
  next();
  ASSERT_EQ(page(), static_cast<int>(P::LocalInstall));
  EXPECT_EQ(child<QLabel>("agentStatusLabel").text().toStdString(), "Uninstalled");
  // Next is refused while the agent is not running, and an information prompt says so.
  next();
  EXPECT_EQ(page(), static_cast<int>(P::LocalInstall));
  EXPECT_EQ(prompts_.shown, std::vector<std::string>{"iThe Dozewell Agent is not running."});

  // Installing starts the agent, so the status reads Started and Next may leave the page.
  child<QPushButton>("installButton").click();
  EXPECT_EQ(prompts_.shown.back(), "iAgent installed OK");
  EXPECT_EQ(child<QLabel>("agentStatusLabel").text().toStdString(), "Started");
  // Two ports: the local agent's port is the one written to the agent's ini below, not the
  // console's port.
  child<QSpinBox>("localPortBox").setValue(6200);
  child<QSpinBox>("portBox").setValue(6300);
  next();
  ASSERT_EQ(page(), static_cast<int>(P::PowerSettings));
  // Back from PowerSettings returns to LocalInstall and then to Enumeration, skipping the
  // networked pages.
  back();
  EXPECT_EQ(page(), static_cast<int>(P::LocalInstall));
  back();
  EXPECT_EQ(page(), static_cast<int>(P::Enumeration));
  // Enumeration to LocalInstall to PowerSettings, then Finish.
  next();
  next();
  next();
  ASSERT_EQ(wizard_->Result(), TWizardForm::Outcome::Finished);
  EXPECT_FALSE(ini("Config.ini").readBool("Settings", "Networked", true));
  EXPECT_EQ(ini("dwAgent.ini").readInteger("Settings", "Comms Port", 0), 6200);
}

TEST_F(WizardTest, FinishNeedsASchemeAndCancelAsksFirst) {
  // A stored Config.ini makes this a configured console, so cancelling asks the plain close
  // question rather than the first-run one.
  writeConfig("[Settings]\nNetworked=1\nNetwork Scan Style=2\n");
  const qint32 office = storeScheme("Office");
  open();
  walkToSchemes();
  selectRow("Office");
  // The deletion only changes the list; nothing is written until Finish.
  child<QPushButton>("deleteButton").click();
  EXPECT_TRUE(listed().empty());
  next();
  EXPECT_TRUE(wizard_->isVisible());
  EXPECT_EQ(prompts_.shown, std::vector<std::string>{"iYou have not specified any power schemes"});

  // Answering no keeps the wizard open; answering yes closes it as rejected.
  prompts_.answer = false;
  wizard_->reject();
  EXPECT_TRUE(wizard_->isVisible());
  prompts_.answer = true;
  wizard_->reject();
  EXPECT_FALSE(wizard_->isVisible());
  EXPECT_EQ(wizard_->result(), QDialog::Rejected);
  EXPECT_EQ(wizard_->Result(), TWizardForm::Outcome::Cancelled);
  EXPECT_TRUE(wizard_->SettingsWereLoaded());
  EXPECT_EQ(prompts_.shown.back(), "?Are you sure you want to close the wizard?");
  // Nothing reached the database.
  EXPECT_FALSE(wizard_->SchemesDeleted());
  startManager();
  EXPECT_NE(manager_->Catalogue().Schemes().FindByID(office), nullptr);
}

TEST_F(WizardTest, SettingsThatCannotBeWrittenKeepTheWizardAndTheSchemes) {
  // A folder where Config.ini belongs: it cannot be replaced by a file.
  fs::create_directories(office_.dataFolder() / "Config.ini");
  const qint32 office = storeScheme("Office");
  storeScheme("Night");
  open();
  walkToSchemes();
  selectRow("Office");
  child<QPushButton>("deleteButton").click();
  next();
  // Only the write error is shown, and the wizard stays open with no finished result.
  ASSERT_EQ(prompts_.shown.size(), 1u);
  EXPECT_TRUE(prompts_.shown[0].starts_with("!The settings could not be written"))
      << prompts_.shown[0];
  EXPECT_TRUE(wizard_->isVisible());
  EXPECT_EQ(wizard_->Result(), TWizardForm::Outcome::Cancelled);
  // The settings were not written, so the pending deletion was not applied either.
  EXPECT_FALSE(wizard_->SchemeDeleted(office));
  startManager();
  EXPECT_NE(manager_->Catalogue().Schemes().FindByID(office), nullptr);
}

TEST_F(WizardTest, TheCallerLearnsWhichSchemesWereDeletedAndChanged) {
  writeConfig("[Settings]\nNetworked=1\nNetwork Scan Style=2\n");
  const qint32 office = storeScheme("Office");
  const qint32 night = storeScheme("Night");
  open();
  walkToSchemes();

  // An edit of the tasks alone is stored too.
  services_.editScheme = [](TPowerScheme& scheme) {
    TSchemeTask& task = scheme.Tasks().AddTask();
    task.SetTaskType(static_cast<std::uint8_t>(TaskKind::Suspend));
    task.SetOffset(1200);
  };
  // Typing a scheme's own name and description back is allowed, so the task edit is kept.
  services_.typed =
      SchemeNameAndDescription{QStringLiteral("Office"), QStringLiteral("Office hours")};
  selectRow("Office");
  child<QPushButton>("editButton").click();
  // An edit may not take another scheme's name and description.
  services_.editScheme = nullptr;
  services_.typed =
      SchemeNameAndDescription{QStringLiteral("Office"), QStringLiteral("Office hours")};
  selectRow("Night");
  child<QPushButton>("editButton").click();
  // Night may not take the name and description Office already has.
  EXPECT_EQ(prompts_.shown, std::vector<std::string>{"iA scheme with that name already exists"});
  // Nor may a new one; a new one deleted again never reaches the database.
  child<QPushButton>("addButton").click();
  services_.typed = SchemeNameAndDescription{QStringLiteral("Weekend"), {}};
  child<QPushButton>("addButton").click();
  EXPECT_EQ(prompts_.shown.back(), "iA Power Scheme with that name already exists");
  EXPECT_EQ(listed(), (std::vector<std::string>{"Night", "Office", "Weekend"}));
  // Weekend was never stored, so deleting it leaves no trace; Night's deletion is the one that
  // reaches the store.
  selectRow("Weekend");
  child<QPushButton>("deleteButton").click();
  selectRow("Night");
  child<QPushButton>("deleteButton").click();
  next();
  ASSERT_EQ(wizard_->Result(), TWizardForm::Outcome::Finished);

  EXPECT_TRUE(wizard_->SchemesDeleted());
  EXPECT_TRUE(wizard_->SchemeDeleted(night));
  EXPECT_FALSE(wizard_->SchemeDeleted(office));
  EXPECT_TRUE(wizard_->SchemesChanged());
  EXPECT_TRUE(wizard_->SchemeChanged(office));
  EXPECT_FALSE(wizard_->SchemeChanged(night));
  startManager();
  // After a restart only Office remains, with the one task added by the edit.
  ASSERT_EQ(manager_->Catalogue().Schemes().Count(), 1);
  EXPECT_EQ(manager_->Catalogue().Schemes().Item(0)->ID(), office);
  EXPECT_EQ(manager_->Catalogue().Schemes().Item(0)->Tasks().Count(), 1);
}

// The database page keeps where the database lies for the next start, the password enciphered;
// the console keeps working on the database it has open.
TEST_F(WizardTest, TheDatabasePageKeepsWhereTheDatabaseLiesForTheNextStart) {
  storeScheme("Office");
  const QString data = QString::fromStdString(office_.dataFolder().string());
  const QString programs = QString::fromStdString(programs_.string());
  // The networked radio is left as the wizard sets it; only the search method is chosen.
  const auto walkToDatabase = [&] {
    open();
    next();
    child<QRadioButton>("neighbourhoodRadio").setChecked(true);
    next();
    next();
    ASSERT_EQ(page(), static_cast<int>(P::Database));
  };
  const auto finish = [&] {
    next();
    ASSERT_EQ(page(), static_cast<int>(P::PowerSettings));
    next();
    ASSERT_EQ(wizard_->Result(), TWizardForm::Outcome::Finished);
  };

  walkToDatabase();
  // A local database is the default, and the server fields stay disabled until the server option
  // is chosen.
  EXPECT_TRUE(child<QRadioButton>("localDatabaseRadio").isChecked());
  EXPECT_FALSE(child<QLineEdit>("serverNameEdit").isEnabled());
  child<QRadioButton>("serverDatabaseRadio").setChecked(true);
  // Refused because the server name is still empty.
  next();
  EXPECT_EQ(page(), static_cast<int>(P::Database));
  EXPECT_EQ(prompts_.shown, std::vector<std::string>{"iEnter the name of the database server"});
  child<QLineEdit>("serverNameEdit").setText(QStringLiteral("db.office.example"));
  child<QSpinBox>("serverPortBox").setValue(3051);
  child<QLineEdit>("serverFolderEdit").setText(QStringLiteral("/var/lib/firebird/3.0/data"));
  child<QLineEdit>("serverUserEdit").setText(QStringLiteral("SYSDBA"));
  child<QLineEdit>("serverPasswordEdit").setText(QStringLiteral("s3cret-pass"));
  finish();
  EXPECT_EQ(prompts_.shown.back(),
            "iDozewell opens the database on db.office.example from its next start.");
  // Reads the stored storage settings back from the program and data folders, the password
  // deciphered.
  StorageSettings stored = LoadStorageSettings(programs, data);
  EXPECT_EQ(stored.hostName.toStdString(), "db.office.example");
  EXPECT_EQ(stored.port, 3051);
  EXPECT_EQ(stored.path.toStdString(), "/var/lib/firebird/3.0/data");
  EXPECT_EQ(stored.user.toStdString(), "SYSDBA");
  EXPECT_EQ(stored.password.toStdString(), "s3cret-pass");
  // The raw Config.ini text must not contain the plain password.
  std::ifstream file(office_.dataFolder() / "Config.ini");
  const std::string config((std::istreambuf_iterator<char>(file)), {});
  EXPECT_EQ(config.find("s3cret-pass"), std::string::npos);
  // Still the database it opened.
  EXPECT_TRUE(manager_->Catalogue().Schemes().FindByNameAndDescription("Office", "Office hours"));

  // Shown as kept; walking through changes nothing and says nothing.
  walkToDatabase();
  EXPECT_TRUE(child<QRadioButton>("serverDatabaseRadio").isChecked());
  EXPECT_EQ(child<QLineEdit>("serverNameEdit").text().toStdString(), "db.office.example");
  EXPECT_EQ(child<QSpinBox>("serverPortBox").value(), 3051);
  // The password field opens empty, yet the stored password survives, so an empty field keeps the
  // one already stored.
  EXPECT_TRUE(child<QLineEdit>("serverPasswordEdit").text().isEmpty());
  finish();
  // Nothing changed, so no message about the next start is shown.
  EXPECT_TRUE(prompts_.shown.empty());
  EXPECT_EQ(LoadStorageSettings(programs, data).password.toStdString(), "s3cret-pass");

  // Back on this PC, the server's port and folder go too.
  walkToDatabase();
  child<QRadioButton>("localDatabaseRadio").setChecked(true);
  finish();
  EXPECT_EQ(prompts_.shown.back(), "iDozewell opens the database on this PC from its next start.");
  stored = LoadStorageSettings(programs, data);
  EXPECT_TRUE(stored.hostName.isEmpty());
  EXPECT_EQ(stored.port, 0);
  // The local path equals the default derived from the program folder alone.
  EXPECT_EQ(stored.path, LoadStorageSettings(programs).path);
}

TEST_F(WizardTest, OpeningTakesTheStoredChoices) {
  const struct {
    const char* name;
    std::string config;
    const char* method;
    const char* root;
    bool networked;
  } cases[] = {
      {"range", "Network Scan Style=1\nIP Start=10.0.0.1\nIP End=10.0.0.9\n", "ipRangeRadio",
       "LDAP://DC=office,DC=local", true},
      {"damaged range", "Network Scan Style=1\nIP Start=10.0.x.1\nIP End=10.0.0.9\n",
       "activeDirectoryRadio", "LDAP://DC=office,DC=local", true},
      {"neighbourhood, stand-alone", "Network Scan Style=2\nNetworked=0\n", "neighbourhoodRadio",
       "LDAP://DC=office,DC=local", false},
      {"own root kept", "Domain Name=LDAP://OU=Sales,DC=office\n", "activeDirectoryRadio",
       "LDAP://OU=Sales,DC=office", true},
      {"domain name that is no root", "Domain Name=OFFICE\n", "activeDirectoryRadio",
       "LDAP://DC=office,DC=local", true},
  };
  // Each case writes a new Config.ini and opens a new wizard. A damaged range falls back to the
  // directory search, and a domain name outside LDAP is replaced by the root from the naming
  // context.
  for (const auto& [name, config, method, root, networked] : cases) {
    SCOPED_TRACE(name);
    writeConfig("[Settings]\n" + config);
    open();
    EXPECT_TRUE(child<QRadioButton>(method).isChecked());
    EXPECT_EQ(child<QComboBox>("rootBox").currentText().toStdString(), root);
    EXPECT_EQ(child<QRadioButton>("networkedRadio").isChecked(), networked);
    // In every case automatic install is disabled and manual install is checked.
    EXPECT_FALSE(child<QRadioButton>("autoInstallRadio").isEnabled());
    EXPECT_TRUE(child<QRadioButton>("manualInstallRadio").isChecked());
  }
  // An unreachable directory leaves the bare prefix, which passes the root check.
  services_.namingContext.clear();
  writeConfig("[Settings]\n");
  open();
  // An empty naming context leaves only the prefix.
  EXPECT_EQ(child<QComboBox>("rootBox").currentText().toStdString(), "LDAP://");
  services_.browsed = QStringLiteral("LDAP://OU=Staff,DC=office");
  child<QPushButton>("browseButton").click();
  // Browsing starts from the root text currently in the box, and the chosen path replaces it.
  EXPECT_EQ(services_.browsedFrom.toStdString(), "LDAP://");
  EXPECT_EQ(child<QComboBox>("rootBox").currentText().toStdString(), "LDAP://OU=Staff,DC=office");
}

}  // namespace
}  // namespace dw::ui
