/*
 * Tests the console's settings files and the helpers around them. Covered are the options file
 * with its defaults, ranges and CR LF layout, setting options from text, and the password cipher
 * and its key. Also covered are the agent's port file, conversion rates, window placement and
 * one-time messages. The remaining tests check the folder-writable check, the data folder path,
 * and the storage settings of the program folder with a data folder's overrides. Fixture tests
 * work in their own temporary folder through file(), write() and read(), where read() gives the
 * bytes as written, so exact text can be compared.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "shared/IniFile.h"
#include "store/ConsoleSettings.h"
#include "store/Database.h"

namespace dw::test {
namespace {

using testing::HasSubstr;
using testing::Not;

class SettingsTest : public testing::Test {
 protected:
  // A path inside the temporary folder, which QTemporaryDir removes with the fixture.
  QString file(const char* name) const { return dir_.filePath(QLatin1String(name)); }
  // Truncates, so a later case in a loop replaces the earlier text entirely; an ASSERT here
  // returns from this helper only, not from the test.
  void write(const char* name, const char* text) const {
    QFile f(file(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
  }
  std::string read(const char* name) const {
    QFile f(file(name));
    // A file that cannot be opened reads as an empty string.
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
  }
  QTemporaryDir dir_;
};

TEST_F(SettingsTest, MissingFileGivesTheDefaults) {
  // The domain name handed in becomes the default domain; nothing counts as loaded or configured
  // before LoadSettings.
  TRODavoSettings settings(QStringLiteral("OFFICE"), PasswordCipher());
  EXPECT_FALSE(settings.loaded);
  EXPECT_FALSE(settings.configured);
  // A missing file is not a failure; every option keeps its default.
  ASSERT_TRUE(settings.LoadSettings(file("missing.ini")));
  EXPECT_TRUE(settings.autoInstall);
  EXPECT_EQ(settings.commsPort, 5960);
  EXPECT_EQ(settings.networkScanStyle, 0);
  EXPECT_TRUE(settings.networked);
  EXPECT_EQ(settings.checkFrequency, 1);
  EXPECT_EQ(settings.ipStart, QStringLiteral("0.0.0.0"));
  EXPECT_EQ(settings.ipEnd, QStringLiteral("0.0.0.0"));
  EXPECT_EQ(settings.domainName, QStringLiteral("OFFICE"));
  EXPECT_TRUE(settings.domainLogin.isEmpty());
  EXPECT_TRUE(settings.domainPassword.isEmpty());
  EXPECT_TRUE(settings.showTipsAtStartup);
  EXPECT_FALSE(settings.initialSchemeCreated);
}

TEST_F(SettingsTest, SavedOptionsLoadBack) {
  TRODavoSettings saved{QString(), PasswordCipher()};
  saved.autoInstall = false;
  saved.commsPort = 6001;
  saved.networkScanStyle = 2;
  saved.networked = false;
  saved.checkFrequency = 7;
  saved.ipStart = QStringLiteral("127.0.1.1");
  saved.ipEnd = QStringLiteral("127.0.1.99");
  saved.domainName = QStringLiteral("Büro");
  saved.domainLogin = QStringLiteral("admin");
  saved.domainPassword = QStringLiteral("p'ä=ss; w0rd");
  saved.showTipsAtStartup = false;
  saved.initialSchemeCreated = true;
  ASSERT_TRUE(saved.SaveSettings(file("Config.ini")));

  const std::string text = read("Config.ini");
  // Lines end in CR LF, and the keys come in this order under their section.
  EXPECT_THAT(text, HasSubstr("[Settings]\r\nAuto Install=0\r\nComms Port=6001\r\n"));
  EXPECT_THAT(text, HasSubstr("[Tips]\r\nShowAtStartup=0\r\n"));
  EXPECT_THAT(text, HasSubstr("[Schemes]\r\nInitialSchemeCreated=1\r\n"));
  // The password is not written readably.
  EXPECT_THAT(text, Not(HasSubstr("w0rd")));

  // A different domain is handed in, but the file's domain must win.
  TRODavoSettings loaded(QStringLiteral("OTHER"), PasswordCipher());
  ASSERT_TRUE(loaded.LoadSettings(file("Config.ini")));
  EXPECT_TRUE(loaded.loaded && loaded.configured);
  EXPECT_FALSE(loaded.autoInstall);
  EXPECT_EQ(loaded.commsPort, 6001);
  EXPECT_EQ(loaded.networkScanStyle, 2);
  EXPECT_FALSE(loaded.networked);
  EXPECT_EQ(loaded.checkFrequency, 7);
  EXPECT_EQ(loaded.ipStart, saved.ipStart);
  EXPECT_EQ(loaded.ipEnd, saved.ipEnd);
  EXPECT_EQ(loaded.domainName, saved.domainName);
  EXPECT_EQ(loaded.domainLogin, saved.domainLogin);
  EXPECT_EQ(loaded.domainPassword, saved.domainPassword);
  EXPECT_FALSE(loaded.showTipsAtStartup);
  EXPECT_TRUE(loaded.initialSchemeCreated);
}

TEST_F(SettingsTest, PortOutsideItsRangeGivesTheDefault) {
  // Zero, above 65535, negative and non-numeric values each fall back to the default port.
  for (const char* value : {"0", "70000", "-5", "port"}) {
    SCOPED_TRACE(value);
    // Written with plain LF line ends, which must load as well.
    write("Config.ini", (std::string("[Settings]\nComms Port=") + value + "\n").c_str());
    TRODavoSettings settings{QString(), PasswordCipher()};
    settings.LoadSettings(file("Config.ini"));
    EXPECT_EQ(settings.commsPort, 5960);
  }
}

// Options set from text, as dwctl settings set does: a value the option cannot take changes
// nothing and says what it takes.
TEST_F(SettingsTest, OptionsAreSetFromTextOnlyToValuesTheyTake) {
  struct Case {
    const char* key;
    const char* value;
    const char* shown;  // the option's text afterwards
    const char* error;  // a part of the refusal; none when taken
  };
  // All cases run on one settings object in order, so a refused value leaves the last accepted
  // one: the port stays 6001 after 70000 and 0. Keys match regardless of case and "TRUE" shows as
  // "yes". A refused Network Scan Style or Agent Read Timeout keeps its default. Domain Password
  // cannot be set from text and is not among the listed options.
  const Case cases[] = {
      {"Networked", "no", "no", nullptr},
      {"networked", "TRUE", "yes", nullptr},
      {"Networked", "maybe", "yes", "Networked is yes or no, not maybe"},
      {"Comms Port", "6001", "6001", nullptr},
      {"Comms Port", "70000", "6001", "Comms Port is a whole number from 1 to 65535, not 70000"},
      {"Comms Port", "0", "6001", "from 1 to 65535"},
      {"Check Frequency", "7", "7", nullptr},
      {"Check Frequency", "0", "7", "from 1 to 366"},
      {"Agent Read Timeout", "ten", "30", "Agent Read Timeout is a whole number from 1, not ten"},
      {"Network Scan Style", "3", "0", "from 0 to 2"},
      {"IP Start", "127.0.1.1", "127.0.1.1", nullptr},
      {"Domain Password", "secret", nullptr, "no setting is called Domain Password"},
      {"Colour", "blue", nullptr, "no setting is called Colour"},
  };
  TRODavoSettings settings{QString(), PasswordCipher()};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    QString error;
    const bool set =
        settings.SetOptionText(QString::fromLatin1(c.key), QString::fromLatin1(c.value), error);
    // Taken exactly when no refusal is expected.
    EXPECT_EQ(set, c.error == nullptr);
    if (c.error) {
      EXPECT_THAT(error.toStdString(), HasSubstr(c.error));
    }
    QString shown;
    // Looks the key up with case ignored; stays empty when no listed option has it.
    for (const SettingText& option : settings.OptionTexts()) {
      if (option.key.compare(QLatin1String(c.key), Qt::CaseInsensitive) == 0) {
        shown = option.value;
      }
    }
    EXPECT_EQ(shown.toStdString(), c.shown ? c.shown : "");
  }
  // The accepted values are saved in this key order.
  ASSERT_TRUE(settings.SaveSettings(file("Config.ini")));
  EXPECT_THAT(read("Config.ini"), HasSubstr("Comms Port=6001\r\nNetwork Scan Style=0\r\n"
                                            "Networked=1\r\nCheck Frequency=7\r\n"));
}

TEST_F(SettingsTest, PasswordDeciphersOnlyUnderItsKey) {
  const PasswordCipher builtIn;
  const PasswordCipher site(QStringLiteral("another key text of this site"));
  const QString text = builtIn.encipher(QStringLiteral("sécret"));
  // The enciphered text is upper-case hex.
  EXPECT_THAT(text.toStdString(), testing::MatchesRegex("[0-9A-F]+"));
  // Two encipherings of one text differ, yet each deciphers back.
  EXPECT_NE(text, builtIn.encipher(QStringLiteral("sécret")));
  EXPECT_EQ(builtIn.decipher(text), QStringLiteral("sécret"));
  // Empty in gives empty out.
  EXPECT_TRUE(builtIn.encipher(QString()).isEmpty());
  EXPECT_EQ(site.decipher(site.encipher(QStringLiteral("x"))), QStringLiteral("x"));
  // Text under another key, non-hex text, hex that no encipher made, a copy two characters short
  // and one a character long each decipher to empty.
  for (const QString& bad : {site.encipher(QStringLiteral("sécret")), QStringLiteral("plain text"),
                             QStringLiteral("0123456789ABCDEF"), text.left(text.size() - 2),
                             text + QStringLiteral("0")}) {
    SCOPED_TRACE(bad.toStdString());
    EXPECT_TRUE(builtIn.decipher(bad).isEmpty());
  }
}

TEST_F(SettingsTest, PasswordKeyIsASettingOfTheProgramFolder) {
  // Without a Settings.ini the built-in key is used.
  EXPECT_EQ(LoadPasswordKey(dir_.path()), QLatin1String(PasswordCipher::kDefaultKey));
  write("Settings.ini", "[Security]\nPassword Key=site key 123\n");
  EXPECT_EQ(LoadPasswordKey(dir_.path()), QStringLiteral("site key 123"));
}

TEST_F(SettingsTest, AgentFileGetsOnlyThePort) {
  TRODavoSettings settings{QString(), PasswordCipher()};
  settings.commsPort = 6123;
  settings.domainPassword = QStringLiteral("secret");
  ASSERT_TRUE(settings.SaveAgentPort(file("dwAgent.ini")));
  // Only the port is written, with the section's trailing blank line; the password stays out.
  EXPECT_EQ(read("dwAgent.ini"), "[Settings]\r\nComms Port=6123\r\n\r\n");
}

TEST_F(SettingsTest, ConversionRates) {
  ConversionRates rates;
  // defaults.ini does not exist yet, so the built-in rates apply.
  rates.Load(file("defaults.ini"));
  EXPECT_DOUBLE_EQ(rates.co2PerKwh, 0.537);
  EXPECT_DOUBLE_EQ(rates.costPerKwh, 0.19);
  EXPECT_DOUBLE_EQ(rates.wattagePerPC, 375);
  // 8 at 375 watts gives 8 × 375 / 1000 = 3 kWh; the CO2 and cost figures multiply that by their
  // rates.
  EXPECT_DOUBLE_EQ(rates.Kwh(8), 3);
  EXPECT_DOUBLE_EQ(rates.Co2Kg(8), 3 * 0.537);
  EXPECT_DOUBLE_EQ(rates.Cost(8), 3 * 0.19);

  // A comma decimal is read as 0.25, while the unreadable wattage keeps 375.
  write("defaults.ini", "[Conversions]\nCostPerKwh=0,25\nWattagePerPC=oops\n");
  rates.Load(file("defaults.ini"));
  EXPECT_DOUBLE_EQ(rates.costPerKwh, 0.25);
  EXPECT_DOUBLE_EQ(rates.wattagePerPC, 375);
  rates.co2PerKwh = 0.4;
  ASSERT_TRUE(rates.Save(file("defaults.ini")));
  ConversionRates again;
  again.Load(file("defaults.ini"));
  EXPECT_DOUBLE_EQ(again.co2PerKwh, 0.4);
  EXPECT_DOUBLE_EQ(again.costPerKwh, 0.25);
}

TEST_F(SettingsTest, WindowPlacementIsClampedToTheScreen) {
  // Designed 400 x 300 at (100, 50) on a 1024 x 768 screen.
  const WindowPlacement designed{100, 50, 400, 300, WindowPlacement::Normal};
  struct Case {
    const char* name;
    const char* section;
    WindowPlacement expected;
  };
  // In the "off the left" case a left of −50 becomes 20 and the width loses the 50, 800 to 750,
  // and the top behaves the same way. A width below the designed 400 is raised to it. With a
  // second fault, off-screen or a height below 300, the designed placement is used whole. Past the
  // right and bottom the size is cut to the screen: 1024 − 900 = 124 and 768 − 700 = 68.
  // SectionState 2 or 1 keeps the designed rectangle with that state.
  const Case cases[] = {
      {"missing section", "", designed},
      {"as stored", "Left=10\nTop=20\nWidth=500\nHeight=400\n", {10, 20, 500, 400}},
      {"off the left", "Left=-50\nTop=10\nWidth=800\nHeight=300\n", {20, 10, 750, 300}},
      {"off the top", "Left=0\nTop=-30\nWidth=400\nHeight=330\n", {0, 20, 400, 300}},
      {"narrower than designed", "Left=5\nTop=5\nWidth=100\nHeight=350\n", {5, 5, 400, 350}},
      {"narrower and left of screen",
       "Left=-5\nTop=5\nWidth=100\nHeight=350\n",
       {100, 50, 400, 300}},
      {"smaller than designed", "Left=5\nTop=5\nWidth=100\nHeight=100\n", {100, 50, 400, 300}},
      {"lower than designed, above the screen",
       "Left=5\nTop=-9\nWidth=900\nHeight=100\n",
       {100, 50, 400, 300}},
      {"beyond the right and bottom",
       "Left=900\nTop=700\nWidth=400\nHeight=300\n",
       {900, 700, 124, 68}},
      {"maximised ignores sizes",
       "SectionState=2\nLeft=-999\nWidth=5\n",
       {100, 50, 400, 300, WindowPlacement::Maximised}},
      {"minimised", "SectionState=1\n", {100, 50, 400, 300, WindowPlacement::Minimised}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written as [Main] and read as "main", so section names match regardless of case.
    write("Screens.ini", (std::string("[Main]\n") + c.section).c_str());
    EXPECT_EQ(
        RestoreWindowPlacement(designed, file("Screens.ini"), QStringLiteral("main"), 1024, 768),
        c.expected);
  }
}

TEST_F(SettingsTest, WindowPlacementRoundTrips) {
  const WindowPlacement placement{30, 40, 640, 480, WindowPlacement::Maximised};
  SaveWindowPlacement(placement, file("Screens.ini"), QStringLiteral("PC List"));
  // Keys are written in this order, with Maximised stored as 2.
  EXPECT_EQ(read("Screens.ini"),
            "[PC List]\r\nWidth=640\r\nHeight=480\r\nLeft=30\r\nTop=40\r\nSectionState=2\r\n\r\n");
  // Saving a normal placement over the same section must drop the maximised state. On a larger
  // screen with a smaller designed size, the stored rectangle comes back unchanged.
  SaveWindowPlacement({30, 40, 640, 480}, file("Screens.ini"), QStringLiteral("PC List"));
  EXPECT_EQ(RestoreWindowPlacement({0, 0, 100, 100}, file("Screens.ini"), QStringLiteral("PC List"),
                                   1920, 1080),
            (WindowPlacement{30, 40, 640, 480}));
}

TEST_F(SettingsTest, OneTimeMessageStopsOnceTicked) {
  QStringList shown;
  // Builds a callback that records each message shown and answers whether the box was ticked; the
  // box is never expected to start ticked.
  const auto ask = [&](bool tick) {
    return [&shown, tick](const QString& message, bool preset) {
      EXPECT_FALSE(preset);
      shown << message;
      return tick;
    };
  };
  // Unticked, so it is shown and nothing is stored; the ticked call after it stores the key, and
  // the third call shows nothing, giving two.
  ShowOnce(file("Settings.ini"), QStringLiteral("hint"), QStringLiteral("NewGroupInfo"),
           ask(false));
  ShowOnce(file("Settings.ini"), QStringLiteral("hint"), QStringLiteral("NewGroupInfo"), ask(true));
  ShowOnce(file("Settings.ini"), QStringLiteral("hint"), QStringLiteral("NewGroupInfo"), ask(true));
  EXPECT_EQ(shown.size(), 2);
  EXPECT_THAT(read("Settings.ini"), HasSubstr("[OneTimeInfo]\r\nNewGroupInfo=1\r\n"));
}

TEST_F(SettingsTest, FolderWritableCheck) {
  QStringList opened;
  const auto open = [&](const QString& folder) { opened << folder; };
  const QString fresh = file("a/b/c");
  // The missing nested folder is created and reported to the callback once, and is left empty.
  EXPECT_TRUE(CheckFolderWritable(fresh, open));
  EXPECT_EQ(opened, QStringList{fresh});
  EXPECT_TRUE(QDir(fresh).isEmpty());
  // An existing folder passes without calling the callback again.
  EXPECT_TRUE(CheckFolderWritable(fresh, open));
  EXPECT_EQ(opened.size(), 1);

  // "plain" is a file, so a folder below it cannot be made: false, and no callback.
  write("plain", "x");
  EXPECT_FALSE(CheckFolderWritable(file("plain/sub"), open));
  EXPECT_EQ(opened.size(), 1);
}

TEST(DataFolderTest, LiesBelowCommonApplicationData) {
  // With or without a trailing slash the result is the same and ends in a slash.
  EXPECT_EQ(DataFolder(QStringLiteral("/m/C/ProgramData")),
            QStringLiteral("/m/C/ProgramData/Tollerwick/Dozewell/"));
  EXPECT_EQ(DataFolder(QStringLiteral("/m/C/ProgramData/")),
            QStringLiteral("/m/C/ProgramData/Tollerwick/Dozewell/"));
}

TEST_F(SettingsTest, StorageSettingsOfTheProgramFolder) {
  const StorageSettings defaults = LoadStorageSettings(dir_.path());
  // With no Settings.ini the database lies in the program folder itself, opened exclusively, with
  // no host and port 0.
  EXPECT_EQ(defaults.path, dir_.path());
  EXPECT_TRUE(defaults.exclusive);
  EXPECT_EQ(defaults.user, QStringLiteral("Sysdba"));
  EXPECT_EQ(defaults.password, QStringLiteral("qvzlortex"));
  EXPECT_EQ(defaults.port, 0);
  EXPECT_TRUE(defaults.hostName.isEmpty());

  // The password holds an "=", which must be kept whole after the key.
  write("Settings.ini",
        "[Storage]\nPath=/srv/db\nExclusive=0\nUser=office\nPassword=p=w\nPort=3051\n"
        "HostName=127.0.0.1\n");
  const StorageSettings stored = LoadStorageSettings(dir_.path());
  EXPECT_EQ(stored.path, QStringLiteral("/srv/db"));
  EXPECT_FALSE(stored.exclusive);
  EXPECT_EQ(stored.user, QStringLiteral("office"));
  EXPECT_EQ(stored.password, QStringLiteral("p=w"));
  EXPECT_EQ(stored.port, 3051);
  EXPECT_EQ(stored.hostName, QStringLiteral("127.0.0.1"));
  // The database file is the Path folder joined with the data module's fixed file name.
  EXPECT_EQ(TFirebirdDataModule(stored).databaseFile(), QStringLiteral("/srv/db/Dozewell.fdb"));
}

// A console pointed at a database on a server from its data folder: the keys set there count
// over the program folder's, the others stay, and the password is not kept readable.
TEST_F(SettingsTest, TheDataFolderPointsItsConsoleAtAServer) {
  write("Settings.ini", "[Storage]\nPath=/srv/db\nUser=office\nPassword=shipped\n");
  const QString data = dir_.filePath(QStringLiteral("data"));
  ASSERT_TRUE(QDir().mkpath(data));
  // Each key is saved to the data folder, over the program folder's values.
  for (const auto& [key, value] :
       {std::pair{"HostName", "192.0.2.10"}, std::pair{"Port", "3051"},
        std::pair{"Path", "/var/lib/dozewell"}, std::pair{"Password", "s3cret;pw"}}) {
    ASSERT_TRUE(
        SaveStorageKey(dir_.path(), data, QString::fromLatin1(key), QString::fromLatin1(value)));
  }
  // Keys set in the data folder win; User, set only in the program folder, stays "office".
  const StorageSettings pointed = LoadStorageSettings(dir_.path(), data);
  EXPECT_EQ(pointed.hostName, QStringLiteral("192.0.2.10"));
  EXPECT_EQ(pointed.port, 3051);
  EXPECT_EQ(pointed.path, QStringLiteral("/var/lib/dozewell"));
  EXPECT_EQ(pointed.user, QStringLiteral("office"));
  EXPECT_EQ(pointed.password, QStringLiteral("s3cret;pw"));
  QFile config(QDir(data).filePath(QStringLiteral("Config.ini")));
  ASSERT_TRUE(config.open(QIODevice::ReadOnly));
  // The data folder's password lands in its Config.ini, but not readably.
  EXPECT_FALSE(config.readAll().contains("s3cret"));

  // An empty value lets the program folder's count again.
  ASSERT_TRUE(SaveStorageKey(dir_.path(), data, QStringLiteral("Password"), QString()));
  // Empty values remove the overrides: the password falls back to the program folder's and the
  // host to none.
  ASSERT_TRUE(SaveStorageKey(dir_.path(), data, QStringLiteral("HostName"), QString()));
  const StorageSettings back = LoadStorageSettings(dir_.path(), data);
  EXPECT_EQ(back.password, QStringLiteral("shipped"));
  EXPECT_TRUE(back.hostName.isEmpty());
}

}  // namespace
}  // namespace dw::test
