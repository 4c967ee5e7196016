#include "sim/RegistryPaths.h"
#include "sim/SimHost.h"
#include "sim/Text.h"

namespace dw::sim {

namespace {

// What the system answers when the firewall's automation classes are not registered.
constexpr std::uint32_t kClassNotRegistered = 0x80040154;

// The firewall keeps its authorised applications in the registry lists of its profiles; the
// automation object adds to the current profile's list (the domain profile on a domain member,
// else the standard one), in the list's own text form.
class SimFirewall : public Firewall {
 public:
  SimFirewall(const Machine& machine, Registry& registry)
      : machine_(machine), registry_(registry) {}

  Result<void> addAuthorizedApplication(const AuthorizedApplication& application) override {
    auto config = machine_.config();
    if (!config) {
      return config.error();
    }
    if (!config.value().firewall) {
      return SysError{kClassNotRegistered, "Class not registered"};
    }
    if (application.imagePath.empty() || application.scope > 2 || application.ipVersion > 2) {
      return sysError(errc::InvalidParameter);
    }
    const bool domainMember =
        !config.value().domain.empty() && !iequals(config.value().domain, "WORKGROUP");
    const std::string_view list =
        domainMember ? regpath::kFirewallDomainList : regpath::kFirewallStandardList;
    const std::string path =
        machine_.paths().toWindows(application.imagePath).value_or(application.imagePath);
    const std::string scope = application.scope == 0 ? "*" : "LocalSubNet";
    const std::string text = path + ":" + scope + ":" +
                             (application.enabled ? "Enabled" : "Disabled") + ":" +
                             application.name;
    if (auto created = registry_.createKey(RegRoot::LocalMachine, list); !created) {
      return created;
    }
    return registry_.writeValue(RegRoot::LocalMachine, list, path, RegValue::string(text));
  }

 private:
  const Machine& machine_;
  Registry& registry_;
};

}  // namespace

std::unique_ptr<Firewall> makeSimFirewall(const Machine& machine, Registry& registry) {
  return std::make_unique<SimFirewall>(machine, registry);
}

}  // namespace dw::sim
