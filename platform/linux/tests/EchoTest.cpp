/*
 * Tests Echo through its public calls: the connect method counting both an accepted and a refused
 * TCP connection on loopback as an answer, the notice text for each method, ICMP datagram and raw
 * echoes to loopback where the process may open such sockets, and the rejection of text that is no
 * address.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "linuxhost/Echo.h"

namespace dw::linuxhost {
namespace {

using namespace std::chrono_literals;

// A TCP port on loopback that listens, or (closed) that refuses.
class LoopbackPort {
 public:
  // Binding with port zero lets the kernel choose a free port, which getsockname then reads back
  // into address.
  explicit LoopbackPort(bool listening) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Bound and not listening, the port stays taken and every connect to it is refused.
    if (listening) {
      ::listen(fd_, 4);
    }
  }
  ~LoopbackPort() { ::close(fd_); }
  [[nodiscard]] std::uint16_t port() const { return port_; }

 private:
  int fd_;
  std::uint16_t port_ = 0;
};

TEST(EchoConnect, APcThatTakesOrRefusesTheConnectionAnswers) {
  // Both a listening and a refusing port must count as an answer, which names the address echoed.
  for (const bool listening : {true, false}) {
    SCOPED_TRACE(listening ? "listening" : "refusing");
    LoopbackPort port(listening);
    Echo echo(EchoMethod::Connect);
    echo.setFallbackPort(port.port());
    const auto answer = echo.send("127.0.0.1", 2s, {});
    ASSERT_TRUE(answer) << answer.error().message;
    EXPECT_EQ(answer.value(), "127.0.0.1");
  }
}

TEST(EchoConnect, TheNoticeNamesTheSettingAndThePort) {
  Echo echo(EchoMethod::Connect);
  echo.setFallbackPort(6001);
  const std::string notice = echo.notice();
  EXPECT_NE(notice.find("net.ipv4.ping_group_range"), std::string::npos) << notice;
  EXPECT_NE(notice.find("6001"), std::string::npos) << notice;
  for (const auto method : {EchoMethod::Datagram, EchoMethod::Raw}) {
    EXPECT_EQ(Echo(method).notice(), "");
  }
}

TEST(EchoIcmp, LoopbackAnswersEachMethodThisProcessMayUse) {
  for (const auto& [method, name, type] : {std::tuple{EchoMethod::Datagram, "datagram", SOCK_DGRAM},
                                           std::tuple{EchoMethod::Raw, "raw", SOCK_RAW}}) {
    SCOPED_TRACE(name);
    // A probe socket decides whether this method can run here, so the test is skipped rather than
    // failed without the needed permission.
    const int probe = ::socket(AF_INET, type, IPPROTO_ICMP);
    if (probe < 0) {
      std::printf("skipped %s echoes: this process may not open such a socket\n", name);
      continue;
    }
    ::close(probe);
    Echo echo(method);
    for (int i = 0; i < 3; ++i) {
      const auto answer = echo.send("127.0.0.1", 2s, {});
      ASSERT_TRUE(answer) << answer.error().message;
      EXPECT_EQ(answer.value(), "127.0.0.1");
    }
  }
}

TEST(Echo, ATextThatIsNoAddressIsRefused) {
  Echo echo(EchoMethod::Connect);
  // Empty text, a name, a three-part address and a part above 255 must all fail with
  // InvalidParameter.
  for (const char* text : {"", "pc01", "192.0.2", "192.0.2.300"}) {
    SCOPED_TRACE(text);
    const auto answer = echo.send(text, 1s, {});
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().code, errc::InvalidParameter);
  }
}

}  // namespace
}  // namespace dw::linuxhost
