/*
 * Holds a tree of registry keys with named, typed values, and converts it to and from a line-based
 * text form. formatHive writes each key as a bracketed path joined with backslashes, followed by
 * its value lines, visiting subkeys depth-first. parseHive reads that form back: each header
 * creates or selects a key through make, and each value line goes through setValue. It stops at
 * the first line it cannot parse. Value names match ignoring case; subkey lookup uses the map's
 * own key comparison.
 */
#include "sim/Hive.h"

#include <cstdio>
#include <utility>

#include "platform/TextCase.h"

namespace dw::sim {

namespace {

// --- keys ------------------------------------------------------------------------------------

template <class Key>
Key* findIn(Key& root, const std::vector<std::string>& path) {
  // One template serves both find overloads; an empty path returns the root itself, and any
  // missing name gives nullptr.
  Key* key = &root;
  for (const auto& name : path) {
    const auto it = key->subkeys.find(name);
    if (it == key->subkeys.end()) {
      return nullptr;
    }
    key = &it->second;
  }
  return key;
}

// --- text form -------------------------------------------------------------------------------

void appendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\\' || c == '"') {
      out += '\\';
      out += c;
    } else if (u < 0x20 || u == 0x7F) {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02x", u);
      out += escape;
    } else {
      out += c;
    }
  }
  out += '"';
}

void appendValue(std::string& out, const RegValue& value) {
  switch (value.type) {
    // Plain strings carry no prefix: parseValueLine treats any value without a known prefix as a
    // String.
    case RegType::String:
      appendQuoted(out, value.text);
      break;
    case RegType::ExpandString:
      out += "expand:";
      appendQuoted(out, value.text);
      break;
    case RegType::DWord: {
      char hex[16];
      // Always eight hex digits, e.g. 255 becomes dword:000000ff; LineReader::dword accepts
      // exactly eight on reading.
      std::snprintf(hex, sizeof hex, "dword:%08x", value.dword);
      out += hex;
      break;
    }
    case RegType::Binary: {
      out += "hex:";
      for (std::size_t i = 0; i < value.binary.size(); ++i) {
        char hex[4];
        // Bytes are comma-separated with no trailing comma, e.g. {0x01, 0xab} becomes hex:01,ab;
        // an empty vector gives a bare "hex:".
        std::snprintf(hex, sizeof hex, i == 0 ? "%02x" : ",%02x", value.binary[i]);
        out += hex;
      }
      break;
    }
    case RegType::MultiString:
      out += "multi:";
      for (std::size_t i = 0; i < value.strings.size(); ++i) {
        if (i > 0) {
          out += ',';
        }
        appendQuoted(out, value.strings[i]);
      }
      break;
  }
}

void appendKey(std::string& out, const HiveKey& key, const std::string& path) {
  // The root has an empty path and gets no header, so its values come before any bracketed line;
  // parseHive gives headerless lines to the root.
  if (!path.empty()) {
    out += '[' + path + "]\n";
  }
  for (const auto& [name, value] : key.values) {
    appendQuoted(out, name);
    out += '=';
    appendValue(out, value);
    out += '\n';
  }
  for (const auto& [name, subkey] : key.subkeys) {
    // A child's path is the parent's plus a backslash and its name, e.g. A then B gives [A\B],
    // which splitKeyPath splits back into {A, B}.
    appendKey(out, subkey, path.empty() ? name : path + '\\' + name);
  }
}

// Reads from text, one value line, moving along as it goes; false on anything unexpected.
class LineReader {
 public:
  explicit LineReader(std::string_view line) : rest_(line) {}

  bool atEnd() const { return rest_.empty(); }
  // Consumes the prefix only on a full match; otherwise rest_ is left untouched, so the caller can
  // try the next prefix.
  bool take(std::string_view prefix) {
    if (rest_.substr(0, prefix.size()) != prefix) {
      return false;
    }
    rest_.remove_prefix(prefix.size());
    return true;
  }

  // Appends to out rather than replacing it, and on failure out may hold part of the text; a
  // string with no closing quote fails.
  bool quoted(std::string& out) {
    if (!take("\"")) {
      return false;
    }
    while (!rest_.empty()) {
      const char c = rest_.front();
      rest_.remove_prefix(1);
      if (c == '"') {
        return true;
      }
      if (c != '\\') {
        out += c;
        continue;
      }
      if (rest_.empty()) {
        return false;
      }
      const char e = rest_.front();
      rest_.remove_prefix(1);
      if (e == '\\' || e == '"') {
        out += e;
      } else if (e == 'x' && rest_.size() >= 2 && hexDigitValue(rest_[0]) >= 0 &&
                 hexDigitValue(rest_[1]) >= 0) {
        out += static_cast<char>(hexDigitValue(rest_[0]) * 16 + hexDigitValue(rest_[1]));
        rest_.remove_prefix(2);
      } else {
        return false;
      }
    }
    return false;
  }

  bool hexBytes(std::vector<std::uint8_t>& out) {
    while (!rest_.empty()) {
      // A comma is required before every byte but the first, judged by out being non-empty, so out
      // must start empty.
      if (!out.empty() && !take(",")) {
        return false;
      }
      if (rest_.size() < 2 || hexDigitValue(rest_[0]) < 0 || hexDigitValue(rest_[1]) < 0) {
        return false;
      }
      out.push_back(
          static_cast<std::uint8_t>(hexDigitValue(rest_[0]) * 16 + hexDigitValue(rest_[1])));
      rest_.remove_prefix(2);
    }
    return true;
  }

  bool dword(std::uint32_t& out) {
    // Exactly eight hex digits make up the whole remainder; on success the rest is consumed, so
    // atEnd holds.
    if (rest_.size() != 8) {
      return false;
    }
    out = 0;
    for (const char c : rest_) {
      const int digit = hexDigitValue(c);
      if (digit < 0) {
        return false;
      }
      out = out * 16 + static_cast<std::uint32_t>(digit);
    }
    rest_ = {};
    return true;
  }

  bool strings(std::vector<std::string>& out) {
    while (!rest_.empty()) {
      // Uses the same comma rule as hexBytes; a bare "multi:" parses as an empty list.
      if (!out.empty() && !take(",")) {
        return false;
      }
      std::string text;
      if (!quoted(text)) {
        return false;
      }
      out.push_back(std::move(text));
    }
    return true;
  }

 private:
  std::string_view rest_;
};

bool parseValueLine(std::string_view line, std::string& name, RegValue& value) {
  LineReader reader(line);
  if (!reader.quoted(name) || !reader.take("=")) {
    return false;
  }
  bool ok = false;
  if (reader.take("expand:")) {
    value.type = RegType::ExpandString;
    ok = reader.quoted(value.text);
  } else if (reader.take("dword:")) {
    value.type = RegType::DWord;
    ok = reader.dword(value.dword);
  } else if (reader.take("hex:")) {
    value.type = RegType::Binary;
    ok = reader.hexBytes(value.binary);
  } else if (reader.take("multi:")) {
    value.type = RegType::MultiString;
    ok = reader.strings(value.strings);
  } else {
    value.type = RegType::String;
    ok = reader.quoted(value.text);
  }
  // atEnd rejects text after a valid value, e.g. "a"="b"x fails.
  return ok && reader.atEnd();
}

}  // namespace

HiveKey* HiveKey::find(const std::vector<std::string>& path) {
  return findIn(*this, path);
}

const HiveKey* HiveKey::find(const std::vector<std::string>& path) const {
  return findIn(*this, path);
}

HiveKey& HiveKey::make(const std::vector<std::string>& path) {
  HiveKey* key = this;
  for (const auto& name : path) {
    // operator[] creates missing keys, so make never fails; an empty path returns this key.
    key = &key->subkeys[name];
  }
  return *key;
}

RegValue* HiveKey::value(std::string_view name) {
  // The non-const overload reuses the const lookup and casts the constness away, which holds
  // because this object is itself non-const.
  return const_cast<RegValue*>(std::as_const(*this).value(name));
}

const RegValue* HiveKey::value(std::string_view name) const {
  // Linear scan; the first case-insensitive match wins.
  for (const auto& [existing, value] : values) {
    if (iequals(existing, name)) {
      return &value;
    }
  }
  return nullptr;
}

void HiveKey::setValue(std::string_view name, RegValue value) {
  // An existing value is overwritten in place, keeping the stored spelling and position of its
  // name; new names are appended, so output keeps insertion order.
  if (RegValue* existing = this->value(name)) {
    *existing = std::move(value);
    return;
  }
  values.emplace_back(std::string(name), std::move(value));
}

bool HiveKey::removeValue(std::string_view name) {
  // Removes every case-insensitive match, and reports whether any was removed.
  return std::erase_if(values, [&](const auto& entry) { return iequals(entry.first, name); }) > 0;
}

std::vector<std::string> splitKeyPath(std::string_view path) {
  std::vector<std::string> names;
  while (!path.empty()) {
    const auto end = path.find('\\');
    // Empty segments are skipped, so "\A\\B\" gives {A, B}, and an empty path gives no names (the
    // root).
    if (end != 0) {
      names.emplace_back(path.substr(0, end));
    }
    path.remove_prefix(end == std::string_view::npos ? path.size() : end + 1);
  }
  return names;
}

std::string formatHive(const HiveKey& root) {
  std::string out;
  appendKey(out, root, "");
  return out;
}

Result<HiveKey> parseHive(std::string_view text) {
  HiveKey root;
  HiveKey* current = &root;
  int lineNumber = 0;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++lineNumber;
    // CRLF line ends are accepted.
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    if (line.empty()) {
      continue;
    }
    // A header moves current for the lines that follow; "[]" selects the root, and repeating a
    // header returns to the same key.
    if (line.front() == '[' && line.back() == ']') {
      current = &root.make(splitKeyPath(line.substr(1, line.size() - 2)));
      continue;
    }
    std::string name;
    RegValue value;
    // lineNumber also counts blank lines and headers, so it is the line's real position in the
    // text.
    if (!parseValueLine(line, name, value)) {
      return SysError{errc::InvalidData,
                      "Damaged registry hive at line " + std::to_string(lineNumber)};
    }
    current->setValue(name, std::move(value));
  }
  return root;
}

}  // namespace dw::sim
