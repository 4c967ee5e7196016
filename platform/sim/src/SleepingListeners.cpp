/*
 * Puts this process's IPv4 TCP listening sockets on one address to sleep, or wakes them.
 * setListenersAsleep lists the open descriptors, keeps those that listen on the address or on
 * every address, and attaches to each a one-instruction socket filter that accepts no bytes, so
 * incoming packets are dropped; waking detaches the filter. It returns how many sockets were
 * changed.
 */
#include "sim/SleepingListeners.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <linux/filter.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace dw::sim {

namespace {

// The descriptors open in this process, read before any is looked at.
std::vector<int> openDescriptors() {
  std::vector<int> fds;
  DIR* folder = ::opendir("/proc/self/fd");
  if (folder == nullptr) {
    return fds;
  }
  // The directory stream's own descriptor is in the listing too, and it is closed before any
  // caller looks at the list.
  const int own = ::dirfd(folder);
  while (const dirent* entry = ::readdir(folder)) {
    char* end = nullptr;
    const long fd = std::strtol(entry->d_name, &end, 10);
    // Entries such as "." and ".." fail the parse and are skipped.
    if (end != entry->d_name && *end == '\0' && fd >= 0 && fd != own) {
      fds.push_back(static_cast<int>(fd));
    }
  }
  ::closedir(folder);
  return fds;
}

bool intOption(int fd, int option, int expected) {
  int value = 0;
  socklen_t size = sizeof value;
  return ::getsockopt(fd, SOL_SOCKET, option, &value, &size) == 0 && value == expected;
}

// A TCP socket of ours listening on the address (or on every IPv4 address).
bool listensOn(int fd, in_addr_t address) {
  if (!intOption(fd, SO_ACCEPTCONN, 1) || !intOption(fd, SO_TYPE, SOCK_STREAM)) {
    return false;
  }
  sockaddr_in local{};
  socklen_t size = sizeof local;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) != 0 ||
      local.sin_family != AF_INET) {
    return false;
  }
  return local.sin_addr.s_addr == address || local.sin_addr.s_addr == htonl(INADDR_ANY);
}

bool dropEverything(int fd) {
  sock_filter drop[] = {BPF_STMT(BPF_RET | BPF_K, 0)};
  const sock_fprog program{1, drop};
  return ::setsockopt(fd, SOL_SOCKET, SO_ATTACH_FILTER, &program, sizeof program) == 0;
}

bool takeEverything(int fd) {
  const int unused = 0;
  return ::setsockopt(fd, SOL_SOCKET, SO_DETACH_FILTER, &unused, sizeof unused) == 0;
}

}  // namespace

int setListenersAsleep(std::string_view machineAddress, bool asleep) {
  in_addr address{};
  if (::inet_pton(AF_INET, std::string(machineAddress).c_str(), &address) != 1) {
    // An address that is not dotted IPv4 changes nothing.
    return 0;
  }
  int changed = 0;
  for (const int fd : openDescriptors()) {
    if (listensOn(fd, address.s_addr) && (asleep ? dropEverything(fd) : takeEverything(fd))) {
      ++changed;
    }
  }
  return changed;
}

}  // namespace dw::sim
