#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "linuxhost/LinuxHost.h"
#include "platform/FileVersionSection.h"
#include "platform/HostFiles.h"

namespace dw::linuxhost {

namespace fs = std::filesystem;

namespace {

// A path in a Windows PC's form: a drive letter, or a share of another PC.
bool isWindowsForm(std::string_view path) {
  return (path.size() >= 2 && path[1] == ':') || path.starts_with("\\\\") || path.starts_with("//");
}

// An XDG base folder: the variable when it holds an absolute path, else the folder below home.
fs::path xdgFolder(const char* variable, const char* belowHome) {
  if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/') {
    return value;
  }
  const char* home = std::getenv("HOME");
  return fs::path(home != nullptr && home[0] == '/' ? home : "/tmp") / belowHome;
}

// Native paths are the system's own form here; the Windows PCs' drives and shares are out of
// reach (the console reaches those PCs through their agents only).
class LinuxFiles : public Files {
 public:
  std::string windowsDirectory() override { return {}; }
  std::string systemDirectory() override { return {}; }

  std::string tempDirectory() override {
    const char* value = std::getenv("TMPDIR");
    return value != nullptr && value[0] == '/' ? value : "/tmp";
  }

  std::string programPath() override {
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).string();
  }

  // The user's data folder (XDG): the console keeps its database and settings below it.
  std::string commonAppDataFolder() override {
    return xdgFolder("XDG_DATA_HOME", ".local/share").string();
  }

  Result<std::string> nativePath(std::string_view path) override {
    if (path.starts_with("\\\\") || path.starts_with("//")) {
      return sysError(errc::BadNetPath);
    }
    if (isWindowsForm(path)) {
      return sysError(errc::PathNotFound);
    }
    return std::string(path);
  }

  Result<std::string> systemPath(std::string_view nativePath) override {
    if (isWindowsForm(nativePath)) {
      return sysError(errc::PathNotFound);
    }
    return std::string(nativePath);
  }

  Result<std::string> searchPath(std::string_view fileName) override {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
      const fs::path candidate = fs::path(folder.empty() ? "." : folder) / fileName;
      if (::access(candidate.c_str(), X_OK) == 0) {
        return candidate.string();
      }
    }
    return sysError(errc::FileNotFound);
  }

  Result<std::string> shortPath(std::string_view path) override {
    std::error_code ec;
    if (!fs::exists(fs::path(path), ec)) {
      return sysError(errc::FileNotFound);
    }
    return std::string(path);
  }

  Result<FileVersion> fileVersion(std::string_view path) override {
    auto native = nativePath(path);
    if (!native) {
      return native.error();
    }
    std::error_code ec;
    if (!fs::is_regular_file(native.value(), ec)) {
      return sysError(errc::FileNotFound);
    }
    if (auto version = readFileVersionSection(native.value())) {
      return *version;
    }
    return sysError(errc::ResourceTypeNotFound);
  }

  // Files here have owners and modes, not the Windows access lists the console opens its data
  // folder with.
  Result<AccessList> accessList(std::string_view) override {
    return sysError(errc::CallNotImplemented);
  }
  Result<void> setAccessList(std::string_view, const AccessList&) override {
    return sysError(errc::CallNotImplemented);
  }

  Result<void> copyFile(std::string_view from, std::string_view to, bool overwrite) override {
    return copyFileThrough(*this, from, to, overwrite);
  }

  std::vector<Drive> logicalDrives() override { return {}; }
};

}  // namespace

std::unique_ptr<Files> makeFiles() {
  return std::make_unique<LinuxFiles>();
}

}  // namespace dw::linuxhost
