// Areas of the simulated host that are not built yet. Each answers CallNotImplemented, as a system
// without the function would; an area's implementation replaces its class and factory here.
#include "sim/SimHost.h"

namespace dw::sim {

namespace {

SysError pending() {
  return sysError(errc::CallNotImplemented);
}

class PendingFiles : public Files {
 public:
  std::string windowsDirectory() override { return {}; }
  std::string systemDirectory() override { return {}; }
  std::string tempDirectory() override { return {}; }
  std::string programPath() override { return {}; }
  std::string commonAppDataFolder() override { return {}; }
  Result<std::string> nativePath(std::string_view) override { return pending(); }
  Result<std::string> searchPath(std::string_view) override { return pending(); }
  Result<std::string> shortPath(std::string_view) override { return pending(); }
  Result<FileVersion> fileVersion(std::string_view) override { return pending(); }
  Result<AccessList> accessList(std::string_view) override { return pending(); }
  Result<void> setAccessList(std::string_view, const AccessList&) override { return pending(); }
  Result<void> copyFile(std::string_view, std::string_view, bool) override { return pending(); }
  std::vector<Drive> logicalDrives() override { return {}; }
};

class PendingFirewall : public Firewall {
 public:
  Result<void> addAuthorizedApplication(const AuthorizedApplication&) override { return pending(); }
};

}  // namespace
std::unique_ptr<Files> makeSimFiles(const Machine&, Registry&) {
  return std::make_unique<PendingFiles>();
}
std::unique_ptr<Firewall> makeSimFirewall(const Machine&, Registry&) {
  return std::make_unique<PendingFirewall>();
}

}  // namespace dw::sim
