#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dw {

// An INI file held in memory, with the reading and writing rules every settings and scheme file
// of both programs relies on:
// - section and key names match without regard to (ASCII) letter case; the spelling given when a
//   section or key was first created is kept;
// - sections, and keys within a section, keep the order in which they were created;
// - reading text: each line is trimmed; empty lines and lines starting with ";" are skipped; a
//   line "[...]" starts a section named by the trimmed text between the brackets; lines before the
//   first section, lines without "=" and lines with nothing before the "=" are ignored; blanks
//   around the first "=" are removed, the text before it is the key, the rest the value (inner
//   blanks and further "=" kept); a repeated section continues the first one, and of a repeated
//   key the first value counts, as the classic readers find the first;
// - text form: per section a "[name]" line, one "key=value" line per key, then one empty line;
// - a missing value gives the reader's default; so does an integer value that is not a whole
//   32-bit number (see parseInt32: "12abc", "1.5" and "99999999999" give the default);
// - booleans are written "1" and "0" and read as true when their integer value is not 0;
// - line breaks in written names and values become blanks, so a value never adds lines.
// Nothing here throws on bad input; malformed lines are skipped.
class IniFile {
 public:
  // Files larger than this are refused by loadFromFile.
  static constexpr std::size_t kMaxFileSize = 16 * 1024 * 1024;

  IniFile() = default;

  // Parses INI text; lines end at CR, LF or CR LF.
  [[nodiscard]] static IniFile fromText(std::string_view text);
  [[nodiscard]] static IniFile fromLines(const std::vector<std::string>& lines);

  // The text form as lines (the empty line after each section included).
  [[nodiscard]] std::vector<std::string> lines() const;
  // The text form, each line ended by CR LF; empty when there are no sections.
  [[nodiscard]] std::string text() const;

  // Replaces the content with the file's; false (content then empty) when the file is missing,
  // unreadable or larger than kMaxFileSize.
  [[nodiscard]] bool loadFromFile(const std::filesystem::path& path);
  // Writes the text form atomically (temporary file beside, flushed, renamed over the file).
  [[nodiscard]] bool saveToFile(const std::filesystem::path& path) const;

  [[nodiscard]] bool empty() const { return sections_.empty(); }
  void clear();

  [[nodiscard]] bool sectionExists(std::string_view section) const;
  [[nodiscard]] bool valueExists(std::string_view section, std::string_view key) const;
  // Section names in file order.
  [[nodiscard]] std::vector<std::string> sectionNames() const;
  // Key names of a section in file order; empty for a missing section.
  [[nodiscard]] std::vector<std::string> keyNames(std::string_view section) const;

  // Removes the section with all its keys; nothing happens when it does not exist.
  void eraseSection(std::string_view section);
  void deleteKey(std::string_view section, std::string_view key);

  [[nodiscard]] std::string readString(std::string_view section, std::string_view key,
                                       std::string_view defaultValue) const;
  [[nodiscard]] std::int32_t readInteger(std::string_view section, std::string_view key,
                                         std::int32_t defaultValue) const;
  [[nodiscard]] bool readBool(std::string_view section, std::string_view key,
                              bool defaultValue) const;
  // Decimal number with "." (or ","); non-numbers, NaN and infinities give the default.
  [[nodiscard]] double readFloat(std::string_view section, std::string_view key,
                                 double defaultValue) const;

  // Replaces the key's value in place, or appends the key (and the section) when new.
  void writeString(std::string_view section, std::string_view key, std::string_view value);
  // Decimal, signed.
  void writeInteger(std::string_view section, std::string_view key, std::int32_t value);
  void writeBool(std::string_view section, std::string_view key, bool value);
  // The shortest decimal text that reads back as the same number.
  void writeFloat(std::string_view section, std::string_view key, double value);

 private:
  struct Entry {
    std::string key;
    std::string value;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
    std::unordered_map<std::string, std::size_t> index;  // folded key -> position in entries
  };

  void parseLine(std::string_view line, std::size_t& current);
  [[nodiscard]] const Section* findSection(std::string_view name) const;
  [[nodiscard]] Section* findSection(std::string_view name);
  // The section's position, appending the section when new.
  std::size_t sectionFor(std::string_view name);
  [[nodiscard]] const std::string* findValue(std::string_view section, std::string_view key) const;
  void setValue(Section& section, std::string_view key, std::string value, bool replace);

  std::vector<Section> sections_;
  std::unordered_map<std::string, std::size_t> sectionIndex_;  // folded name -> position
};

}  // namespace dw
