/*
 * Holds an INI document in memory as an ordered list of sections, each an ordered list of key and
 * value entries. Lower-cased name indexes point at positions in those lists, so lookups ignore
 * letter case while output keeps the first spelling and the order of first appearance. Text is
 * parsed one line at a time, with the current section carried from line to line. Reading a file is
 * capped at kMaxFileSize, and saving goes through writeFileAtomically. Every index must stay in
 * step with its vector, which is why erasing renumbers the positions after the removed one.
 */
#include "shared/IniFile.h"

#include <algorithm>
#include <utility>

#include "platform/TextCase.h"
#include "shared/AtomicFile.h"
#include "shared/NumberText.h"

namespace dw {

namespace {

// Marks that no section header has been seen yet; key lines before the first header are dropped.
constexpr std::size_t kNoSection = static_cast<std::size_t>(-1);

// Section and key names are compared in this lower-cased form.
std::string folded(std::string_view name) {
  return toLower(name);
}

// A written name or value must stay on its line.
std::string oneLine(std::string_view text) {
  // Line breaks become blanks: "a\r\nb" becomes "a  b".
  std::string result(text);
  std::replace_if(
      result.begin(), result.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return result;
}

}  // namespace

IniFile IniFile::fromText(std::string_view text) {
  IniFile ini;
  std::size_t current = kNoSection;
  while (!text.empty()) {
    // CR, LF or CRLF each end a line; a CRLF yields an empty line between them, which parseLine
    // skips.
    const auto end = text.find_first_of("\r\n");
    ini.parseLine(text.substr(0, end), current);
    // A last line without a line end is still parsed.
    if (end == std::string_view::npos) {
      break;
    }
    text.remove_prefix(end + 1);
  }
  return ini;
}

IniFile IniFile::fromLines(const std::vector<std::string>& lines) {
  IniFile ini;
  std::size_t current = kNoSection;
  for (const auto& line : lines) {
    ini.parseLine(line, current);
  }
  return ini;
}

void IniFile::parseLine(std::string_view line, std::size_t& current) {
  line = trimBlanks(line);
  // A ';' opens a comment only at the start of a line, after trimming.
  if (line.empty() || line.front() == ';') {
    return;
  }
  // A header needs both brackets; "[a" is handled as a possible key line instead.
  if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
    // A later header that differs only in case continues the same section.
    current = sectionFor(trimBlanks(line.substr(1, line.size() - 2)));
    return;
  }
  const auto equals = line.find('=');
  if (current == kNoSection || equals == std::string_view::npos) {
    return;
  }
  const auto key = trimBlanks(line.substr(0, equals));
  if (key.empty()) {
    return;
  }
  // Passing false keeps the first value of a key that appears twice in the text; later duplicates
  // are ignored.
  setValue(sections_[current], key, std::string(trimBlanks(line.substr(equals + 1))), false);
}

std::vector<std::string> IniFile::lines() const {
  std::vector<std::string> result;
  for (const auto& section : sections_) {
    result.push_back("[" + section.name + "]");
    for (const auto& entry : section.entries) {
      result.push_back(entry.key + "=" + entry.value);
    }
    // A blank line follows each section.
    result.emplace_back();
  }
  return result;
}

std::string IniFile::text() const {
  std::string result;
  for (const auto& line : lines()) {
    result += line;
    // Every line, the last one included, ends in CRLF.
    result += "\r\n";
  }
  return result;
}

bool IniFile::loadFromFile(const std::filesystem::path& path) {
  const auto content = readFileLimited(path, kMaxFileSize);
  *this = content ? fromText(*content) : IniFile{};
  return content.has_value();
}

bool IniFile::saveToFile(const std::filesystem::path& path) const {
  return writeFileAtomically(path, text()).ok();
}

void IniFile::clear() {
  sections_.clear();
  sectionIndex_.clear();
}

bool IniFile::sectionExists(std::string_view section) const {
  return findSection(section) != nullptr;
}

bool IniFile::valueExists(std::string_view section, std::string_view key) const {
  return findValue(section, key) != nullptr;
}

std::vector<std::string> IniFile::sectionNames() const {
  std::vector<std::string> result;
  for (const auto& section : sections_) {
    result.push_back(section.name);
  }
  return result;
}

std::vector<std::string> IniFile::keyNames(std::string_view section) const {
  std::vector<std::string> result;
  if (const auto* found = findSection(section)) {
    for (const auto& entry : found->entries) {
      result.push_back(entry.key);
    }
  }
  return result;
}

void IniFile::eraseSection(std::string_view section) {
  const auto it = sectionIndex_.find(folded(section));
  if (it == sectionIndex_.end()) {
    return;
  }
  const auto position = it->second;
  // Positions after the removed section shift down by one: with A, B and C at 0, 1 and 2, erasing
  // B moves C to 1.
  sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(position));
  sectionIndex_.erase(it);
  for (auto& [name, index] : sectionIndex_) {
    if (index > position) {
      --index;
    }
  }
}

void IniFile::deleteKey(std::string_view section, std::string_view key) {
  auto* found = findSection(section);
  if (found == nullptr) {
    return;
  }
  const auto it = found->index.find(folded(key));
  if (it == found->index.end()) {
    return;
  }
  const auto position = it->second;
  // The same renumbering as eraseSection, here for the section's key index.
  found->entries.erase(found->entries.begin() + static_cast<std::ptrdiff_t>(position));
  found->index.erase(it);
  for (auto& [name, index] : found->index) {
    if (index > position) {
      --index;
    }
  }
}

std::string IniFile::readString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
  const auto* value = findValue(section, key);
  // A key that is present but empty gives an empty string, not the default.
  return std::string(value != nullptr ? std::string_view(*value) : defaultValue);
}

std::int32_t IniFile::readInteger(std::string_view section, std::string_view key,
                                  std::int32_t defaultValue) const {
  const auto* value = findValue(section, key);
  // A value that does not parse as an int32 gives the default; hexadecimal forms are read too.
  return value != nullptr ? parseInt32(*value).value_or(defaultValue) : defaultValue;
}

bool IniFile::readBool(std::string_view section, std::string_view key, bool defaultValue) const {
  // Any non-zero integer is true; a non-numeric value falls back to the default.
  return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

double IniFile::readFloat(std::string_view section, std::string_view key,
                          double defaultValue) const {
  const auto* value = findValue(section, key);
  return value != nullptr ? parseFiniteDouble(*value).value_or(defaultValue) : defaultValue;
}

void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
  // The section is created when missing; names and values lose their line breaks so that they
  // cannot split a line of the output.
  const auto position = sectionFor(oneLine(section));
  setValue(sections_[position], oneLine(key), oneLine(value), true);
}

void IniFile::writeInteger(std::string_view section, std::string_view key, std::int32_t value) {
  writeString(section, key, std::to_string(value));
}

void IniFile::writeBool(std::string_view section, std::string_view key, bool value) {
  writeString(section, key, value ? "1" : "0");
}

void IniFile::writeFloat(std::string_view section, std::string_view key, double value) {
  writeString(section, key, formatDouble(value));
}

const IniFile::Section* IniFile::findSection(std::string_view name) const {
  const auto it = sectionIndex_.find(folded(name));
  return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

IniFile::Section* IniFile::findSection(std::string_view name) {
  // The const_cast is sound here because this overload runs on a non-const object.
  return const_cast<Section*>(std::as_const(*this).findSection(name));
}

std::size_t IniFile::sectionFor(std::string_view name) {
  // A new section gets the current size as its position, which is where push_back places it.
  const auto [it, inserted] = sectionIndex_.try_emplace(folded(name), sections_.size());
  if (inserted) {
    // Keeps the spelling first given; later calls with another case reuse this section.
    sections_.push_back(Section{std::string(name), {}, {}});
  }
  return it->second;
}

const std::string* IniFile::findValue(std::string_view section, std::string_view key) const {
  const auto* found = findSection(section);
  if (found == nullptr) {
    return nullptr;
  }
  const auto it = found->index.find(folded(key));
  return it == found->index.end() ? nullptr : &found->entries[it->second].value;
}

void IniFile::setValue(Section& section, std::string_view key, std::string value, bool replace) {
  // The same position scheme as sectionFor; replace decides whether an existing value is
  // overwritten.
  const auto [it, inserted] = section.index.try_emplace(folded(key), section.entries.size());
  if (inserted) {
    section.entries.push_back(Entry{std::string(key), std::move(value)});
  } else if (replace) {
    section.entries[it->second].value = std::move(value);
  }
}

}  // namespace dw
