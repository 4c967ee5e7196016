/*
 * Maps Windows-style paths onto a host directory tree and back, with each drive letter as a folder
 * under the root. toHost matches each name against what exists on disk, ignoring case, and also
 * accepts 8.3 short names that shortNameOf derives from a folder's sorted long names. Names that
 * match nothing pass through unchanged, so paths to new entries can still be built. toWindows
 * undoes the mapping lexically, without touching the disk.
 */
#include "sim/PathMapper.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "sim/Text.h"

namespace dw::sim {

namespace fs = std::filesystem;

namespace {

// Rejects control characters and the reserved characters listed. Slashes never reach here because
// toHost splits on them.
bool validName(std::string_view name) {
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
        c == '|') {
      return false;
    }
  }
  return true;
}

// Characters allowed in a short name: printable ASCII other than space and the punctuation listed.
bool shortNameChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u > 0x20 && u < 0x7F &&
         std::string_view("\"*+,./:;<=>?[\\]|").find(c) == std::string_view::npos;
}

// Requires 1 to 8 base characters, at most 3 extension characters after the first dot, and no
// trailing dot. A second dot fails because '.' is not a short-name character.
bool isShortName(std::string_view name) {
  const auto dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? "" : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3 ||
      (dot != std::string_view::npos && ext.empty())) {
    return false;
  }
  return std::all_of(base.begin(), base.end(), shortNameChar) &&
         std::all_of(ext.begin(), ext.end(), shortNameChar);
}

// "Documents and Settings" -> "DOCUME" + "" ; "Application Data.long" -> "APPLIC" + "LON".
std::pair<std::string, std::string> shortStem(std::string_view name) {
  // The extension starts after the last dot, except that a leading dot counts as part of the stem.
  const auto dot = name.rfind('.');
  const auto clean = [](std::string_view part, std::size_t limit) {
    std::string out;
    for (const char c : part) {
      if (c == ' ' || c == '.') {
        continue;
      }
      // Disallowed characters become '_', and each part stops at its length limit.
      out += shortNameChar(c) ? c : '_';
      if (out.size() == limit) {
        break;
      }
    }
    return toUpper(out);
  };
  const bool hasExt = dot != std::string_view::npos && dot > 0;
  return {clean(hasExt ? name.substr(0, dot) : name, 6),
          hasExt ? clean(name.substr(dot + 1), 3) : std::string()};
}

}  // namespace

// A name already in 8.3 form is its own short name. Otherwise the number after '~' is 1 plus the
// count of long-named siblings that sort before the name, ignoring case, and share its stem. For
// example, "Program Data" and "Program Files" both stem to "PROGRA", so "Program Data" gets
// PROGRA~1 and "Program Files" gets PROGRA~2.
std::string shortNameOf(const fs::path& folder, const std::string& name) {
  if (isShortName(name)) {
    return name;
  }
  std::vector<std::string> siblings;
  std::error_code ec;
  // An unreadable folder sets ec and ends the scan, which leaves the number at 1.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string sibling = it->path().filename().string();
    if (!isShortName(sibling)) {
      siblings.push_back(sibling);
    }
  }
  std::sort(siblings.begin(), siblings.end(),
            [](const auto& a, const auto& b) { return iless(a, b); });
  const auto stem = shortStem(name);
  int number = 1;
  for (const auto& sibling : siblings) {
    if (iequals(sibling, name)) {
      break;
    }
    if (shortStem(sibling) == stem) {
      ++number;
    }
  }
  // An empty stem becomes "_".
  std::string result =
      (stem.first.empty() ? std::string("_") : stem.first) + "~" + std::to_string(number);
  if (!stem.second.empty()) {
    result += "." + stem.second;
  }
  return result;
}

namespace {

// The entry of dir whose name, or short name, equals name ignoring case; the exact name wins.
std::string matchEntry(const fs::path& dir, const std::string& name) {
  std::error_code ec;
  if (fs::exists(dir / name, ec)) {
    return name;
  }
  // A name is tried as a short name only if it contains '~' and is in 8.3 form. Otherwise no short
  // names are computed, since each shortNameOf call lists the folder again.
  const bool maybeShort = name.find('~') != std::string::npos && isShortName(name);
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (iequals(entry, name) || (maybeShort && iequals(shortNameOf(dir, entry), name))) {
      return entry;
    }
  }
  // When nothing matches, the name itself is returned, so paths to entries that don't exist yet
  // still map.
  return name;
}

}  // namespace

PathMapper::PathMapper(fs::path root) : root_(std::move(root)) {}

// The path needs a drive letter or a leading slash; a path without a drive maps to C. UNC and
// relative paths fail with InvalidName. Empty and "." names are skipped, and ".." drops the
// previous name but never climbs above the drive, so "C:\..\x" maps to root/C/x.
Result<fs::path> PathMapper::toHost(std::string_view windowsPath) const {
  std::string drive = "C";
  std::string_view rest = windowsPath;
  if (rest.size() >= 2 && rest[1] == ':') {
    const char letter = rest[0];
    if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'))) {
      return sysError(errc::InvalidName);
    }
    // Drive folders are upper case, e.g. "d:" maps to the folder D.
    drive = toUpper(std::string_view(&letter, 1));
    rest.remove_prefix(2);
  } else if (rest.size() >= 2 && (rest[0] == '\\' || rest[0] == '/') &&
             (rest[1] == '\\' || rest[1] == '/')) {
    return sysError(errc::InvalidName);  // shares belong to the network, not to one machine
  } else if (rest.empty() || (rest[0] != '\\' && rest[0] != '/')) {
    return sysError(errc::InvalidName);
  }

  std::vector<std::string> names;
  while (!rest.empty()) {
    const auto end = rest.find_first_of("\\/");
    const std::string_view name = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (name.empty() || name == ".") {
      continue;
    }
    if (name == "..") {
      if (!names.empty()) {
        names.pop_back();
      }
      continue;
    }
    if (!validName(name)) {
      return sysError(errc::InvalidName);
    }
    names.emplace_back(name);
  }

  // Each name is matched against the folder built so far, so case is resolved one level at a time.
  fs::path host = root_ / matchEntry(root_, drive);
  for (const auto& name : names) {
    host /= matchEntry(host, name);
  }
  return host;
}

// Works purely on the path text. The part below the root must start with a one-character drive
// folder and must not climb out with "..". The root itself, or a path outside it, gives nullopt.
// For example, root/c/Windows gives "C:\Windows" and root/C gives "C:\".
std::optional<std::string> PathMapper::toWindows(const fs::path& hostPath) const {
  const fs::path relative =
      hostPath.lexically_normal().lexically_relative(root_.lexically_normal());
  if (relative.empty() || relative.is_absolute()) {
    return std::nullopt;
  }
  auto it = relative.begin();
  const std::string drive = it->string();
  if (drive.size() != 1 || drive == "." || drive == "..") {
    return std::nullopt;
  }
  std::string result = toUpper(drive) + ":";
  bool any = false;
  for (++it; it != relative.end(); ++it) {
    const std::string name = it->string();
    if (name == "..") {
      return std::nullopt;
    }
    if (name.empty() || name == ".") {
      continue;
    }
    result += '\\' + name;
    any = true;
  }
  if (!any) {
    result += '\\';
  }
  return result;
}

}  // namespace dw::sim
