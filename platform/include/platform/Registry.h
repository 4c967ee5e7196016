#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Error.h"

namespace dw {

enum class RegRoot {
  LocalMachine,  // the machine's hive
  Users,         // the loaded user hives, one key per SID (and ".DEFAULT")
  CurrentUser,   // the hive of the calling thread's identity (follows impersonation)
};

// Registry value types, numbered as the system numbers them.
enum class RegType : std::uint32_t {
  String = 1,
  ExpandString = 2,
  Binary = 3,
  DWord = 4,
  MultiString = 7,
};

// One typed registry value. Texts are 8-bit (UTF-8) strings.
struct RegValue {
  RegType type = RegType::String;
  std::string text;                  // String, ExpandString
  std::uint32_t dword = 0;           // DWord
  std::vector<std::uint8_t> binary;  // Binary
  std::vector<std::string> strings;  // MultiString

  static RegValue string(std::string text);
  static RegValue expandString(std::string text);
  static RegValue dwordValue(std::uint32_t value);
  static RegValue binaryValue(std::vector<std::uint8_t> bytes);
  static RegValue multiString(std::vector<std::string> strings);

  bool operator==(const RegValue&) const = default;
};

// The registry. Key paths are relative to a root, with "\" between key names; a leading "\" is
// allowed. Key and value names match without regard to letter case and keep the case they were
// created with. Errors: FileNotFound for a missing key or value, AccessDenied where the identity
// may not write, InvalidParameter for unusable names.
class Registry {
 public:
  virtual ~Registry() = default;

  // Creates the key and any missing parents; an existing key is fine.
  virtual Result<void> createKey(RegRoot root, std::string_view path) = 0;
  virtual bool keyExists(RegRoot root, std::string_view path) = 0;
  // Deletes the key with everything below it.
  virtual Result<void> deleteKey(RegRoot root, std::string_view path) = 0;
  // Names of the direct subkeys, in the system's order (alphabetical, ignoring case).
  virtual Result<std::vector<std::string>> subKeys(RegRoot root, std::string_view path) = 0;
  // Names of the key's values, in the order they were created.
  virtual Result<std::vector<std::string>> valueNames(RegRoot root, std::string_view path) = 0;
  virtual Result<RegValue> readValue(RegRoot root, std::string_view path,
                                     std::string_view name) = 0;
  // Writes into an existing key (create it first where the caller "opens, creating").
  virtual Result<void> writeValue(RegRoot root, std::string_view path, std::string_view name,
                                  const RegValue& value) = 0;
  virtual Result<void> deleteValue(RegRoot root, std::string_view path, std::string_view name) = 0;
};

}  // namespace dw
