/*
 * Checks the simulated machine and fleet. A machine configuration must survive its INI form, MAC
 * text must read in any letter case and separator, and creating a machine must lay out its folder,
 * which every object opened on it shares. A machine's root must be found from the environment or
 * from the program's place. The fleet cases cover giving each machine its own address and MAC,
 * adding several at once, finding machines as their files now say, and refusing names and
 * addresses that do not fit.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "TempDir.h"
#include "sim/Fleet.h"
#include "sim/Machine.h"

namespace dw::sim {
namespace {

namespace fs = std::filesystem;

// The values stress the INI form: backslashes, a space in a user name, a UNC profile path, a
// negative clock offset, and a mix of true and false flags.
MachineConfig sampleConfig() {
  MachineConfig config;
  config.name = "PC07";
  config.domain = "OFFICE";
  config.ip = "127.0.1.7";
  config.mac = MacAddress{0x00, 0x16, 0x3e, 0xab, 0x01, 0x07};
  config.windowsDir = "C:\\WINNT";
  config.os = OsVersion{2, 5, 0, 2195, 1, "Service Pack 4"};
  config.firewall = false;
  config.power.systemS1 = true;
  config.power.systemS3 = false;
  config.power.systemS4 = true;
  config.users = {{"alice", machineSidPrefix("PC07") + "-1003", true, ""},
                  {"Bob Smith", machineSidPrefix("PC07") + "-1004", false, "\\\\SRV\\p\\bob"}};
  config.session = SimSession{"alice", 1234, "C:\\WINNT\\explorer.exe", 1765584000123};
  config.clockOffsetMs = -3600000;
  config.bootedMs = 1765580000000;
  return config;
}

// Compares field by field so that a failure names the field that was lost.
void expectSameConfig(const MachineConfig& a, const MachineConfig& b) {
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.domain, b.domain);
  EXPECT_EQ(a.ip, b.ip);
  EXPECT_EQ(a.mac, b.mac);
  EXPECT_EQ(a.windowsDir, b.windowsDir);
  EXPECT_EQ(a.os.platformId, b.os.platformId);
  EXPECT_EQ(a.os.major, b.os.major);
  EXPECT_EQ(a.os.minor, b.os.minor);
  EXPECT_EQ(a.os.build, b.os.build);
  EXPECT_EQ(a.os.productType, b.os.productType);
  EXPECT_EQ(a.os.servicePack, b.os.servicePack);
  EXPECT_EQ(a.firewall, b.firewall);
  EXPECT_EQ(a.power.systemS1, b.power.systemS1);
  EXPECT_EQ(a.power.systemS3, b.power.systemS3);
  EXPECT_EQ(a.power.systemS4, b.power.systemS4);
  ASSERT_EQ(a.users.size(), b.users.size());
  for (std::size_t i = 0; i < a.users.size(); ++i) {
    EXPECT_EQ(a.users[i].name, b.users[i].name);
    EXPECT_EQ(a.users[i].sid, b.users[i].sid);
    EXPECT_EQ(a.users[i].canWritePowerSchemes, b.users[i].canWritePowerSchemes);
    EXPECT_EQ(a.users[i].profilePath, b.users[i].profilePath);
  }
  EXPECT_EQ(a.session.user, b.session.user);
  EXPECT_EQ(a.session.shellPid, b.session.shellPid);
  EXPECT_EQ(a.session.shellImage, b.session.shellImage);
  EXPECT_EQ(a.session.lastInputMs, b.session.lastInputMs);
  EXPECT_EQ(a.clockOffsetMs, b.clockOffsetMs);
  EXPECT_EQ(a.bootedMs, b.bootedMs);
}

TEST(MachineConfig, SurvivesTheIniForm) {
  const MachineConfig config = sampleConfig();
  // The round trip goes through the text, so both writing and parsing are checked.
  expectSameConfig(MachineConfig::fromIni(IniFile::parse(config.toIni().text())), config);
}

TEST(MachineConfig, ReadsMacTextsInAnyLetterCaseAndSeparator) {
  const MacAddress expected{0x00, 0x16, 0x3e, 0xab, 0x01, 0x07};
  // Dashes or colons, either letter case, and surrounding spaces all read as the same six bytes.
  for (const char* text : {"00-16-3e-ab-01-07", "00:16:3E:AB:01:07", " 00-16-3E-ab-01-07 "}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(parseMac(text), expected);
  }
  // Rejected here are empty text, five groups, a non-hex digit and separators in the wrong places.
  for (const char* text : {"", "00-16-3e-ab-01", "00-16-3e-ab-01-0g", "0016-3e-ab-01-07-"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(parseMac(text), std::nullopt);
  }
}

TEST(Machine, IsCreatedWithItsLayoutAndSharesItsConfiguration) {
  test::TempDir dir;
  auto created = Machine::create(dir.path() / "PC07", sampleConfig());
  ASSERT_TRUE(created.ok()) << created.error().message;
  // The Windows directory C:\WINNT maps to C/WINNT under the machine folder.
  EXPECT_TRUE(fs::is_directory(dir.path() / "PC07" / "C" / "WINNT" / "System32"));
  EXPECT_TRUE(fs::is_directory(dir.path() / "PC07" / "registry"));
  EXPECT_TRUE(fs::is_directory(dir.path() / "PC07" / "run"));
  // Creating a machine over an existing machine folder is refused.
  EXPECT_EQ(Machine::create(dir.path() / "PC07", sampleConfig()).error().code, errc::AlreadyExists);

  auto opened = Machine::open(dir.path() / "PC07");
  ASSERT_TRUE(opened.ok());
  // A change written through the opened object is seen through the created one, because both read
  // the same configuration file.
  ASSERT_TRUE(opened.value().updateConfig([](MachineConfig& c) { c.session.user.clear(); }).ok());
  const auto reread = created.value().config();
  ASSERT_TRUE(reread.ok());
  EXPECT_EQ(reread.value().session.user, "");
  EXPECT_EQ(reread.value().name, "PC07");
  EXPECT_EQ(opened.value().windowsDirectory().value(), dir.path() / "PC07" / "C" / "WINNT");

  // A folder that only contains a machine is not itself a machine root.
  EXPECT_EQ(Machine::open(dir.path()).error().code, errc::PathNotFound);
}

// A configuration read long after it was written is kept between reads; each new version must
// still show at once, even one of the same size that the file system dates to the same moment.
TEST(Machine, ShowsEveryNewVersionOfAConfigurationItKeeps) {
  test::TempDir dir;
  auto created = Machine::create(dir.path() / "PC07", sampleConfig());
  ASSERT_TRUE(created.ok()) << created.error().message;
  const Machine& reader = created.value();
  const Machine writer = Machine::open(dir.path() / "PC07").value();
  // Setting the file's time back before and after each write keeps the time stamp from revealing
  // the change.
  const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
  // The three names have the same length, so the file keeps its size across writes.
  for (const std::string user : {"carol", "david", "erica"}) {
    fs::last_write_time(reader.configFile(), longAgo);
    // This read happens before the writer changes the file, so the reader is holding the old
    // version.
    ASSERT_TRUE(reader.config().ok());
    ASSERT_TRUE(writer.updateConfig([&](MachineConfig& c) { c.session.user = user; }).ok());
    fs::last_write_time(reader.configFile(), longAgo);
    EXPECT_EQ(reader.config().value().session.user, user);
  }
}

TEST(Machine, IsFoundFromTheEnvironmentOrFromTheProgramsPlace) {
  test::TempDir dir;
  const fs::path root = dir.path() / "PC07";
  ASSERT_TRUE(Machine::create(root, sampleConfig()).ok());
  const fs::path program = root / "C" / "WINNT" / "dwAgent.exe";
  std::ofstream(program) << "x";
  const fs::path elsewhere = dir.path() / "bin" / "dwAgent";

  // An environment value that names a machine root wins over the program's place.
  EXPECT_EQ(locateMachineRoot(root.c_str(), elsewhere).value(), root);
  EXPECT_EQ(locateMachineRoot(nullptr, program).value(), root);
  // A null or empty environment value falls back to finding the root above the program's own path.
  EXPECT_EQ(locateMachineRoot("", program).value(), root);
  // An environment value that names no machine fails outright, without falling back to the
  // program's place.
  EXPECT_EQ(locateMachineRoot((dir.path() / "none").c_str(), program).error().code,
            errc::PathNotFound);
  // A program outside any machine folder, with no environment value, is not found.
  EXPECT_EQ(locateMachineRoot(nullptr, elsewhere).error().code, errc::PathNotFound);
}

TEST(Fleet, GivesEachMachineItsOwnAddressAndMac) {
  test::TempDir dir;
  auto fleet = Fleet::create(dir.path() / "office");
  ASSERT_TRUE(fleet.ok());
  MachineConfig first;
  first.name = "PC01";
  MachineConfig second;
  second.name = "PC02";
  MachineConfig chosen;
  chosen.name = "SRV";
  chosen.ip = "127.0.1.2";  // already taken by PC01
  ASSERT_TRUE(fleet.value().addMachine(first).ok());
  ASSERT_TRUE(fleet.value().addMachine(second).ok());

  // Names are found without regard to letter case.
  const auto pc1 = fleet.value().findByName("pc01");
  const auto pc2 = fleet.value().findByName("PC02");
  ASSERT_TRUE(pc1 && pc2);
  const auto c1 = pc1->config().value();
  const auto c2 = pc2->config().value();
  EXPECT_EQ(c1.ip, "127.0.1.2");
  EXPECT_EQ(c2.ip, "127.0.1.3");
  EXPECT_NE(c1.mac, c2.mac);
  EXPECT_EQ(fleet.value().findByAddress("127.0.1.3")->root(), pc2->root());
  EXPECT_EQ(fleet.value().findByMac(c1.mac)->root(), pc1->root());
  EXPECT_FALSE(fleet.value().findByAddress("127.0.1.9"));
  EXPECT_FALSE(fleet.value().findByName("PC03"));
  EXPECT_EQ(fleet.value().machineNames(), (std::vector<std::string>{"PC01", "PC02"}));
  // The fleet can also be found from one of its machines' roots.
  EXPECT_EQ(Fleet::ofMachine(pc1->root())->folder(), fleet.value().folder());

  // An address already in use is refused even when it is chosen explicitly.
  EXPECT_EQ(fleet.value().addMachine(chosen).error().code, errc::AlreadyExists);
}

// Several at once: each sees the addresses of those made before it in the same call, and those
// made before a refused one stay in the fleet.
TEST(Fleet, AddsSeveralAtOnceAndKeepsThoseMadeBeforeARefusal) {
  test::TempDir dir;
  auto fleet = Fleet::create(dir.path() / "office");
  ASSERT_TRUE(fleet.ok());
  std::vector<MachineConfig> configs(3);
  configs[0].name = "PC01";
  configs[1].name = "PC02";
  configs[2].name = "SRV";
  configs[2].ip = "127.0.1.3";  // given to PC02 in this very call
  // The call fails with AlreadyExists after making two machines.
  const auto added = fleet.value().addMachines(configs);
  ASSERT_FALSE(added);
  EXPECT_EQ(added.error().code, errc::AlreadyExists);
  EXPECT_EQ(fleet.value().machineNames(), (std::vector<std::string>{"PC01", "PC02"}));
  EXPECT_EQ(fleet.value().findByName("PC02")->config().value().ip, "127.0.1.3");
  // The refused machine leaves no folder behind.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "office" / "SRV"));

  // Only SRV is left, and with its address cleared it takes the next free one, 127.0.1.4.
  configs.erase(configs.begin(), configs.begin() + 2);
  configs[0].ip.clear();
  const auto more = fleet.value().addMachines(configs);
  ASSERT_TRUE(more);
  EXPECT_EQ(more.value().front().config().value().ip, "127.0.1.4");
}

// Lookups remember where names, addresses and MACs were, but the files decide: a machine whose
// configuration changed, or one that another process added, is found as it is now.
TEST(Fleet, FindsMachinesAsTheirFilesSayNow) {
  test::TempDir dir;
  // Here the fleet folder is the temporary folder itself.
  auto fleet = Fleet::create(dir.path());
  ASSERT_TRUE(fleet.ok());
  MachineConfig first;
  first.name = "PC01";
  ASSERT_TRUE(fleet.value().addMachine(first).ok());
  const auto pc1 = fleet.value().findByAddress("127.0.1.2");
  ASSERT_TRUE(pc1);
  const MacAddress oldMac = pc1->config().value().mac;
  ASSERT_TRUE(fleet.value().findByMac(oldMac));

  const MacAddress newMac{0x02, 0x44, 0x57, 0x00, 0x09, 0x09};
  // The change goes straight to the machine's own file, not through the fleet.
  ASSERT_TRUE(pc1->updateConfig([&](MachineConfig& c) {
                   c.ip = "127.0.1.9";
                   c.mac = newMac;
                 })
                  .ok());
  // The old address and MAC no longer find the machine.
  EXPECT_FALSE(fleet.value().findByAddress("127.0.1.2"));
  EXPECT_FALSE(fleet.value().findByMac(oldMac));
  ASSERT_TRUE(fleet.value().findByAddress("127.0.1.9"));
  EXPECT_EQ(fleet.value().findByAddress("127.0.1.9")->root(), pc1->root());
  ASSERT_TRUE(fleet.value().findByMac(newMac));
  EXPECT_EQ(fleet.value().findByMac(newMac)->root(), pc1->root());

  // Another process's fleet object adds a machine; this one sees it at once.
  auto other = Fleet::open(dir.path());
  ASSERT_TRUE(other.ok());
  MachineConfig second;
  second.name = "PC02";
  second.ip = "127.0.1.2";
  ASSERT_TRUE(other.value().addMachine(second).ok());
  ASSERT_TRUE(fleet.value().findByName("pc02"));
  EXPECT_EQ(fleet.value().findByAddress("127.0.1.2")->root(),
            fleet.value().findByName("PC02")->root());
  EXPECT_EQ(fleet.value().machineNames(), (std::vector<std::string>{"PC01", "PC02"}));
}

TEST(Fleet, RefusesNamesAndAddressesThatDoNotFit) {
  test::TempDir dir;
  auto fleet = Fleet::create(dir.path());
  ASSERT_TRUE(fleet.ok());
  MachineConfig taken;
  taken.name = "PC01";
  ASSERT_TRUE(fleet.value().addMachine(taken).ok());
  struct Case {
    const char* name;
    const char* ip;
    std::uint32_t code;
  };
  // Lower-case "pc01" clashes with PC01. Empty, "..", a name with a slash and a name of sixteen
  // characters are invalid names. A loopback address, a private network address, a documentation
  // address and text that is no address are all refused as parameters.
  const Case cases[] = {
      {"pc01", "", errc::AlreadyExists},
      {"", "", errc::InvalidName},
      {"..", "", errc::InvalidName},
      {"a/b", "", errc::InvalidName},
      {"NAMEWITHSIXTEENC", "", errc::InvalidName},
      {"PC02", "127.0.0.1", errc::InvalidParameter},
      {"PC02", "192.168.1.5", errc::InvalidParameter},
      // A documentation address only inside a test's named network namespace.
      {"PC02", "192.0.2.5", errc::InvalidParameter},
      {"PC02", "not an address", errc::InvalidParameter},
  };
  for (const auto& [name, ip, code] : cases) {
    SCOPED_TRACE(std::string(name) + " " + ip);
    MachineConfig config;
    config.name = name;
    config.ip = ip;
    const auto added = fleet.value().addMachine(config);
    ASSERT_FALSE(added.ok());
    EXPECT_EQ(added.error().code, code);
  }
  // None of the refused attempts may leave a machine in the fleet.
  EXPECT_EQ(fleet.value().machineNames().size(), 1u);
}

}  // namespace
}  // namespace dw::sim
