#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Error.h"
#include "platform/Registry.h"
#include "sim/Text.h"

namespace dw::sim {

struct NameLess {
  bool operator()(const std::string& a, const std::string& b) const { return iless(a, b); }
};

// One registry key in memory: values in creation order, subkeys by name ignoring case.
struct HiveKey {
  std::vector<std::pair<std::string, RegValue>> values;
  std::map<std::string, HiveKey, NameLess> subkeys;

  // The key at the path (names between "\"), or null.
  HiveKey* find(const std::vector<std::string>& path);
  const HiveKey* find(const std::vector<std::string>& path) const;
  // The key at the path, made with its parents where missing.
  HiveKey& make(const std::vector<std::string>& path);
  RegValue* value(std::string_view name);
  const RegValue* value(std::string_view name) const;
  void setValue(std::string_view name, RegValue value);
  bool removeValue(std::string_view name);
};

// The names of a key path; a leading, trailing or doubled "\" adds no name.
std::vector<std::string> splitKeyPath(std::string_view path);

// The hive file's text form (see platform/sim/README.md): every key, parent before child, with its
// values. parseHive gives InvalidData for text it cannot read.
std::string formatHive(const HiveKey& root);
Result<HiveKey> parseHive(std::string_view text);

}  // namespace dw::sim
