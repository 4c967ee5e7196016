// A small program for the tests of the simulated host. As a service it prints what it receives
// to its output (the service's log) and refuses stop requests while a client is connected to it:
// the client's "bye" line lets it stop again. Started with "--child" it waits until it is ended;
// with "--record FILE ARGS..." it writes its identity and arguments to FILE and ends.
#include <unistd.h>

#include <asio.hpp>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "platform/Host.h"

namespace {

// While a client is connected the service refuses to stop; "bye" from it lifts that.
void serveClient(dw::ServiceFramework& framework, asio::ip::tcp::socket socket) {
  framework.setAcceptStopAndPause(false);
  asio::write(socket, asio::buffer(std::string("busy\n")));
  asio::streambuf line;
  std::error_code ec;
  asio::read_until(socket, line, '\n', ec);
  framework.setAcceptStopAndPause(true);
  asio::write(socket, asio::buffer(std::string("ok\n")), ec);
}

class TestService : public dw::ServiceHandler {
 public:
  TestService(dw::Host& host, asio::io_context& io, dw::ServiceFramework& framework, bool withChild)
      : host_(host),
        io_(io),
        framework_(framework),
        withChild_(withChild),
        guard_(io.get_executor()),
        acceptor_(io) {}

  // Listens on the machine's address before it counts as running; the port goes to the log.
  void start() override {
    const auto address = asio::ip::make_address(host_.network().localAddresses().at(0));
    acceptor_.open(address.is_v4() ? asio::ip::tcp::v4() : asio::ip::tcp::v6());
    acceptor_.bind({address, 0});
    acceptor_.listen();
    say("port " + std::to_string(acceptor_.local_endpoint().port()));
    accept();
  }

  void run() override {
    if (withChild_) {
      std::error_code ec;
      const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
      auto child = host_.processes().start({self.string(), "--child", false, nullptr});
      say(child ? "child " + std::to_string(child.value()->pid()) : "child failed");
    }
    io_.run();
  }
  void stopRequested() override {
    say("stop");
    asio::post(io_, [this] { io_.stop(); });
  }
  void pauseRequested() override { say("pause"); }
  void continueRequested() override { say("continue"); }
  void powerEvent(std::uint32_t code) override { say("power " + std::to_string(code)); }
  void sessionChange(std::uint32_t code) override { say("session " + std::to_string(code)); }

  static void say(const std::string& line) { std::cout << line << std::endl; }

 private:
  void accept() {
    acceptor_.async_accept([this](const std::error_code& error, asio::ip::tcp::socket socket) {
      if (error) {
        return;
      }
      std::thread(serveClient, std::ref(framework_), std::move(socket)).detach();
      accept();
    });
  }

  dw::Host& host_;
  asio::io_context& io_;
  dw::ServiceFramework& framework_;
  bool withChild_;
  asio::executor_work_guard<asio::io_context::executor_type> guard_;
  asio::ip::tcp::acceptor acceptor_;
};

int record(const char* file, int argc, char** argv) {
  std::ofstream out(file);
  const char* sid = std::getenv("DOZEWELL_SID");
  out << (sid ? sid : "") << "\n";
  for (int i = 0; i < argc; ++i) {
    out << argv[i] << "\n";
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--child") == 0) {
    for (;;) {
      ::pause();
    }
  }
  if (argc > 2 && std::strcmp(argv[1], "--record") == 0) {
    return record(argv[2], argc - 3, argv + 3);
  }

  auto host = dw::openHost();
  if (!host) {
    std::cerr << dw::errorText(host.error()) << std::endl;
    return 2;
  }
  const char* name = std::getenv("DOZEWELL_SERVICE");
  bool withChild = false;
  for (int i = 1; i < argc; ++i) {
    withChild = withChild || std::strcmp(argv[i], "--with-child") == 0;
  }

  asio::io_context io;
  dw::ServiceFramework& framework = host.value()->serviceFramework();
  TestService service(*host.value(), io, framework, withChild);
  auto ran = framework.run(name ? name : "TestService", service);
  TestService::say(ran ? "stopped" : "run failed: " + dw::errorText(ran.error()));
  return ran ? 0 : 1;
}
