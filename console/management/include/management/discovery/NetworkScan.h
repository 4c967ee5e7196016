#pragma once

#include <QString>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

#include "management/directory/DirectoryBrowser.h"
#include "platform/Network.h"

namespace dw {

class TRODavoSettings;

// What a scan needs of the console's settings.
struct NetScanSettings {
  int style = 0;  // 0 directory query, 1 address range, 2 network neighbourhood
  QString ipStart = QStringLiteral("0.0.0.0");
  QString ipEnd = QStringLiteral("0.0.0.0");
  QString domainName;
  int echoesInFlight = 64;
  std::chrono::milliseconds echoTimeout{1000};
};

[[nodiscard]] NetScanSettings NetScanSettingsOf(const TRODavoSettings& settings);

// A dotted address as a number in host order; anything else gives 255.255.255.255.
[[nodiscard]] std::uint32_t AddressNumber(const QString& dotted);
[[nodiscard]] QString DottedAddress(std::uint32_t address);

// What a scan reports, called on the scan's thread: whoever shows it hands the calls over to its
// own thread without waiting.
class NetScanListener {
 public:
  virtual ~NetScanListener() = default;
  // The item now being checked.
  virtual void Progress(const QString& item) = 0;
  // A PC found, with its address when the method gives one; false stops the scan.
  virtual bool Found(const QString& name, const QString& address) = 0;
  // The scan has ended (not called when it was told to terminate).
  virtual void Finished() = 0;
  // How this scan finds PCs where that differs from what its method promises (echoes that are
  // no pings on this host), once, before the first address.
  virtual void Notice(const QString& text) { (void)text; }
};

// Pings a range of addresses with up to a number of echoes in flight, and hands each address's
// outcome on in increasing order; it never holds more than the echoes in flight.
class IpRangeScan {
 public:
  struct Reply {
    bool answered = false;
    QString name;  // the reverse name of an answering address; empty when it has none
  };

  IpRangeScan(Network& network, int echoesInFlight, std::chrono::milliseconds timeout);

  // Calls step for every address from first to last (none when last < first) until it returns
  // false or stop is requested; echoes still out are cut short.
  void Run(std::uint32_t first, std::uint32_t last,
           const std::function<bool(std::uint32_t, const Reply&)>& step, std::stop_token stop);

 private:
  Network& network_;
  int echoesInFlight_;
  std::chrono::milliseconds timeout_;
};

// Finds the network's PCs by the method the settings choose, on a thread of its own.
class TNetEnumThread {
 public:
  TNetEnumThread(Network& network, const TADDirectory& directory, NetScanSettings settings,
                 std::atomic<bool>& stopScan, NetScanListener& listener);
  // Tells the scan to terminate and waits for it.
  ~TNetEnumThread();
  TNetEnumThread(const TNetEnumThread&) = delete;
  TNetEnumThread& operator=(const TNetEnumThread&) = delete;

  void Start();
  // The scan ends at its next step; echoes under way are cut short.
  void Terminate();
  // The scan on the calling thread (dwctl's).
  void Run();

  // The name resolution rule: the name's first address looked up in reverse, else the name.
  [[nodiscard]] QString ResolveName(const QString& name) const;

 private:
  [[nodiscard]] bool stopped() const;
  bool progress(const QString& item);
  bool found(const QString& name, const QString& address);
  void directoryQuery();
  void ipRangeScan();
  void neighbourhoodWalk();
  bool walk(const std::string& container);

  Network& network_;
  const TADDirectory& directory_;
  NetScanSettings settings_;
  std::atomic<bool>& stopScan_;
  NetScanListener& listener_;
  std::stop_source terminate_;
  std::thread thread_;
};

}  // namespace dw
