// The console's agent client against a peer on loopback that answers every request with the
// fuzzer's bytes and then closes: each request ends, as a reply or as an error, without harm.
#include <asio.hpp>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "FuzzCheck.h"
#include "management/agentclient/RemoteComms.h"

namespace {

// Serves one connection at a time: the first of each input gets the input's bytes, a reconnect
// within the same input gets nothing. It reads whatever the client sends until the client closes.
class ScriptedPeer {
 public:
  ScriptedPeer() : acceptor_(io_, {asio::ip::make_address_v4("127.0.0.1"), 0}) {
    thread_ = std::thread([this] { serve(); });
  }

  [[nodiscard]] std::uint16_t port() const { return acceptor_.local_endpoint().port(); }

  void script(std::string bytes) {
    const std::lock_guard lock(mutex_);
    reply_ = std::move(bytes);
  }

 private:
  void serve() {
    for (;;) {
      asio::ip::tcp::socket socket(io_);
      asio::error_code ec;
      acceptor_.accept(socket, ec);
      if (ec) {
        continue;
      }
      std::string reply;
      {
        const std::lock_guard lock(mutex_);
        reply = std::exchange(reply_, {});
      }
      asio::write(socket, asio::buffer(reply), ec);
      socket.shutdown(asio::ip::tcp::socket::shutdown_send, ec);
      char sink[4096];
      while (!ec) {
        (void)socket.read_some(asio::buffer(sink), ec);
      }
    }
  }

  asio::io_context io_;
  asio::ip::tcp::acceptor acceptor_;
  std::mutex mutex_;
  std::string reply_;
  std::thread thread_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Lives for the whole run; the process ends with the fuzzer.
  static auto* peer = new ScriptedPeer;
  peer->script(std::string(reinterpret_cast<const char*>(data), size));

  dw::TRemoteCommsClass comms;
  comms.Host = QStringLiteral("127.0.0.1");
  comms.Port = peer->port();
  // The peer closes after its bytes, so no wait should ever come near this.
  comms.ReadTimeout = std::chrono::seconds(5);
  if (!comms.ConnectToAgent()) {
    DW_FUZZ_CHECK(!comms.LastError().isEmpty());
    return 0;
  }
  (void)comms.GetMacAddress();
  QString name;
  QString description;
  (void)comms.GetActiveScheme(name, description);
  int flags = 0;
  bool supportsSuspend = false;
  (void)comms.GetSuspendState(flags, supportsSuspend);
  QByteArray stream;
  QString status;
  if (comms.GetEvents(0, stream, status)) {
    DW_FUZZ_CHECK(static_cast<std::size_t>(stream.size()) <= dw::kMaxEventsBlock);
  }
  (void)comms.SendSchemes(QStringLiteral("1"), QStringLiteral("Office"),
                          {QStringLiteral("[1]"), QStringLiteral("Name=Office")});
  (void)comms.SendJobs({QStringLiteral("[Jobs]")});
  comms.CloseConnection();
  return 0;
}
