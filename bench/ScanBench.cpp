// The address range scan over a simulated office: a /24 with PCs on, timed against one echo
// time-out; and the peak resident memory of a /16 against a /24, which must not grow with the
// range. Reports figures; never passes or fails on time.
//   dw_scan_bench --fleet FOLDER [--on N] [--timeout MS]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "management/discovery/NetworkScan.h"
#include "sim/Fleet.h"
#include "sim/MachineRuntime.h"
#include "sim/SimHost.h"

namespace {

long peakKb() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder;
  int on = 10;
  int timeoutMs = 1000;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--fleet") {
      folder = argv[i + 1];
    } else if (option == "--on") {
      on = std::atoi(argv[i + 1]);
    } else if (option == "--timeout") {
      timeoutMs = std::atoi(argv[i + 1]);
    }
  }
  if (folder.empty() || on < 1 || on > 250 || timeoutMs < 1) {
    std::fprintf(stderr, "usage: dw_scan_bench --fleet FOLDER [--on 1..250] [--timeout MS]\n");
    return 2;
  }
  using namespace dw;
  auto fleet = sim::Fleet::create(folder).value();
  sim::MachineConfig admin;
  admin.name = "ADMINPC";
  admin.ip = "127.0.98.1";
  sim::SimHost host(fleet.addMachine(admin).value());
  for (int i = 0; i < on; ++i) {
    sim::MachineConfig pc;
    pc.name = "PC" + std::to_string(i + 1);
    pc.ip = "127.0.98." + std::to_string(20 + i * 20 % 230);
    auto machine = fleet.addMachine(pc).value();
    // Answering echoes needs the machine on, nothing more: no services run.
    sim::MachineRuntime(machine.root()).setPowerState(sim::PowerState::On);
  }
  const auto timeout = std::chrono::milliseconds(timeoutMs);
  IpRangeScan scan(host.network(), 64, timeout);
  int found = 0;
  const auto start = std::chrono::steady_clock::now();
  scan.Run(AddressNumber(QStringLiteral("127.0.98.1")),
           AddressNumber(QStringLiteral("127.0.98.254")),
           [&](std::uint32_t, const IpRangeScan::Reply& reply) {
             found += reply.answered && !reply.name.isEmpty();
             return true;
           },
           {});
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf(
      "/24 of the sim office, %d PCs on, 64 echoes in flight: %.2f s = %.2f echo time-outs "
      "(%d ms); %d PCs found\n",
      on, seconds, seconds * 1000 / timeoutMs, timeoutMs, found);
  // Addresses off the loopback network are refused at once by the sim: the scan's own cost.
  const auto peakOf = [&](const char* first, const char* last) {
    IpRangeScan wide(host.network(), 64, timeout);
    std::uint64_t count = 0;
    wide.Run(AddressNumber(QString::fromLatin1(first)), AddressNumber(QString::fromLatin1(last)),
             [&](std::uint32_t, const IpRangeScan::Reply&) { return ++count > 0; }, {});
    return std::make_pair(count, peakKb());
  };
  const auto [small, smallPeak] = peakOf("10.1.0.0", "10.1.0.255");
  const auto [large, largePeak] = peakOf("10.2.0.0", "10.2.255.255");
  std::printf(
      "peak resident memory after a /24 (%llu addresses): %ld kB; after a /16 (%llu "
      "addresses): %ld kB; ratio %.3f\n",
      static_cast<unsigned long long>(small), smallPeak, static_cast<unsigned long long>(large),
      largePeak, static_cast<double>(largePeak) / smallPeak);
  return 0;
}
