/*
 * Carries one-line requests and one-line replies over a Unix stream socket. The server's thread
 * serves one client at a time: it reads a line within a fixed time, passes it to the handler,
 * writes the reply and closes the connection. Replies take the form "ok <state>" or "error
 * <code>", which parseControlReply turns back into a Result. sendControlRequest is the client
 * side, with a deadline covering connect, send and reply. The destructor stops the thread through
 * a pipe, joins it and removes the socket file.
 */
#include "sim/ControlChannel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace dw::sim {

namespace fs = std::filesystem;

namespace {

// A request or reply of this many bytes with no line feed is refused.
constexpr size_t kMaxLine = 512;
// A reply that the handler needs no time for; a client that does not send its line within this
// time is dropped so that it cannot hold the channel.
constexpr int kRequestReadMs = 2000;

// Move-only owner of a descriptor, closed on reset, on reassignment and on destruction.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    reset();
    fd_ = std::exchange(other.fd_, -1);
    return *this;
  }
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
    fd_ = -1;
  }

 private:
  int fd_;
};

// Socket paths are limited to about 100 bytes, machine roots are not: the socket is named
// through a descriptor of its folder.
struct SocketAddress {
  Fd folder;
  sockaddr_un address{};
  bool valid = false;

  explicit SocketAddress(const fs::path& socketPath)
      : folder(::open(socketPath.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {
    if (folder.get() < 0) {
      return;
    }
    const std::string name =
        "/proc/self/fd/" + std::to_string(folder.get()) + "/" + socketPath.filename().string();
    // The name must fit together with its terminating NUL; otherwise valid stays false.
    if (name.size() >= sizeof address.sun_path) {
      return;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
    valid = true;
  }
  const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&address); }
};

// Clamped to 0 so that a passed deadline makes poll return at once; a negative timeout would make
// it wait forever.
int remainingMs(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// After EINTR the remaining time is computed again. True once the descriptor has any event,
// including an error or hang-up, which the read or send that follows then reports.
bool waitFor(int fd, short events, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    const int rc = ::poll(&p, 1, remainingMs(deadline));
    if (rc < 0 && errno == EINTR) {
      continue;
    }
    return rc > 0;
  }
}

// Reads up to the first line feed; nothing on time-out, end of stream or an overlong line.
std::optional<std::string> readLine(int fd, std::chrono::steady_clock::time_point deadline) {
  std::string line;
  char c;
  while (line.size() < kMaxLine) {
    if (!waitFor(fd, POLLIN, deadline)) {
      return std::nullopt;
    }
    // One byte at a time, so nothing past the line feed is taken from the socket.
    const ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return std::nullopt;
    }
    if (c == '\n') {
      return line;
    }
    line += c;
  }
  return std::nullopt;
}

bool writeAll(int fd, std::string_view data, std::chrono::steady_clock::time_point deadline) {
  while (!data.empty()) {
    if (!waitFor(fd, POLLOUT, deadline)) {
      return false;
    }
    // MSG_NOSIGNAL turns a peer that has closed into an error return instead of SIGPIPE.
    const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

struct ControlChannelServer::State {
  fs::path path;
  Handler handler;
  Fd listener;
  Fd wakeRead;
  Fd wakeWrite;
  std::thread thread;

  void serve() {
    for (;;) {
      // The pipe is checked first, so a stop request wins over a waiting client.
      pollfd p[2] = {{listener.get(), POLLIN, 0}, {wakeRead.get(), POLLIN, 0}};
      if (::poll(p, 2, -1) < 0) {
        if (errno == EINTR) {
          continue;
        }
        return;
      }
      if (p[1].revents) {
        return;
      }
      if (!(p[0].revents & POLLIN)) {
        continue;
      }
      // The next client waits until this one is done; kRequestReadMs bounds how long that takes.
      Fd client(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
      if (client.get() < 0) {
        continue;
      }
      const auto deadline =
          std::chrono::steady_clock::now() + std::chrono::milliseconds(kRequestReadMs);
      const auto request = readLine(client.get(), deadline);
      // A client that times out, closes or sends an overlong line is closed without a reply.
      if (!request) {
        continue;
      }
      std::string reply;
      try {
        // A throwing handler becomes an InvalidData reply, so the thread keeps serving.
        reply = handler(*request) + "\n";
      } catch (const std::exception&) {
        reply = controlReplyError(errc::InvalidData) + "\n";
      }
      // The reply shares the read deadline. A failed write is ignored, and the client is closed
      // when its Fd leaves scope.
      writeAll(client.get(), reply, deadline);
    }
  }
};

ControlChannelServer::ControlChannelServer(const fs::path& socketPath, Handler handler)
    : state_(std::make_unique<State>()) {
  state_->path = socketPath;
  state_->handler = std::move(handler);
  // A socket file left behind by an earlier server would make bind fail.
  fs::create_directories(socketPath.parent_path());
  std::error_code ignored;
  fs::remove(socketPath, ignored);
  const SocketAddress address(socketPath);
  state_->listener = Fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!address.valid || state_->listener.get() < 0 ||
      ::bind(state_->listener.get(), address.get(), sizeof address.address) != 0 ||
      ::listen(state_->listener.get(), 16) != 0) {
    throw std::runtime_error("cannot open the control channel " + socketPath.string() + ": " +
                             std::strerror(errno));
  }
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
    throw std::runtime_error("cannot make a pipe");
  }
  state_->wakeRead = Fd(pipeFds[0]);
  state_->wakeWrite = Fd(pipeFds[1]);
  // The thread gets a raw pointer to State. That is sound because the destructor joins the thread
  // before state_ is destroyed.
  state_->thread = std::thread([s = state_.get()] { s->serve(); });
}

ControlChannelServer::~ControlChannelServer() {
  const char stop = 1;
  // One byte makes poll in serve report the pipe. The join then waits for any client in progress
  // to finish.
  [[maybe_unused]] const ssize_t n = ::write(state_->wakeWrite.get(), &stop, 1);
  state_->thread.join();
  std::error_code ignored;
  fs::remove(state_->path, ignored);
}

std::string controlReplyOk(ServiceState state) {
  // The state is sent as its number, e.g. "ok 4".
  return "ok " + std::to_string(static_cast<std::uint32_t>(state));
}

std::string controlReplyError(std::uint32_t code) {
  return "error " + std::to_string(code);
}

Result<ServiceState> parseControlReply(std::string_view reply) {
  // rfind with position 0 tests for a prefix.
  const bool ok = reply.rfind("ok ", 0) == 0;
  const bool error = reply.rfind("error ", 0) == 0;
  if (!ok && !error) {
    return sysError(errc::InvalidData);
  }
  std::uint32_t number = 0;
  // Only digits may follow the single space: "error 5" gives sysError(5), and "ok 4" gives state
  // 4.
  const std::string_view digits = reply.substr(ok ? 3 : 6);
  if (digits.empty() || digits.size() > 10) {
    return sysError(errc::InvalidData);
  }
  for (char c : digits) {
    if (c < '0' || c > '9') {
      return sysError(errc::InvalidData);
    }
    number = number * 10 + static_cast<std::uint32_t>(c - '0');
  }
  if (error) {
    return sysError(number);
  }
  // Only state numbers 1 to 7 are accepted.
  if (number < 1 || number > 7) {
    return sysError(errc::InvalidData);
  }
  return static_cast<ServiceState>(number);
}

std::optional<std::string> sendControlRequest(const fs::path& socketPath, std::string_view request,
                                              int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  const SocketAddress address(socketPath);
  if (!address.valid) {
    return std::nullopt;
  }
  // The socket is non-blocking so that connect and all I/O stay within the deadline.
  Fd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (socket.get() < 0) {
    return std::nullopt;
  }
  if (::connect(socket.get(), address.get(), sizeof address.address) != 0) {
    // Both errno values count as a pending connect, which the wait for writability then bounds.
    if (errno != EINPROGRESS && errno != EAGAIN) {
      return std::nullopt;
    }
    if (!waitFor(socket.get(), POLLOUT, deadline)) {
      return std::nullopt;
    }
  }
  if (!writeAll(socket.get(), std::string(request) + "\n", deadline)) {
    return std::nullopt;
  }
  // Gives nullopt on time-out, on a closed peer or on an overlong reply; parseControlReply reads
  // the rest.
  return readLine(socket.get(), deadline);
}

}  // namespace dw::sim
