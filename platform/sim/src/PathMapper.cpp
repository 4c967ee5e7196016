#include "sim/PathMapper.h"

#include <system_error>
#include <vector>

#include "sim/Text.h"

namespace dw::sim {

namespace fs = std::filesystem;

namespace {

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

// The entry of dir whose name equals name ignoring case; the exact name wins.
std::string matchEntry(const fs::path& dir, const std::string& name) {
  std::error_code ec;
  if (fs::exists(dir / name, ec)) {
    return name;
  }
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (iequals(entry, name)) {
      return entry;
    }
  }
  return name;
}

}  // namespace

PathMapper::PathMapper(fs::path root) : root_(std::move(root)) {}

Result<fs::path> PathMapper::toHost(std::string_view windowsPath) const {
  std::string drive = "C";
  std::string_view rest = windowsPath;
  if (rest.size() >= 2 && rest[1] == ':') {
    const char letter = rest[0];
    if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'))) {
      return sysError(errc::InvalidName);
    }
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

  fs::path host = root_ / matchEntry(root_, drive);
  for (const auto& name : names) {
    host /= matchEntry(host, name);
  }
  return host;
}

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
