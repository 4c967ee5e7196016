/*
 * Starts a program detached from the caller through a double fork. The intermediate child opens a
 * new session, forks the program, writes its pid into a close-on-exec pipe and exits; the caller
 * reaps it and reads the pipe. If execve fails, the program writes its errno after that pid, so
 * two words mean failure and one word means the exec went through. The file also reads
 * /proc/<pid>/stat for a process's state and start time, and waits on a pid through a pidfd.
 */
#include "sim/Spawn.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

// The caller's environment, copied into every spawned program unless overridden.
extern char** environ;

namespace dw::sim {

namespace {

// Every string the child needs, prepared before fork: after it only async-signal-safe calls.
struct ExecImage {
  std::string image;
  std::vector<std::string> argStore;
  std::vector<std::string> envStore;
  std::vector<char*> argv;
  std::vector<char*> envp;
  std::string output;

  // argv and envp point into argStore and envStore, so both are filled before any pointer is taken
  // and must not grow afterward.
  explicit ExecImage(const SpawnRequest& r) : image(r.image.string()), argStore(r.args) {
    if (argStore.empty()) {
      // With no arguments, the image path becomes argv[0].
      argStore.push_back(image);
    }
    for (char** e = environ; *e; ++e) {
      std::string entry = *e;
      const std::string name = entry.substr(0, entry.find('='));
      bool replaced = false;
      for (const auto& [key, value] : r.environment) {
        // Any inherited variable named in the request is dropped, whatever its new value.
        replaced = replaced || key == name;
      }
      if (!replaced) {
        envStore.push_back(std::move(entry));
      }
    }
    for (const auto& [key, value] : r.environment) {
      // An empty value thus removes a variable: DOZEWELL_SERVICE set to "" leaves the program
      // without it.
      if (!value.empty()) {
        envStore.push_back(key + "=" + value);
      }
    }
    for (auto& a : argStore) {
      argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    for (auto& e : envStore) {
      envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    output = r.output.string();
  }
};

// Retries after EINTR and gives up without a word on any other error or a zero-byte write.
void writeAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
}

// Signal mask and ignored signals survive execve, so both are reset for the program; it also gets
// its own process group.
[[noreturn]] void runGrandchild(const ExecImage& x, int reportFd) {
  ::setpgid(0, 0);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::signal(SIGPIPE, SIG_DFL);
  ::signal(SIGCHLD, SIG_DFL);
  const int in = ::open("/dev/null", O_RDONLY);
  if (in >= 0) {
    ::dup2(in, 0);
  }
  // stdout and stderr append to the output file; with no file, or one that cannot be opened, they
  // stay as inherited.
  if (!x.output.empty()) {
    const int out = ::open(x.output.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (out >= 0) {
      ::dup2(out, 1);
      ::dup2(out, 2);
    }
  }
  // Listening sockets of the caller must not stay bound in a program that outlives it.
  if (reportFd > 3) {
    ::syscall(SYS_close_range, 3u, static_cast<unsigned>(reportFd - 1), 0u);
  }
  ::syscall(SYS_close_range, static_cast<unsigned>(reportFd + 1), ~0u, 0u);
  ::execve(x.image.c_str(), x.argv.data(), x.envp.data());
  // Reached only when execve failed; the errno becomes the pipe's second word and 127 the exit
  // status.
  const int error = errno;
  writeAll(reportFd, &error, sizeof error);
  ::_exit(127);
}

}  // namespace

Spawned spawnDetached(const SpawnRequest& request) {
  const ExecImage x(request);
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    return {-1, errno};
  }

  const pid_t child = ::fork();
  if (child < 0) {
    const int error = errno;
    ::close(report[0]);
    ::close(report[1]);
    return {-1, error};
  }
  if (child == 0) {
    // The intermediate child leaves the caller's session and ends at once, so the program is
    // nobody's child and no terminal signal of the caller reaches it.
    ::close(report[0]);
    ::setsid();
    const pid_t grandchild = ::fork();
    if (grandchild == 0) {
      runGrandchild(x, report[1]);
    }
    // The pid, or a negated errno when the second fork failed, is the pipe's first word.
    const int value = grandchild < 0 ? -errno : grandchild;
    writeAll(report[1], &value, sizeof value);
    ::_exit(0);
  }

  ::close(report[1]);
  int words[2] = {0, 0};
  size_t got = 0;
  while (got < sizeof words) {
    const ssize_t n = ::read(report[0], reinterpret_cast<char*>(words) + got, sizeof words - got);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      break;
    }
    got += static_cast<size_t>(n);
  }
  ::close(report[0]);
  // Reaps the intermediate child, which leaves no zombie behind.
  while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  // Fewer than four bytes means the intermediate child ended before reporting anything.
  if (got < sizeof(int)) {
    return {-1, ECHILD};
  }
  // A negative first word is the negated errno of the second fork.
  if (words[0] < 0) {
    return {-1, -words[0]};
  }
  // Eight bytes means the exec failed and the second word is its errno.
  if (got == sizeof words) {
    return {-1, words[1]};
  }
  return {words[0], 0};
}

// Maps an errno from spawning to the system error a caller expects; other errors keep the program
// name and the errno's text.
SysError spawnError(int error, const std::string& program) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return SysError{errc::FileNotFound, systemMessage(errc::FileNotFound) + " (" + program + ")"};
    case EACCES:
    case EPERM:
      return sysError(errc::AccessDenied);
    case ENOEXEC:
      return SysError{193, "%1 is not a valid Win32 application."};
    default:
      return SysError{errc::InvalidData, std::string("Cannot start ") + program + ": " +
                                             std::generic_category().message(error)};
  }
}

namespace {

// The fields of /proc/<pid>/stat after the command name (which may hold blanks and
// parentheses), starting with the state; empty once the process has gone.
std::vector<std::string> statFields(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!in || !std::getline(in, text)) {
    return {};
  }
  // The last ')' is searched because the command name may itself hold one; close + 2 skips it and
  // the blank after it.
  const size_t close = text.rfind(')');
  if (close == std::string::npos || close + 2 > text.size()) {
    return {};
  }
  std::istringstream stream(text.substr(close + 2));
  std::vector<std::string> fields;
  for (std::string field; stream >> field;) {
    fields.push_back(field);
  }
  return fields;
}

}  // namespace

// Returns 0 for a process that is gone, a zombie (Z) or dead (X); otherwise the first char of its
// state.
char processState(pid_t pid) {
  const auto fields = statFields(pid);
  if (fields.empty() || fields[0] == "Z" || fields[0] == "X") {
    return 0;
  }
  return fields[0][0];
}

std::optional<std::uint64_t> processStartTime(pid_t pid) {
  // The start time is field 22 of the line, the state field 3.
  const auto fields = statFields(pid);
  // Counting from the state as field 3, field 22 is index 22 - 3 = 19, so at least 20 fields are
  // needed.
  if (fields.size() < 20 || fields[0] == "Z" || fields[0] == "X") {
    return std::nullopt;
  }
  return std::stoull(fields[19]);
}

// Returns true once the process has ended, false on a timeout; a timeout of -1 waits for good. If
// no pidfd can be opened, the answer is whether the process is already gone.
bool waitForExit(pid_t pid, int timeoutMs) {
  const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (fd < 0) {
    return !processStartTime(pid).has_value();
  }
  pollfd p{fd, POLLIN, 0};
  int rc;
  while ((rc = ::poll(&p, 1, timeoutMs)) < 0 && errno == EINTR) {
  }
  ::close(fd);
  return rc > 0;
}

}  // namespace dw::sim
