// Power benchmarks. (1) "EVENTS 0" over a log of 100,000 records: the time for a client to
// receive the whole reply from the agent's command server, against a baseline server that reads
// the same file and sends it as a counted block over a loopback socket. (2) The task timer's tick
// with a day of 50 tasks: CPU time per tick. Figures and ratios only; loopback only; every loop
// is bounded.
#include <unistd.h>

#include <algorithm>
#include <asio.hpp>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "AgentCommands.h"
#include "CommandServer.h"
#include "PowerBenchParts.h"
#include "shared/ProtocolFraming.h"

namespace {

using asio::ip::tcp;
using SteadyClock = std::chrono::steady_clock;

constexpr int kRecords = 100000;
// Also the number of connections the baseline server accepts before its thread ends.
constexpr int kRounds = 15;
constexpr int kTasks = 50;
constexpr int kTicks = 20000;

// Host command stubs, so that only the EVENTS path costs time.
struct QuietHost : dw::HostCommands {
  void beep() override {}
  std::optional<std::string> logOn() override { return std::nullopt; }
  bool logOff() override { return true; }
  std::string version() override { return "0.0.0.0"; }
  void uninstall() override {}
  void clientConnected() override {}
  void clientDisconnected() override {}
};

struct NoSchemes : dw::SchemeCommands {
  dw::SchemeName activeSchemeInfo() override { return {"None", "None"}; }
  void configureScheme(const std::vector<std::string>&) override {}
  std::string activateScheme() override { return "OK"; }
  std::vector<dw::SchemeName> schemeNames(bool) override { return {}; }
  std::optional<std::vector<std::string>> schemeSettings(std::string_view) override {
    return std::nullopt;
  }
};

struct NoJobs : dw::JobCommands {
  std::string defrag() override { return "BUSY"; }
  void configureJobs(const std::vector<std::string>&) override {}
};

// Returns zeroed time for the debug log.
struct StillClock : dw::Clock {
  dw::LocalTime localTime() override { return {}; }
  std::uint32_t tickCount() override { return 0; }
};

// A blocking client that reads framed replies.
class Client {
 public:
  // Uses the throwing overload of connect, so a refused connection ends the benchmark with an
  // exception.
  Client(asio::io_context& io, const tcp::endpoint& endpoint) : socket_(io) {
    socket_.connect(endpoint);
  }
  bool send(std::string_view text) {
    std::error_code ec;
    asio::write(socket_, asio::buffer(text), ec);
    return !ec;
  }
  template <class Read>
  bool read(Read&& element) {
    // Tries to parse an element from bytes already buffered before reading the socket. Bytes past
    // the element stay in reader_ for the next call, which matters because the greeting lines may
    // come in one packet. The loop is capped at 100,000 socket reads.
    for (int chunks = 0; chunks < 100000; ++chunks) {
      const auto status = element(reader_);
      if (status != dw::FrameStatus::NeedMore) {
        // Any status other than NeedMore ends the read; only Complete counts as success.
        return status == dw::FrameStatus::Complete;
      }
      std::error_code ec;
      const auto size = socket_.read_some(asio::buffer(buffer_), ec);
      if (ec) {
        return false;
      }
      reader_.feed(std::string_view(buffer_.data(), size));
    }
    return false;
  }
  bool line(std::string& text) {
    return read([&](dw::FrameReader& r) { return r.readLine(text); });
  }
  bool block(std::string& bytes) {
    return read([&](dw::FrameReader& r) { return r.readByteBlock(bytes); });
  }

 private:
  tcp::socket socket_;
  dw::FrameReader reader_;
  std::array<char, 65536> buffer_{};
};

// The baseline: each connection gets the file read afresh and sent as a counted block.
class BaselineServer {
 public:
  explicit BaselineServer(std::filesystem::path file)
      : file_(std::move(file)), acceptor_(io_, tcp::endpoint(asio::ip::address_v4::loopback(), 0)) {
    thread_ = std::thread([this] {
      // Accepts exactly kRounds connections, one per round of main, and the destructor's join
      // waits for that or for a failed accept. The file is read afresh for each connection, so
      // file I/O is counted as it is for the agent. The socket closes at the end of each
      // iteration.
      for (int served = 0; served < kRounds; ++served) {
        tcp::socket socket(io_);
        std::error_code ec;
        acceptor_.accept(socket, ec);
        if (ec) {
          return;
        }
        std::ifstream in(file_, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        std::string out;
        dw::AppendByteBlock(out, bytes.str());
        asio::write(socket, asio::buffer(out), ec);
      }
    });
  }
  ~BaselineServer() { thread_.join(); }
  [[nodiscard]] tcp::endpoint endpoint() const { return acceptor_.local_endpoint(); }

 private:
  std::filesystem::path file_;
  asio::io_context io_;
  tcp::acceptor acceptor_;
  std::thread thread_;
};

// The upper-middle element, as in the other benchmarks; values must not be empty.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double secondsSince(SteadyClock::time_point start) {
  return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

}  // namespace

int main() {
  std::random_device random;
  // The process id plus a random number keeps parallel runs from sharing a folder.
  const auto folder = std::filesystem::temp_directory_path() /
                      ("dw-power-bench-" + std::to_string(::getpid()) + std::to_string(random()));
  std::filesystem::create_directories(folder);
  const auto file = folder / "DWActions.dat";
  // The byte count that every reply is checked against.
  const auto size = dw::bench::WriteActionLog(file, kRecords);

  // The agent's server on its own message thread.
  asio::io_context io;
  QuietHost host;
  StillClock clock;
  dw::DebugLog log({"dwAgent.exe", "0.0.0.0", "Windows XP"}, clock, {});
  NoSchemes schemes;
  NoJobs jobs;
  const auto power = dw::bench::MakeEventsCommands(folder);
  dw::AgentCommands commands(host, schemes, *power, jobs, log);
  dw::CommandServer server(io, commands, commands);
  std::string error;
  // Port 0 again; server.port() gives the real port.
  if (!server.listen(asio::ip::address_v4::loopback(), 0, error)) {
    std::fprintf(stderr, "power bench: cannot listen: %s\n", error.c_str());
    return 1;
  }
  const tcp::endpoint agent(asio::ip::address_v4::loopback(), server.port());
  // The agent's server runs on its own thread until stop() is posted.
  std::thread loop([&io] { io.run(); });

  BaselineServer baseline(file);
  std::vector<double> agentTimes;
  std::vector<double> baseTimes;
  bool allGood = true;
  asio::io_context clientIo;
  for (int round = 0; round < kRounds; ++round) {
    {
      // Baseline time covers connect plus the whole counted block.
      const auto start = SteadyClock::now();
      Client client(clientIo, baseline.endpoint());
      std::string bytes;
      // allGood comes last so the read still happens after an earlier failure.
      allGood = client.block(bytes) && bytes.size() == size && allGood;
      baseTimes.push_back(secondsSince(start));
    }
    {
      const auto start = SteadyClock::now();
      Client client(clientIo, agent);
      std::string line;
      std::string bytes;
      // Expects three greeting lines, sends "EVENTS" and "0" in one write, then expects "OK", the
      // byte block and a final "OK". && stops at the first failure, but the time is recorded
      // either way.
      const bool ok = client.line(line) && client.line(line) && client.line(line) &&
                      client.send("EVENTS\r\n0\r\n") && client.line(line) && line == "OK" &&
                      client.block(bytes) && client.line(line) && line == "OK";
      agentTimes.push_back(secondsSince(start));
      allGood = ok && bytes.size() == size && allGood;
      // Sent after timing, so saying goodbye is not counted.
      client.send("BYE\r\n");
    }
  }
  const double agentMedian = median(agentTimes);
  const double baseMedian = median(baseTimes);
  // The 1.5 target is printed only; the exit code depends on allGood alone.
  std::printf(
      "EVENTS 0, %d records (%ju bytes): agent %.2f ms, baseline %.2f ms (medians of %d), ratio "
      "%.2f (target <= 1.5)%s\n",
      kRecords, size, agentMedian * 1e3, baseMedian * 1e3, kRounds, agentMedian / baseMedian,
      allGood ? "" : " (WRONG REPLIES)");

  const double tick = dw::bench::TaskTickMicroseconds(folder, kTasks, kTicks);
  std::printf("task timer tick, %d-task day: %.2f us CPU per tick (%d ticks)\n", kTasks, tick,
              kTicks);

  // Posting stop to the io thread keeps the server's shutdown on its own thread; run() then
  // returns and join completes.
  asio::post(io, [&] { server.stop(); });
  loop.join();
  std::error_code ignored;
  // The error_code overload never throws, so cleanup failures are ignored.
  std::filesystem::remove_all(folder, ignored);
  return allGood ? 0 : 1;
}
