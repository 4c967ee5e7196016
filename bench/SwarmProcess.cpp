/*
 * Starts a child program with pipes on its standard input and output, then blocks until it prints
 * a line beginning "ready " within the patience given, throwing otherwise. The parent keeps only
 * the write end of the input and the read end of the output. end() closes the input first, waits
 * for the child, killing it after a minute, closes the output last and leaves pid_ at 0.
 */
#include "SwarmProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

extern char** environ;

namespace dw::bench {

namespace {

using Clock = std::chrono::steady_clock;

void closeIfOpen(int& fd) {
  if (fd >= 0) {
    ::close(fd);
    fd = -1;
  }
}

}  // namespace

SwarmProcess::SwarmProcess(const std::vector<std::string>& args, std::chrono::seconds patience) {
  int in[2] = {-1, -1};
  int out[2] = {-1, -1};
  // O_CLOEXEC keeps the child from inheriting the parent's ends; the dup2 copies onto descriptors
  // 0 and 1 do not carry the flag.
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
    throw std::runtime_error("no pipe for the swarm");
  }
  input_ = in[1];
  output_ = out[0];
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  std::vector<char*> argv;
  for (const auto& arg : args) {
    argv.push_back(const_cast<char*>(arg.c_str()));
  }
  argv.push_back(nullptr);
  // argv[0] is taken as a path with no search of PATH.
  const int failed = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  // The parent then closes its copies of the child's ends, so that a read sees end of file once
  // the child exits.
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  if (failed != 0) {
    // Zero makes end() skip waiting for a child that never started.
    pid_ = 0;
    end();
    throw std::runtime_error("cannot start " + args.front());
  }
  // Its first line says it is ready; its end of the pipe closing says it failed.
  const auto deadline = Clock::now() + patience;
  std::string line;
  char byte = 0;
  while (line.empty() || line.back() != '\n') {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd ready{output_, POLLIN, 0};
    // Each poll waits at most a second, so the deadline is checked again; a hang-up makes read
    // return 0, which counts as failure.
    if (left <= 0 || ::poll(&ready, 1, static_cast<int>(std::min<long long>(left, 1000))) < 0 ||
        (ready.revents != 0 && ::read(output_, &byte, 1) != 1)) {
      end();
      throw std::runtime_error(left <= 0 ? "the swarm took too long to start"
                                         : "the swarm failed to start");
    }
    if (ready.revents != 0) {
      line += byte;
    }
  }
  if (line.rfind("ready ", 0) != 0) {
    end();
    throw std::runtime_error("the swarm said " + line);
  }
}

SwarmProcess::~SwarmProcess() {
  end();
}

void SwarmProcess::end() {
  closeIfOpen(input_);
  // pid_ at 0 makes a second call, as from the destructor after an explicit end, do nothing here.
  if (pid_ > 0) {
    const auto deadline = Clock::now() + std::chrono::minutes(1);
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (Clock::now() > deadline) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    pid_ = 0;
  }
  closeIfOpen(output_);
}

}  // namespace dw::bench
