// Measures a running agent against a minimal loopback server that sends the same bytes:
// connection cost (sequential sessions), concurrency (many clients at once) and, given the
// agent's process id, its resident memory and CPU time. Loopback only; every loop is bounded.
#include <unistd.h>

#include <algorithm>
#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ProtocolClient.h"
#include "shared/ProtocolFraming.h"

namespace {

using asio::ip::tcp;
using Clock = std::chrono::steady_clock;

// Defaults used for any switch not given. A pid of 0 skips the footprint. main clamps rounds to 1
// through 50.
struct Options {
  std::string address = "127.0.0.1";
  std::uint16_t port = 5960;
  int pid = 0;
  int sessions = 2000;
  int rounds = 5;
  int clients = 256;
  int roundTrips = 20;
};

using Client = dw::bench::ProtocolClient;

// Connects, reads the greeting, sends VER, checks the reply, sends BYE and expects the server to
// close. Any step failing counts the whole session as failed.
bool oneSession(asio::io_context& io, const tcp::endpoint& endpoint, const std::string& version) {
  Client client(io);
  if (!client.connect(endpoint) || !client.greeting() || !client.send("VER")) {
    return false;
  }
  const auto reply = client.readLine();
  return reply == version && client.send("BYE") && client.closed();
}

// The agent's greeting, and its version for the version request.
std::optional<std::string> agentVersion(const tcp::endpoint& endpoint) {
  asio::io_context io;
  Client client(io);
  if (!client.connect(endpoint) || !client.readLine()) {
    return std::nullopt;
  }
  const auto line = client.readLine();
  if (!line || line->rfind("Version: ", 0) != 0 || !client.readLine()) {
    return std::nullopt;
  }
  client.send("BYE");
  return line->substr(9);
}

// The baseline: answers greeting, "VER" and "BYE" with the agent's bytes, one thread, async.
class BaselineServer {
 public:
  // Binding to port 0 lets the system pick a free loopback port, which endpoint() reports. The
  // first accept is queued before the thread starts running io_.
  explicit BaselineServer(std::string version)
      : version_(std::move(version)),
        acceptor_(io_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
    accept();
    thread_ = std::thread([this] { io_.run(); });
  }
  // The io thread is stopped and joined before io_ and acceptor_ are destroyed, since its handlers
  // use both.
  ~BaselineServer() {
    asio::post(io_, [this] { acceptor_.close(); });
    io_.stop();
    thread_.join();
  }
  tcp::endpoint endpoint() const { return acceptor_.local_endpoint(); }

 private:
  // Each pending handler holds a shared_ptr to its session, so the session lives until an error or
  // BYE leaves no handler holding it. out is a member because async_write reads it until the write
  // completes.
  struct Session : std::enable_shared_from_this<Session> {
    tcp::socket socket;
    std::string version;
    dw::FrameReader reader;
    std::array<char, 4096> buffer{};
    std::string out;
    Session(tcp::socket s, std::string v) : socket(std::move(s)), version(std::move(v)) {}
    void start() {
      // The same three CRLF lines as the agent's greeting (name, version, empty line), so the
      // client's greeting check and the byte counts match.
      out = "Tollerwick Dozewell Service\r\nVersion: " + version + "\r\n\r\n";
      write(false);
    }
    // After a successful write, reading resumes unless close is set. An error ends the session.
    void write(bool close) {
      asio::async_write(socket, asio::buffer(out),
                        [self = shared_from_this(), close](std::error_code ec, std::size_t) {
                          if (!ec && !close) {
                            self->read();
                          }
                        });
    }
    // Lines already buffered are drained before reading more. After a VER reply, reading resumes
    // only once the write completes, so at most one reply is in flight. Lines other than VER and
    // BYE are ignored.
    void read() {
      std::string line;
      while (reader.readLine(line) == dw::FrameStatus::Complete) {
        if (line == "BYE") {
          socket.close();
          return;
        }
        if (line == "VER") {
          out = version + "\r\n";
          write(false);
          return;
        }
      }
      // Reached only when no complete line is left. A partial line stays in reader until more
      // bytes complete it.
      socket.async_read_some(asio::buffer(buffer),
                             [self = shared_from_this()](std::error_code ec, std::size_t size) {
                               if (!ec) {
                                 self->reader.feed(std::string_view(self->buffer.data(), size));
                                 self->read();
                               }
                             });
    }
  };
  // Accepting is re-armed after each connection. Any error, such as a closed acceptor, stops it
  // for good.
  void accept() {
    acceptor_.async_accept([this](std::error_code ec, tcp::socket socket) {
      if (ec) {
        return;
      }
      std::make_shared<Session>(std::move(socket), version_)->start();
      accept();
    });
  }

  std::string version_;
  asio::io_context io_;
  tcp::acceptor acceptor_;
  std::thread thread_;
};

// Sequential sessions; gives the seconds taken and the number that failed.
std::pair<double, int> sequential(const tcp::endpoint& endpoint, const std::string& version,
                                  int count) {
  // One io_context serves every session of the run, one session after another.
  asio::io_context io;
  int failed = 0;
  const auto start = Clock::now();
  for (int i = 0; i < count; ++i) {
    failed += oneSession(io, endpoint, version) ? 0 : 1;
  }
  return {std::chrono::duration<double>(Clock::now() - start).count(), failed};
}

// Many clients at once, each with its round trips; one thread per client, bounded by the counts.
std::pair<int, int> concurrent(const tcp::endpoint& endpoint, const std::string& version,
                               int clients, int roundTrips) {
  // connected also counts clients whose connect failed, so the wait below ends once every thread
  // has tried. go then releases all clients together, so their round trips overlap.
  std::atomic<int> correct = 0;
  std::atomic<int> connected = 0;
  std::atomic<bool> go = false;
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&] {
      asio::io_context io;
      Client client(io);
      const bool up = client.connect(endpoint) && client.greeting();
      ++connected;
      while (!go) {
        std::this_thread::yield();
      }
      // A client that never connected adds nothing. A wrong or missing reply ends that client's
      // remaining round trips, which all count as lost against clients * roundTrips.
      for (int i = 0; up && i < roundTrips; ++i) {
        if (!client.send("VER") || client.readLine() != version) {
          break;
        }
        ++correct;
      }
      if (up) {
        client.send("BYE");
        client.closed();
      }
    });
  }
  while (connected < clients) {
    std::this_thread::yield();
  }
  go = true;
  for (auto& t : threads) {
    t.join();
  }
  return {correct.load(), clients * roundTrips};
}

// Needs at least one value. The copy is sorted, not the caller's vector. An even count averages
// the two middle values: {1, 2, 3, 4} gives 2.5.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const auto middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Footprint {
  long rssKiB = -1;
  double cpuMs = -1;
};

Footprint footprint(int pid) {
  Footprint f;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    // VmRSS is given in kB; if the file can't be read, rssKiB stays -1.
    if (line.rfind("VmRSS:", 0) == 0) {
      f.rssKiB = std::stol(line.substr(6));
    }
  }
  std::ifstream statFile("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(statFile)), {});
  // The command name sits in parentheses and may hold spaces or ')', so fields are counted from
  // the last ')'. close + 2 skips ") ". The next field is number 3, so fields 14 and 15 are user
  // and system time in clock ticks. For example, 25 ticks at 100 ticks per second is 250 ms.
  const auto close = stat.rfind(')');
  if (close != std::string::npos) {
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    unsigned long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
      if (i == 14) {
        utime = std::stoul(field);
      }
      if (i == 15) {
        stime = std::stoul(field);
      }
    }
    f.cpuMs =
        1000.0 * static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
  }
  return f;
}

// Reads switches as key-value pairs. An unknown key is skipped along with its value, and a final
// key with no value is ignored. stoi throws on a value that isn't a number.
Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    const std::string value = argv[i + 1];
    if (key == "--address") {
      o.address = value;
    } else if (key == "--port") {
      o.port = static_cast<std::uint16_t>(std::stoi(value));
    } else if (key == "--pid") {
      o.pid = std::stoi(value);
    } else if (key == "--sessions") {
      o.sessions = std::stoi(value);
    } else if (key == "--rounds") {
      o.rounds = std::stoi(value);
    } else if (key == "--clients") {
      o.clients = std::stoi(value);
    } else if (key == "--round-trips") {
      o.roundTrips = std::stoi(value);
    }
  }
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = parse(argc, argv);
  // Blocking reads have no time-out of their own: a hung server ends the run instead.
  std::thread([] {
    std::this_thread::sleep_for(std::chrono::minutes(5));
    std::fprintf(stderr, "agent bench: no answer within 5 minutes\n");
    // _Exit ends the process at once without running destructors, so even a thread stuck in a
    // blocking read can't hold it open.
    std::_Exit(1);
  }).detach();
  const auto address = asio::ip::make_address(options.address);
  // Only loopback addresses are measured; any other address ends the run with exit code 2.
  if (!address.is_loopback()) {
    std::cerr << "agent bench: loopback addresses only\n";
    return 2;
  }
  const tcp::endpoint agent(address, options.port);
  if (options.pid > 0) {
    const auto f = footprint(options.pid);
    // The system counts CPU time in clock ticks: a figure below one tick shows as 0.
    std::printf(
        "footprint: resident %.2f MiB, CPU time %.1f ms in ticks of %.0f ms (target < 8 MiB, < 50 "
        "ms)\n",
        f.rssKiB / 1024.0, f.cpuMs, 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK)));
  }
  const auto version = agentVersion(agent);
  if (!version) {
    std::cerr << "agent bench: no agent answers at " << options.address << ":" << options.port
              << "\n";
    return 1;
  }
  BaselineServer baseline(*version);
  // Rounds alternate the two servers so that a burst of load elsewhere on the machine falls on
  // one round of each rather than on one side; the median round is reported.
  std::vector<double> baseTimes, agentTimes, ratios;
  int baseFailed = 0, agentFailed = 0;
  for (int round = 0; round < std::clamp(options.rounds, 1, 50); ++round) {
    const auto [baseTime, baseRoundFailed] =
        sequential(baseline.endpoint(), *version, options.sessions);
    const auto [agentTime, agentRoundFailed] = sequential(agent, *version, options.sessions);
    baseTimes.push_back(baseTime);
    agentTimes.push_back(agentTime);
    // Per-round ratio of agent time to baseline time. Above 1 means the agent was slower than the
    // baseline in that round.
    ratios.push_back(agentTime / baseTime);
    baseFailed += baseRoundFailed;
    agentFailed += agentRoundFailed;
  }
  // The fastest round of each is the one least disturbed by the rest of the machine.
  const double bestAgent = *std::min_element(agentTimes.begin(), agentTimes.end());
  const double bestBase = *std::min_element(baseTimes.begin(), baseTimes.end());
  std::printf(
      "connection cost: %d sessions x %zu rounds, median agent %.3f s (%d failed), baseline %.3f s "
      "(%d failed), ratio %.2f (target <= 1.5; rounds %.2f to %.2f; fastest rounds %.3f s / "
      "%.3f s = %.2f)\n",
      options.sessions, ratios.size(), median(agentTimes), agentFailed, median(baseTimes),
      baseFailed, median(ratios), *std::min_element(ratios.begin(), ratios.end()),
      *std::max_element(ratios.begin(), ratios.end()), bestAgent, bestBase, bestAgent / bestBase);
  const auto [correct, expected] = concurrent(agent, *version, options.clients, options.roundTrips);
  std::printf("concurrency: %d clients x %d round trips, %d of %d replies correct%s\n",
              options.clients, options.roundTrips, correct, expected,
              correct == expected ? "" : " (LOST REPLIES)");
  // The exit code reflects only failed sessions and lost replies, never the timings.
  return (agentFailed == 0 && correct == expected) ? 0 : 1;
}
