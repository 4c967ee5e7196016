#pragma once

#include <memory>

#include "platform/Host.h"

namespace dw {

// Every area of a host; they end in the reverse order of these members, so the system's
// description, which other areas may read, ends last.
struct HostAreas {
  std::unique_ptr<SystemInfo> system;
  std::unique_ptr<Registry> registry;
  std::unique_ptr<PowerProfile> powerProfile;
  std::unique_ptr<PowerControl> powerControl;
  std::unique_ptr<PowerBroadcasts> powerBroadcasts;
  std::unique_ptr<Identity> identity;
  std::unique_ptr<InteractiveSession> session;
  std::unique_ptr<ProcessLauncher> processes;
  std::unique_ptr<ServiceControl> serviceControl;
  std::unique_ptr<ServiceFramework> serviceFramework;
  std::unique_ptr<Files> files;
  std::unique_ptr<Network> network;
  std::unique_ptr<Firewall> firewall;
  std::unique_ptr<Clock> clock;
  std::unique_ptr<Beeper> beeper;
};

// A Host that owns its areas: a backend makes them and hands them over in its constructor.
class OwnedAreasHost : public Host {
 public:
  Registry& registry() override { return *areas_.registry; }
  PowerProfile& powerProfile() override { return *areas_.powerProfile; }
  PowerControl& powerControl() override { return *areas_.powerControl; }
  PowerBroadcasts& powerBroadcasts() override { return *areas_.powerBroadcasts; }
  Identity& identity() override { return *areas_.identity; }
  InteractiveSession& session() override { return *areas_.session; }
  ProcessLauncher& processes() override { return *areas_.processes; }
  ServiceControl& serviceControl() override { return *areas_.serviceControl; }
  ServiceFramework& serviceFramework() override { return *areas_.serviceFramework; }
  Files& files() override { return *areas_.files; }
  Network& network() override { return *areas_.network; }
  Firewall& firewall() override { return *areas_.firewall; }
  Clock& clock() override { return *areas_.clock; }
  Beeper& beeper() override { return *areas_.beeper; }
  SystemInfo& system() override { return *areas_.system; }

 protected:
  // Areas that refer to a backend's own members are made once those exist.
  void setAreas(HostAreas areas) { areas_ = std::move(areas); }
  // Ends the areas, the last made first, before the members they refer to go.
  void releaseAreas() { HostAreas ending = std::move(areas_); }

 private:
  HostAreas areas_;
};

}  // namespace dw
