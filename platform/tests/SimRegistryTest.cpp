/*
 * Tests the simulated registry. Values of every type survive the hive file and are read back by
 * another host of the machine. Names match without regard to case but keep their first spelling,
 * and errors are reported for missing keys, protected roots and bad names. It also covers
 * recursive deletes, the hives listed under Users, CurrentUser following the calling thread's
 * impersonation, two processes writing one hive without losing data, and a damaged hive file that
 * is refused and left as it is.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "SimMachineFixture.h"
#include "sim/ThreadIdentity.h"

namespace dw::sim {
namespace {

using test::SimMachineTest;

class SimRegistryTest : public SimMachineTest {
 protected:
  Registry& reg() { return host().registry(); }
};

TEST_F(SimRegistryTest, EveryValueTypeSurvivesTheHiveFile) {
  struct Case {
    const char* name;
    RegValue value;
  };
  // Covers quotes, backslashes, control characters and UTF-8 in strings, empty and extreme values,
  // and a value with the empty name. A value name may itself hold backslashes and colons.
  const Case cases[] = {
      {"Name", RegValue::string("Home/Office Desk")},
      {"Empty", RegValue::string("")},
      {"Quoted", RegValue::string("say \"hi\" \\ back\\slash\nnew line\ttab \xc3\xa9")},
      {"Path", RegValue::expandString("%SystemRoot%\\system32")},
      {"Idle", RegValue::dwordValue(300)},
      {"Max", RegValue::dwordValue(0xFFFFFFFF)},
      {"Policies", RegValue::binaryValue({0x01, 0x00, 0xff, 0x7f, 0x0a})},
      {"NoBytes", RegValue::binaryValue({})},
      {"List", RegValue::multiString({"a", "b,c", "\"d\"", ""})},
      {"NoStrings", RegValue::multiString({})},
      {"C:\\WINDOWS\\dwAgent.exe", RegValue::string("C:\\WINDOWS\\dwAgent.exe:*:Enabled:x")},
      {"", RegValue::string("the default value")},
  };
  const std::string key = "\\Software\\Tollerwick\\Dozewell\\dwAgent";
  ASSERT_TRUE(reg().createKey(RegRoot::LocalMachine, key).ok());
  for (const auto& [name, value] : cases) {
    ASSERT_TRUE(reg().writeValue(RegRoot::LocalMachine, key, name, value).ok()) << name;
  }

  // Reading through a second, independently opened host checks what was stored, not only what this
  // host holds.
  auto other = otherProgram();
  for (const auto& [name, value] : cases) {
    SCOPED_TRACE(name);
    const auto read = other->registry().readValue(RegRoot::LocalMachine, key, name);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value(), value);
  }
  const auto names = other->registry().valueNames(RegRoot::LocalMachine, key).value();
  // Names come back in the order they were written, the empty name last.
  ASSERT_EQ(names.size(), std::size(cases));
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(names[i], cases[i].name) << "values keep their order of creation";
  }
}

TEST_F(SimRegistryTest, NamesMatchWithoutRegardToCaseAndKeepTheirOwn) {
  ASSERT_TRUE(reg().createKey(RegRoot::LocalMachine, "Software\\Tollerwick\\Dozewell").ok());
  // The same key in another case: only Sub is created, under the existing key, which keeps its
  // first spelling.
  ASSERT_TRUE(reg().createKey(RegRoot::LocalMachine, "SOFTWARE\\TOLLERWICK\\dozewell\\Sub").ok());
  ASSERT_TRUE(reg().createKey(RegRoot::LocalMachine, "software\\tollerwick\\apple").ok());
  ASSERT_TRUE(reg()
                  .writeValue(RegRoot::LocalMachine, "software\\TOLLERWICK\\DOZEWELL", "Idle",
                              RegValue::dwordValue(1))
                  .ok());
  // IDLE overwrites the value first written as Idle. The data becomes 2, while the name keeps its
  // first spelling.
  ASSERT_TRUE(reg()
                  .writeValue(RegRoot::LocalMachine, "Software\\Tollerwick\\Dozewell", "IDLE",
                              RegValue::dwordValue(2))
                  .ok());

  EXPECT_EQ(reg().subKeys(RegRoot::LocalMachine, "software\\tollerwick").value(),
            (std::vector<std::string>{"apple", "Dozewell"}));
  EXPECT_EQ(reg().subKeys(RegRoot::LocalMachine, "Software\\Tollerwick\\Dozewell").value(),
            std::vector<std::string>{"Sub"});
  EXPECT_EQ(reg().valueNames(RegRoot::LocalMachine, "Software\\Tollerwick\\Dozewell").value(),
            std::vector<std::string>{"Idle"});
  EXPECT_EQ(reg()
                .readValue(RegRoot::LocalMachine, "\\SOFTWARE\\tollerwick\\DoZeWeLL", "idle")
                .value()
                .dword,
            2u);
  // A fresh machine already has this key.
  EXPECT_TRUE(reg().keyExists(RegRoot::LocalMachine, "SOFTWARE\\MICROSOFT\\windows nt"));
}

TEST_F(SimRegistryTest, ReportsWhatIsMissingOrNotAllowed) {
  const std::string key = "Software\\Tollerwick";
  ASSERT_TRUE(reg().createKey(RegRoot::LocalMachine, key).ok());
  struct Case {
    const char* what;
    Result<void> result;
    std::uint32_t code;
  };
  // Each call runs as the array is built, in the listed order and before any check. A SID with no
  // loaded hive cannot be written under, and neither a root nor a whole user hive can be deleted.
  const Case cases[] = {
      {"write into a missing key",
       reg().writeValue(RegRoot::LocalMachine, key + "\\None", "x", RegValue::dwordValue(1)),
       errc::FileNotFound},
      {"delete a missing value", reg().deleteValue(RegRoot::LocalMachine, key, "x"),
       errc::FileNotFound},
      {"delete a missing key", reg().deleteKey(RegRoot::LocalMachine, key + "\\None"),
       errc::FileNotFound},
      {"delete a root", reg().deleteKey(RegRoot::LocalMachine, ""), errc::AccessDenied},
      {"delete a user hive", reg().deleteKey(RegRoot::Users, aliceSid_), errc::AccessDenied},
      {"create under a user without a hive",
       reg().createKey(RegRoot::Users, "S-1-5-21-1-2-3-1999\\Software"), errc::AccessDenied},
      {"create a name with a control character",
       reg().createKey(RegRoot::LocalMachine, key + "\\a\nb"), errc::InvalidParameter},
  };
  for (const auto& [what, result, code] : cases) {
    SCOPED_TRACE(what);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, code);
  }
  EXPECT_EQ(reg().readValue(RegRoot::LocalMachine, key, "x").error().code, errc::FileNotFound);
  EXPECT_EQ(reg().subKeys(RegRoot::LocalMachine, key + "\\None").error().code, errc::FileNotFound);
  // A path with .. segments does not reach outside the Users root and is reported as missing.
  EXPECT_EQ(reg().subKeys(RegRoot::Users, "..\\..\\etc").error().code, errc::FileNotFound);
}

TEST_F(SimRegistryTest, DeletesAKeyWithEverythingBelowIt) {
  const std::string policies = "\\" + aliceSid_ + "\\Control Panel\\PowerCfg\\PowerPolicies";
  // A fresh user has the six default power schemes under this key.
  ASSERT_EQ(reg().subKeys(RegRoot::Users, policies).value().size(), 6u);
  ASSERT_TRUE(reg().deleteKey(RegRoot::Users, policies).ok());
  EXPECT_FALSE(reg().keyExists(RegRoot::Users, policies));
  EXPECT_FALSE(reg().keyExists(RegRoot::Users, policies + "\\0"));
  // Deleting PowerPolicies removes its subkeys but leaves the sibling value under PowerCfg.
  EXPECT_EQ(
      reg()
          .readValue(RegRoot::Users, aliceSid_ + "\\Control Panel\\PowerCfg", "CurrentPowerPolicy")
          .value()
          .text,
      "0");
}

TEST_F(SimRegistryTest, UsersRootListsTheLoadedHives) {
  const auto hives = reg().subKeys(RegRoot::Users, "").value();
  // Four hives: .DEFAULT, S-1-5-18 for the process identity, and one per configured user.
  EXPECT_EQ(hives.size(), 4u);
  for (const auto& sid : {std::string(".DEFAULT"), std::string("S-1-5-18"), aliceSid_, bobSid_}) {
    EXPECT_NE(std::find(hives.begin(), hives.end(), sid), hives.end()) << sid;
  }
}

TEST_F(SimRegistryTest, CurrentUserFollowsTheThreadsIdentity) {
  const std::string key = "Software\\Tollerwick\\Dozewell\\dwAgent";
  // Without impersonation CurrentUser is the S-1-5-18 hive, as the read through Users below
  // confirms.
  ASSERT_TRUE(reg().createKey(RegRoot::CurrentUser, key).ok());
  ASSERT_TRUE(reg().writeValue(RegRoot::CurrentUser, key, "Idle", RegValue::dwordValue(1)).ok());

  impersonateOnThread(machine(), aliceSid_);
  ASSERT_TRUE(reg().createKey(RegRoot::CurrentUser, key).ok());
  ASSERT_TRUE(reg().writeValue(RegRoot::CurrentUser, key, "Idle", RegValue::dwordValue(42)).ok());
  // Impersonation holds for the calling thread only, so a new thread still sees the process's hive
  // and its value 1.
  std::thread([&] {
    EXPECT_EQ(reg().readValue(RegRoot::CurrentUser, key, "Idle").value().dword, 1u)
        << "another thread keeps the process's identity";
  }).join();
  revertThread(machine());

  EXPECT_EQ(reg().readValue(RegRoot::CurrentUser, key, "Idle").value().dword, 1u);
  EXPECT_EQ(reg().readValue(RegRoot::Users, "S-1-5-18\\" + key, "Idle").value().dword, 1u);
  EXPECT_EQ(reg().readValue(RegRoot::Users, aliceSid_ + "\\" + key, "Idle").value().dword, 42u);
  // Bob's hive was never written, so the key is absent there.
  EXPECT_FALSE(reg().keyExists(RegRoot::Users, bobSid_ + "\\" + key));
}

TEST_F(SimRegistryTest, TwoProcessesWritingOneHiveLoseNothing) {
  constexpr int kWrites = 40;
  const std::string key = "Software\\Shared";
  ASSERT_TRUE(reg().createKey(RegRoot::LocalMachine, key).ok());
  // Parent and child both run the loop below, writing distinct value names: child0 to child39 and
  // parent0 to parent39.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  const std::string prefix = child == 0 ? "child" : "parent";
  // Each process opens its own host after the fork instead of using the fixture's.
  auto own = otherProgram();
  bool allWritten = true;
  for (int i = 0; i < kWrites; ++i) {
    allWritten &= own->registry()
                      .writeValue(RegRoot::LocalMachine, key, prefix + std::to_string(i),
                                  RegValue::dwordValue(static_cast<std::uint32_t>(i)))
                      .ok();
  }
  // The child leaves with _exit, so destructors and gtest reporting run only in the parent.
  if (child == 0) {
    ::_exit(allWritten ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(allWritten);
  // 2 × 40 = 80 names, so no write of either process was lost.
  EXPECT_EQ(reg().valueNames(RegRoot::LocalMachine, key).value().size(), 2u * kWrites);
  for (int i = 0; i < kWrites; ++i) {
    EXPECT_TRUE(reg().readValue(RegRoot::LocalMachine, key, "child" + std::to_string(i)).ok());
  }
}

TEST_F(SimRegistryTest, ADamagedHiveIsReportedAndLeftAsItIs) {
  const auto file = machine().registryDir() / "HKLM.hive";
  // Replaces the hive with text whose value data is unquoted, which reading rejects as
  // InvalidData.
  std::ofstream(file) << "[Software]\n\"Name\"=unquoted\n";
  EXPECT_EQ(reg().readValue(RegRoot::LocalMachine, "Software", "Name").error().code,
            errc::InvalidData);
  // A write is refused too, and the byte-for-byte comparison below shows the file was not
  // rewritten.
  EXPECT_EQ(reg().createKey(RegRoot::LocalMachine, "Software\\x").error().code, errc::InvalidData);
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "[Software]\n\"Name\"=unquoted\n");
}

}  // namespace
}  // namespace dw::sim
