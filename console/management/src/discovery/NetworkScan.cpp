/*
 * Finds computers on the network in one of three ways and reports each to a listener: a directory
 * search for computer objects, a ping sweep over an IPv4 range, or a walk of the network
 * neighbourhood. TNetEnumThread runs the chosen way on its own thread after Start. Every report
 * goes through progress and found, which stop answering once Terminate is called or the shared
 * stop flag is set. IpRangeScan keeps a bounded number of pings in flight on worker threads, yet
 * hands the replies to its caller strictly in address order. The helpers convert between dotted
 * text and host-order address numbers.
 */
#include "management/discovery/NetworkScan.h"

#include <arpa/inet.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "store/ConsoleSettings.h"

namespace dw {

namespace {

std::string text(const QString& value) {
  return value.toStdString();
}

QString qtext(const std::string& value) {
  return QString::fromStdString(value);
}

// The longest the scan waits before it looks at the stop flags again: a Ctrl-C handler can only
// set a flag.
constexpr auto kStopPoll = std::chrono::milliseconds(50);

}  // namespace

NetScanSettings NetScanSettingsOf(const TRODavoSettings& settings) {
  NetScanSettings scan;
  scan.style = settings.networkScanStyle;
  scan.ipStart = settings.ipStart;
  scan.ipEnd = settings.ipEnd;
  scan.domainName = settings.domainName;
  // Between 1 and 1024 pings run at once whatever the settings hold: 0 becomes 1 and 5000 becomes
  // 1024.
  scan.echoesInFlight = std::clamp(settings.scanEchoes, 1, 1024);
  return scan;
}

std::uint32_t AddressNumber(const QString& dotted) {
  in_addr address{};
  // Parses strict dotted IPv4 after trimming spaces; anything else, including a host name, yields
  // all ones.
  if (::inet_pton(AF_INET, dotted.trimmed().toLatin1().constData(), &address) != 1) {
    return 0xFFFFFFFF;
  }
  // inet_pton gives network byte order; turning it to host order makes consecutive addresses
  // differ by one, so a range can be counted.
  return ntohl(address.s_addr);
}

QString DottedAddress(std::uint32_t address) {
  // Reads the number as host order, highest byte first: 0xC0A80001 becomes 192.168.0.1.
  return QStringLiteral("%1.%2.%3.%4")
      .arg(address >> 24)
      .arg((address >> 16) & 0xFF)
      .arg((address >> 8) & 0xFF)
      .arg(address & 0xFF);
}

IpRangeScan::IpRangeScan(Network& network, int echoesInFlight, std::chrono::milliseconds timeout)
    : network_(network), echoesInFlight_(std::max(1, echoesInFlight)), timeout_(timeout) {}

void IpRangeScan::Run(std::uint32_t first, std::uint32_t last,
                      const std::function<bool(std::uint32_t, const Reply&)>& step,
                      std::stop_token stop) {
  // An empty or reversed range does nothing, and the step is never called.
  if (last < first) {
    return;
  }
  const std::uint64_t end = std::uint64_t(last) + 1;
  const std::uint64_t window = std::min<std::uint64_t>(echoesInFlight_, end - first);
  // Slot i % window holds the reply of address i until it has been handed on.
  struct Slot {
    bool ready = false;
    Reply reply;
  };
  // A worker only claims an address while next - handed < window. The addresses not yet handed on
  // therefore never span more than window, and no two of them share a slot.
  std::vector<Slot> replies(window);
  std::mutex mutex;
  std::condition_variable_any changed;
  std::uint64_t next = first;    // the next address to ping
  std::uint64_t handed = first;  // the next address to hand on
  std::stop_source echoes;
  // Each worker claims the next address under the lock, pings and looks up the name without it,
  // then files the reply in its slot and wakes everyone.
  const auto pinger = [&](std::stop_token ownStop) {
    for (;;) {
      std::uint64_t address = 0;
      {
        std::unique_lock lock(mutex);
        // The wait also ends when ownStop is requested; it returns false then, and the worker
        // leaves.
        if (!changed.wait(lock, ownStop, [&] { return next < end && next - handed < window; })) {
          return;
        }
        address = next++;
      }
      const std::string dotted = text(DottedAddress(static_cast<std::uint32_t>(address)));
      Reply reply;
      const auto echo = network_.icmpEcho(dotted, timeout_, ownStop);
      // An echo that succeeds with the all-zero address counts as no answer.
      reply.answered = echo.ok() && echo.value() != "0.0.0.0";
      if (reply.answered) {
        // Only answering addresses get a reverse lookup; a failed lookup leaves the name empty.
        if (auto name = network_.reverseLookup(dotted)) {
          reply.name = qtext(name.value());
        }
      }
      std::lock_guard lock(mutex);
      replies[address % window] = {true, std::move(reply)};
      changed.notify_all();
    }
  };
  std::vector<std::jthread> pingers;
  for (std::uint64_t i = 0; i < window; ++i) {
    // Each worker gets a token of echoes rather than of its own jthread, so the single
    // request_stop below reaches all of them, including pings under way.
    pingers.emplace_back([&, token = echoes.get_token()] { pinger(token); });
  }
  // Hands replies on in address order, whichever ping finishes first.
  for (std::uint64_t address = first; address < end && !stop.stop_requested(); ++address) {
    Reply reply;
    {
      std::unique_lock lock(mutex);
      Slot& slot = replies[address % window];
      while (!slot.ready && !stop.stop_requested()) {
        // Wakes at least every kStopPoll, so a stop request is seen even when no reply comes.
        changed.wait_for(lock, kStopPoll);
      }
      if (!slot.ready) {
        // Only reached on a stop request: the rest of the range is abandoned without waiting for
        // this address.
        break;
      }
      reply = std::move(slot.reply);
      slot.ready = false;
      // Advancing handed frees this slot and lets a worker claim the address window places further
      // on.
      ++handed;
      changed.notify_all();
    }
    // Called outside the lock, so the step may take its time while the workers keep pinging; a
    // false return ends the scan.
    if (!step(static_cast<std::uint32_t>(address), reply)) {
      break;
    }
  }
  // Wakes the workers waiting for an address. The jthreads join as pingers goes out of scope,
  // before the locals they reference are destroyed.
  echoes.request_stop();
  {
    std::lock_guard lock(mutex);
    changed.notify_all();
  }
}

TNetEnumThread::TNetEnumThread(Network& network, const TADDirectory& directory,
                               NetScanSettings settings, std::atomic<bool>& stopScan,
                               NetScanListener& listener)
    : network_(network),
      directory_(directory),
      settings_(std::move(settings)),
      stopScan_(stopScan),
      listener_(listener) {}

TNetEnumThread::~TNetEnumThread() {
  // Asks Run to stop and then waits for it, so the network and listener are no longer used once
  // the object is gone; the join only happens if Start was called.
  Terminate();
  if (thread_.joinable()) {
    thread_.join();
  }
}

void TNetEnumThread::Start() {
  // Run works on its own thread, using the references given to the constructor.
  thread_ = std::thread([this] { Run(); });
}

void TNetEnumThread::Terminate() {
  terminate_.request_stop();
}

void TNetEnumThread::Run() {
  if (terminate_.stop_requested()) {
    return;
  }
  // Style 0 is the directory search, 1 the ping sweep from ipStart to ipEnd, and 2 the
  // neighbourhood walk. Any other value reports nothing but Finished.
  switch (settings_.style) {
    case 0:
      directoryQuery();
      break;
    case 1:
      ipRangeScan();
      break;
    case 2:
      neighbourhoodWalk();
      break;
    default:
      break;
  }
  // A terminated scan ends silently; one stopped through the shared flag still reports Finished.
  if (!terminate_.stop_requested()) {
    listener_.Finished();
  }
}

bool TNetEnumThread::stopped() const {
  // There are two stop sources: Terminate from the owner, and the shared flag, which any thread
  // can set.
  return terminate_.stop_requested() || stopScan_;
}

bool TNetEnumThread::progress(const QString& item) {
  if (stopped()) {
    return false;
  }
  listener_.Progress(item);
  return true;
}

bool TNetEnumThread::found(const QString& name, const QString& address) {
  if (stopped()) {
    return false;
  }
  // The listener can end the scan by returning false. The flag is read again because the listener
  // may have set it.
  return listener_.Found(name, address) && !stopScan_;
}

QString TNetEnumThread::ResolveName(const QString& name) const {
  // Lower-cases the name, resolves it forward, then reverse-looks-up the first address. Any
  // failure or empty answer returns the name as given.
  const auto addresses = network_.resolveName(text(name.toLower()));
  if (!addresses || addresses.value().empty()) {
    return name;
  }
  const auto reverse = network_.reverseLookup(addresses.value().front());
  return reverse && !reverse.value().empty() ? qtext(reverse.value()) : name;
}

void TNetEnumThread::directoryQuery() {
  // A domain setting that already contains LDAP: is used as the search root. Otherwise the root is
  // the directory's default naming context.
  const QString root = settings_.domainName.contains(QLatin1String("LDAP:"))
                           ? settings_.domainName
                           : QStringLiteral("LDAP://") + directory_.DefaultNamingContext();
  // The names first, then the reports: the search's connection is not held while the window
  // handles them.
  std::vector<std::pair<bool, QString>> names;  // whether it is a DNS name, the name
  directory_.SearchClass(root, QStringLiteral("Computer"), {"dNSHostName", "cn"},
                         [&](const DirectoryEntry& entry) {
                           // dNSHostName is preferred, and entries with neither attribute are
                           // skipped; a false return asks the search to stop.
                           if (const auto dns = entry.first("dNSHostName"); !dns.empty()) {
                             names.emplace_back(true, qtext(dns));
                           } else if (const auto cn = entry.first("cn"); !cn.empty()) {
                             names.emplace_back(false, qtext(cn));
                           }
                           return !stopped();
                         });
  for (const auto& [dns, name] : names) {
    // Only cn names go through ResolveName.
    const QString pc = dns ? name : ResolveName(name);
    if (!progress(pc) || !found(pc, {})) {
      return;
    }
  }
}

void TNetEnumThread::ipRangeScan() {
  // A non-empty notice from the network layer is passed to the listener before the sweep starts.
  if (const std::string notice = network_.echoNotice(); !notice.empty() && !stopped()) {
    listener_.Notice(qtext(notice));
  }
  IpRangeScan scan(network_, settings_.echoesInFlight, settings_.echoTimeout);
  std::stop_source stop;
  // Terminate reaches the sweep through this callback. The shared stop flag reaches it through
  // progress, which makes the step return false.
  std::stop_callback terminate(terminate_.get_token(), [&] { stop.request_stop(); });
  scan.Run(
      AddressNumber(settings_.ipStart), AddressNumber(settings_.ipEnd),
      [&](std::uint32_t address, const IpRangeScan::Reply& reply) {
        const QString dotted = DottedAddress(address);
        if (!progress(dotted)) {
          return false;
        }
        // An address that does not answer, or answers without a name, only moves the progress on;
        // a named one is reported together with its dotted address.
        return !reply.answered || reply.name.isEmpty() || found(reply.name, dotted);
      },
      stop.get_token());
}

void TNetEnumThread::neighbourhoodWalk() {
  walk({});
}

bool TNetEnumThread::walk(const std::string& container) {
  const auto entries = network_.enumerateNetwork(container);
  // A container that cannot be listed counts as empty, and the walk carries on with its siblings.
  if (!entries) {
    return true;
  }
  for (const NetResource& entry : entries.value()) {
    if (entry.remoteName.empty()) {
      continue;
    }
    if (!progress(qtext(entry.remoteName))) {
      return false;
    }
    if (entry.server) {
      // UNC names arrive with leading backslashes, so \\PC1 becomes PC1 before it is resolved.
      std::string_view name = entry.remoteName;
      while (name.starts_with('\\')) {
        name.remove_prefix(1);
      }
      const QString pc = ResolveName(qtext(std::string(name)));
      if (!progress(pc) || !found(pc, {})) {
        return false;
      }
    } else if (entry.container && !walk(entry.remoteName)) {
      // A stop anywhere below is passed up through every level of the walk.
      return false;
    }
  }
  return true;
}

}  // namespace dw
