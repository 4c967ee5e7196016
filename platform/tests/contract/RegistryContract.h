/*
 * Defines one typed test suite that each registry backend instantiates. It checks that every value
 * type reads back as written, that key and value names match ignoring case while keeping the
 * spelling they were first given, and that missing keys and values give FileNotFound. It also
 * checks that deleting a key removes its whole subtree. All work happens under the backend's
 * scratch key below LocalMachine, and key() builds the paths beneath it.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Registry.h"

// What callers rely on of a registry, whatever backend answers: one suite, instantiated for each
// backend with a fixture type that gives registry() and a scratch key under HKEY_LOCAL_MACHINE
// (scratchKey()) that it removes at the end.
namespace dw::contract {

template <class Backend>
class RegistryContract : public ::testing::Test {
 protected:
  Registry& reg() { return backend_.registry(); }
  // An empty argument gives the scratch key itself; "Gone" gives "<scratch>\Gone".
  std::string key(const std::string& below = "") {
    return below.empty() ? backend_.scratchKey() : backend_.scratchKey() + "\\" + below;
  }

  Backend backend_;
};

TYPED_TEST_SUITE_P(RegistryContract);

TYPED_TEST_P(RegistryContract, EveryValueTypeReadsBackAsWritten) {
  struct Case {
    const char* name;
    RegValue value;
  };
  // The cases cover edge values: an empty string, the largest DWORD, zero-length binary, and list
  // entries holding commas and quotes. The last case uses a value name containing backslashes,
  // which must stay a single value name rather than a key path.
  const Case cases[] = {
      {"Name", RegValue::string("Home/Office Desk")},
      {"Empty", RegValue::string("")},
      {"Accented", RegValue::string("caf\xc3\xa9 \"quoted\" back\\slash")},
      {"Path", RegValue::expandString("%SystemRoot%\\system32")},
      {"Idle", RegValue::dwordValue(300)},
      {"Max", RegValue::dwordValue(0xFFFFFFFF)},
      {"Policies", RegValue::binaryValue({0x01, 0x00, 0xff, 0x7f, 0x0a})},
      {"NoBytes", RegValue::binaryValue({})},
      {"List", RegValue::multiString({"a", "b,c", "\"d\""})},
      {"C:\\WINDOWS\\dwAgent.exe", RegValue::string("C:\\WINDOWS\\dwAgent.exe:*:Enabled:x")},
  };
  const auto key = this->key();
  // Writing needs an existing key, as the last test checks, so the key is created first.
  ASSERT_TRUE(this->reg().createKey(RegRoot::LocalMachine, key).ok());
  for (const auto& [name, value] : cases) {
    ASSERT_TRUE(this->reg().writeValue(RegRoot::LocalMachine, key, name, value).ok()) << name;
  }
  // Values are read back only after all of them are written, so a write that overwrote another
  // value would show here.
  for (const auto& [name, value] : cases) {
    SCOPED_TRACE(name);
    const auto read = this->reg().readValue(RegRoot::LocalMachine, key, name);
    ASSERT_TRUE(read.ok()) << errorText(read.error());
    EXPECT_EQ(read.value(), value);
  }
  // Windows lists values in their order of creation, Wine sorted: the contract is the set.
  auto names = this->reg().valueNames(RegRoot::LocalMachine, key);
  ASSERT_TRUE(names.ok());
  std::vector<std::string> expected;
  for (const auto& entry : cases) {
    expected.emplace_back(entry.name);
  }
  // Both lists are sorted so that only the set of names is compared.
  std::sort(names.value().begin(), names.value().end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names.value(), expected);
}

TYPED_TEST_P(RegistryContract, NamesMatchIgnoringCaseAndKeepTheirOwn) {
  const auto key = this->key();
  // The second call reuses "Dozewell" under a different case and adds Sub below it. The third
  // shows that a leading backslash is accepted. The two writes then name one value through
  // differently cased paths.
  ASSERT_TRUE(this->reg().createKey(RegRoot::LocalMachine, key + "\\Dozewell").ok());
  ASSERT_TRUE(this->reg().createKey(RegRoot::LocalMachine, key + "\\DOZEWELL\\Sub").ok());
  ASSERT_TRUE(this->reg().createKey(RegRoot::LocalMachine, "\\" + key + "\\apple").ok());
  ASSERT_TRUE(
      this->reg()
          .writeValue(RegRoot::LocalMachine, key + "\\dozewell", "Idle", RegValue::dwordValue(1))
          .ok());
  ASSERT_TRUE(
      this->reg()
          .writeValue(RegRoot::LocalMachine, key + "\\Dozewell", "IDLE", RegValue::dwordValue(2))
          .ok());

  // The first spelling is kept for each key. The order apple before Dozewell is a case-blind
  // order, since a plain byte sort would put 'D' before 'a'.
  EXPECT_EQ(this->reg().subKeys(RegRoot::LocalMachine, key).value(),
            (std::vector<std::string>{"apple", "Dozewell"}));
  // There is a single value, named "Idle" as first written, and it holds the later value 2.
  EXPECT_EQ(this->reg().valueNames(RegRoot::LocalMachine, key + "\\Dozewell").value(),
            std::vector<std::string>{"Idle"});
  EXPECT_EQ(this->reg().readValue(RegRoot::LocalMachine, key + "\\DoZeWeLL", "idle").value(),
            RegValue::dwordValue(2));
}

TYPED_TEST_P(RegistryContract, MissingKeysAndValuesAnswerFileNotFoundAndDeletingTakesTheTree) {
  // The test works below "Gone" so that deleting it leaves the scratch key for the fixture to
  // remove.
  const auto key = this->key("Gone");
  ASSERT_TRUE(this->reg().createKey(RegRoot::LocalMachine, key + "\\Below\\Deeper").ok());
  ASSERT_TRUE(this->reg()
                  .writeValue(RegRoot::LocalMachine, key + "\\Below", "Name", RegValue::string("x"))
                  .ok());

  const auto missingValue = this->reg().readValue(RegRoot::LocalMachine, key, "Nothing");
  ASSERT_FALSE(missingValue.ok());
  EXPECT_EQ(missingValue.error().code, errc::FileNotFound);
  // Deleting a value that does not exist fails as well.
  EXPECT_FALSE(this->reg().deleteValue(RegRoot::LocalMachine, key, "Nothing").ok());

  // Deleting Gone takes Below and Deeper with it, while the scratch key above it stays.
  ASSERT_TRUE(this->reg().deleteKey(RegRoot::LocalMachine, key).ok());
  EXPECT_FALSE(this->reg().keyExists(RegRoot::LocalMachine, key));
  EXPECT_TRUE(this->reg().keyExists(RegRoot::LocalMachine, this->key()));
  const auto gone = this->reg().readValue(RegRoot::LocalMachine, key + "\\Below", "Name");
  ASSERT_FALSE(gone.ok());
  EXPECT_EQ(gone.error().code, errc::FileNotFound);
  const auto notThere = this->reg().subKeys(RegRoot::LocalMachine, key);
  ASSERT_FALSE(notThere.ok());
  EXPECT_EQ(notThere.error().code, errc::FileNotFound);
  // writeValue does not create keys, so writing under the deleted key fails.
  EXPECT_FALSE(
      this->reg().writeValue(RegRoot::LocalMachine, key, "Name", RegValue::string("x")).ok())
      << "writing needs an existing key";
}

REGISTER_TYPED_TEST_SUITE_P(RegistryContract, EveryValueTypeReadsBackAsWritten,
                            NamesMatchIgnoringCaseAndKeepTheirOwn,
                            MissingKeysAndValuesAnswerFileNotFoundAndDeletingTakesTheTree);

}  // namespace dw::contract
