#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dw::sim {

// The small INI documents of the simulated host (machine.ini, fleet.ini, run/ files): sections
// and keys in file order, names matched ignoring case. Lines without "=" and ";" comments are
// dropped on reading.
class IniFile {
 public:
  using Entries = std::vector<std::pair<std::string, std::string>>;

  static IniFile parse(std::string_view text);
  std::string text() const;

  std::optional<std::string> get(std::string_view section, std::string_view key) const;
  std::string value(std::string_view section, std::string_view key,
                    std::string_view fallback = {}) const;
  long long integer(std::string_view section, std::string_view key, long long fallback) const;
  bool boolean(std::string_view section, std::string_view key, bool fallback) const;

  void set(std::string_view section, std::string_view key, std::string_view value);
  void setInteger(std::string_view section, std::string_view key, long long value);
  void setBoolean(std::string_view section, std::string_view key, bool value);
  void removeKey(std::string_view section, std::string_view key);
  void removeSection(std::string_view section);

  std::vector<std::string> sections() const;
  // The keys of a section in file order (empty when it is missing).
  Entries entries(std::string_view section) const;

 private:
  struct Section {
    std::string name;
    Entries entries;
  };
  // Position of a section in sections_, or sections_.size() when it is missing.
  std::size_t find(std::string_view section) const;
  Section& findOrAdd(std::string_view section);

  std::vector<Section> sections_;
};

}  // namespace dw::sim
