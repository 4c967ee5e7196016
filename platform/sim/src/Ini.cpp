/*
 * Keeps an INI document as ordered sections of ordered key/value pairs, matching section and key
 * names ignoring case. parse trims each line, skips blank lines and ';' comments, and ignores
 * entries that come before any section or have no '='. text writes the sections back with a blank
 * line between them, without the comments. The typed getters return the fallback when the section,
 * the key or a parsable number is missing.
 */
#include "sim/Ini.h"

#include <algorithm>

#include "sim/Text.h"

namespace dw::sim {

IniFile IniFile::parse(std::string_view text) {
  IniFile ini;
  std::optional<std::string> current;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string line = trim(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == ';') {
      continue;
    }
    if (line.front() == '[' && line.back() == ']') {
      // A repeated header merges into the first section with that name, ignoring case; current
      // takes that section's stored spelling.
      current = ini.findOrAdd(trim(std::string_view(line).substr(1, line.size() - 2))).name;
      continue;
    }
    // Splits at the first '=', so a value may contain '=': "a = b=c" gives key a and value "b=c".
    const auto eq = line.find('=');
    if (eq == std::string::npos || !current) {
      continue;
    }
    const std::string key = trim(std::string_view(line).substr(0, eq));
    const std::string value = trim(std::string_view(line).substr(eq + 1));
    // set overwrites, so a key repeated within a section keeps its last value.
    ini.set(*current, key, value);
  }
  return ini;
}

std::string IniFile::text() const {
  std::string out;
  for (const auto& section : sections_) {
    if (!out.empty()) {
      out += '\n';
    }
    out += '[' + section.name + "]\n";
    for (const auto& [key, value] : section.entries) {
      out += key + '=' + value + '\n';
    }
  }
  return out;
}

// Returns the index of the first match, or sections_.size() when there is none; callers compare
// against that size.
std::size_t IniFile::find(std::string_view section) const {
  const auto it = std::find_if(sections_.begin(), sections_.end(),
                               [&](const Section& s) { return iequals(s.name, section); });
  return static_cast<std::size_t>(it - sections_.begin());
}

IniFile::Section& IniFile::findOrAdd(std::string_view section) {
  const std::size_t at = find(section);
  if (at < sections_.size()) {
    return sections_[at];
  }
  sections_.push_back(Section{std::string(section), {}});
  return sections_.back();
}

std::optional<std::string> IniFile::get(std::string_view section, std::string_view key) const {
  const std::size_t at = find(section);
  if (at == sections_.size()) {
    return std::nullopt;
  }
  for (const auto& [name, value] : sections_[at].entries) {
    if (iequals(name, key)) {
      return value;
    }
  }
  return std::nullopt;
}

std::string IniFile::value(std::string_view section, std::string_view key,
                           std::string_view fallback) const {
  auto found = get(section, key);
  return found ? std::move(*found) : std::string(fallback);
}

long long IniFile::integer(std::string_view section, std::string_view key,
                           long long fallback) const {
  const auto found = get(section, key);
  // Text that does not parse as an integer falls back just like a missing key.
  const auto number = found ? parseInteger(*found) : std::nullopt;
  return number.value_or(fallback);
}

bool IniFile::boolean(std::string_view section, std::string_view key, bool fallback) const {
  // Any nonzero integer counts as true; a non-numeric value such as "yes" gives the fallback.
  return integer(section, key, fallback ? 1 : 0) != 0;
}

void IniFile::set(std::string_view section, std::string_view key, std::string_view value) {
  Section& s = findOrAdd(section);
  for (auto& [name, old] : s.entries) {
    if (iequals(name, key)) {
      // Only the value changes; the key keeps its first spelling.
      old = std::string(value);
      return;
    }
  }
  s.entries.emplace_back(std::string(key), std::string(value));
}

void IniFile::setInteger(std::string_view section, std::string_view key, long long value) {
  set(section, key, std::to_string(value));
}

void IniFile::setBoolean(std::string_view section, std::string_view key, bool value) {
  set(section, key, value ? "1" : "0");
}

void IniFile::removeKey(std::string_view section, std::string_view key) {
  const std::size_t at = find(section);
  if (at < sections_.size()) {
    std::erase_if(sections_[at].entries,
                  [&](const auto& entry) { return iequals(entry.first, key); });
  }
}

void IniFile::removeSection(std::string_view section) {
  // Removes every section whose name matches, not just the first.
  std::erase_if(sections_, [&](const Section& s) { return iequals(s.name, section); });
}

std::vector<std::string> IniFile::sections() const {
  std::vector<std::string> names;
  for (const auto& section : sections_) {
    names.push_back(section.name);
  }
  return names;
}

IniFile::Entries IniFile::entries(std::string_view section) const {
  const std::size_t at = find(section);
  // Returns a copy; a missing section gives an empty list.
  return at == sections_.size() ? Entries{} : sections_[at].entries;
}

}  // namespace dw::sim
