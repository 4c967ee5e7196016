/*
 * Tells whether an IPv4 address answers, using the first of three ways this process can use: an
 * unprivileged ICMP datagram socket, a raw ICMP socket, or a TCP connect to a fallback port. send
 * parses the address and asks method(), which probes the ICMP sockets once per Echo, then hands
 * off to icmp() or connect(). Both turn the timeout into a deadline and wait through waitFor,
 * which polls in short slices so that a stop request ends the wait within one slice. Every socket
 * is non-blocking and is closed by the Socket guard on every return path.
 */
#include "linuxhost/Echo.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "linuxhost/Packets.h"

namespace dw::linuxhost {

namespace {

// The longest a wait goes without looking at its stop token.
constexpr auto kStopPoll = std::chrono::milliseconds(50);

// Owns one descriptor and closes it once on destruction; copying is deleted so no second close can
// happen. A failed socket call leaves a negative fd, which open() reports.
class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  [[nodiscard]] int fd() const { return fd_; }
  [[nodiscard]] bool open() const { return fd_ >= 0; }

 private:
  int fd_;
};

int icmpSocket(bool raw) {
  // Non-blocking, so recvfrom and connect return at once and all waiting happens in poll;
  // SOCK_CLOEXEC keeps the descriptor out of programs started by exec.
  return ::socket(AF_INET, (raw ? SOCK_RAW : SOCK_DGRAM) | SOCK_CLOEXEC | SOCK_NONBLOCK,
                  IPPROTO_ICMP);
}

std::string dotted(std::uint32_t address) {
  in_addr in{htonl(address)};
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &in, text, sizeof text);
  return text;
}

sockaddr_in endpoint(std::uint32_t address, std::uint16_t port) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(address);
  to.sin_port = htons(port);
  return to;
}

// Pairs HostUnreachable with the system's message for the errno.
SysError unreachable(int error) {
  return SysError{errc::HostUnreachable, std::strerror(error)};
}

// Waits for the socket's events in slices, so that a stop request ends the wait at once.
// Gives the events, 0 when the time ran out, -1 when stopped.
int waitFor(int fd, short events, std::chrono::steady_clock::time_point deadline,
            const std::stop_token& stop) {
  for (;;) {
    if (stop.stop_requested()) {
      return -1;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // left is cut to whole milliseconds, so less than 1 ms remaining already counts as time run
    // out.
    if (left.count() <= 0) {
      return 0;
    }
    pollfd entry{fd, events, 0};
    // Each poll waits at most kStopPoll: with 120 ms left it polls 50, 50, then 20 ms. A poll that
    // gives 0 or fails just loops, checking the stop token and the deadline again.
    const int ready = ::poll(&entry, 1, static_cast<int>(std::min(left, kStopPoll).count()));
    if (ready > 0) {
      return entry.revents;
    }
  }
}

// Gives an empty string when the file cannot be read or is empty.
std::string readFirstLine(const char* path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

}  // namespace

Echo::Echo(EchoMethod method) : method_(method) {
  // Uses up the once flag with an empty action, so method() never probes and keeps the method
  // given.
  std::call_once(decided_, [] {});
}

EchoMethod Echo::method() {
  // call_once makes concurrent first callers wait for a single probe. The probe only opens each
  // socket type and sends nothing.
  std::call_once(decided_, [this] {
    for (const auto& [raw, method] :
         {std::pair{false, EchoMethod::Datagram}, std::pair{true, EchoMethod::Raw}}) {
      if (Socket probe(icmpSocket(raw)); probe.open()) {
        method_ = method;
        return;
      }
    }
    method_ = EchoMethod::Connect;
  });
  return method_;
}

std::string Echo::notice() {
  if (method() != EchoMethod::Connect) {
    return {};
  }
  return "this PC may not send pings: net.ipv4.ping_group_range (now \"" +
         readFirstLine("/proc/sys/net/ipv4/ping_group_range") + "\") leaves out the group " +
         std::to_string(::getgid()) +
         " of the console, and raw sockets need CAP_NET_RAW. Instead of a ping the console "
         "connects to port " +
         std::to_string(fallbackPort_.load()) +
         ", so a PC counts as answering when it takes or refuses that connection; a firewall "
         "that drops it hides the PC. To allow pings: sysctl -w "
         "net.ipv4.ping_group_range=\"0 2147483647\"";
}

Result<std::string> Echo::send(std::string_view address, std::chrono::milliseconds timeout,
                               std::stop_token stop) {
  in_addr parsed{};
  // inet_pton accepts only dotted-decimal IPv4, so a host name or an IPv6 address gives
  // InvalidParameter.
  if (::inet_pton(AF_INET, std::string(address).c_str(), &parsed) != 1) {
    return sysError(errc::InvalidParameter);
  }
  const std::uint32_t target = ntohl(parsed.s_addr);
  switch (method()) {
    case EchoMethod::Datagram:
      return icmp(false, target, timeout, stop);
    case EchoMethod::Raw:
      return icmp(true, target, timeout, stop);
    case EchoMethod::Connect:
      break;
  }
  return connect(target, timeout, stop);
}

Result<std::string> Echo::icmp(bool raw, std::uint32_t address, std::chrono::milliseconds timeout,
                               std::stop_token stop) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  Socket socket(icmpSocket(raw));
  if (!socket.open()) {
    return SysError{errc::AccessDenied, std::strerror(errno)};
  }
  // sequence_ is atomic, so concurrent sends get distinct numbers; it wraps from 65535 to 0.
  const std::uint16_t sequence = ++sequence_;
  // A datagram socket's kernel puts its own id in and hands back only the replies that carry it;
  // a raw socket sees every reply, told apart by this id.
  const auto id = static_cast<std::uint16_t>(::getpid() ^ (sequence << 7));
  const auto request = echoRequest(id, sequence);
  const sockaddr_in to = endpoint(address, 0);
  if (::sendto(socket.fd(), request.data(), request.size(), 0,
               reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0) {
    return unreachable(errno);
  }
  // A larger datagram is cut to this size by recvfrom; isEchoReply reads no more than received
  // bytes.
  std::array<std::uint8_t, 1500> reply{};
  for (;;) {
    const int events = waitFor(socket.fd(), POLLIN, deadline, stop);
    if (events < 0) {
      return sysError(errc::OperationAborted);
    }
    if (events == 0) {
      return sysError(errc::TimedOut);
    }
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    const auto received = ::recvfrom(socket.fd(), reply.data(), reply.size(), 0,
                                     reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (received < 0) {
      // A readiness report with no datagram behind it, or an interrupted call, just waits again
      // against the same deadline.
      if (errno == EAGAIN || errno == EINTR) {
        continue;
      }
      // An error the kernel queued for the socket (the target is unreachable, say).
      return unreachable(errno);
    }
    // Replies from other hosts or to other requests are skipped, and the loop waits on until the
    // deadline.
    if (ntohl(from.sin_addr.s_addr) == address &&
        isEchoReply(std::span(reply.data(), static_cast<std::size_t>(received)),
                    {raw, id, sequence})) {
      return dotted(address);
    }
  }
}

Result<std::string> Echo::connect(std::uint32_t address, std::chrono::milliseconds timeout,
                                  std::stop_token stop) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  Socket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!socket.open()) {
    return SysError{errc::AccessDenied, std::strerror(errno)};
  }
  const sockaddr_in to = endpoint(address, fallbackPort_);
  int error = 0;
  // A connect that completes at once leaves error 0. Errors other than EINPROGRESS skip the wait
  // and are judged below.
  if (::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
    error = errno;
    if (error == EINPROGRESS) {
      const int events = waitFor(socket.fd(), POLLOUT, deadline, stop);
      if (events < 0) {
        return sysError(errc::OperationAborted);
      }
      if (events == 0) {
        return sysError(errc::TimedOut);
      }
      // SO_ERROR holds the result of the pending connect: 0 when connected, ECONNREFUSED when the
      // PC answered with a reset.
      socklen_t length = sizeof error;
      ::getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &error, &length);
    }
  }
  // A refusal comes from the PC itself: it is up.
  if (error == 0 || error == ECONNREFUSED) {
    return dotted(address);
  }
  // The kernel's own ETIMEDOUT gives TimedOut, the same as the deadline; any other error, such as
  // EHOSTUNREACH, gives HostUnreachable.
  return error == ETIMEDOUT ? sysError(errc::TimedOut) : unreachable(error);
}

}  // namespace dw::linuxhost
