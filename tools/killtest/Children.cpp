/*
 * Starts programs with posix_spawn, their stdin from /dev/null and both stdout and stderr into one
 * file, and keeps each started pid in running_ until waitpid reaps it. wait polls without blocking
 * until a deadline; stop sends a signal, waits, and falls back to SIGKILL. run chains start and
 * stop with signal 0, then reads the output file back and deletes it. The destructor kills
 * whatever is still in running_.
 */
#include "Children.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace dw::killtest {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

Children::~Children() {
  // The loop runs over a copy because stop erases pids from running_ through wait.
  for (const pid_t pid : std::set<pid_t>(running_)) {
    (void)stop(pid, SIGKILL, std::chrono::seconds(10));
  }
}

pid_t Children::start(const std::vector<std::string>& args, const fs::path& output) {
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  const std::string file = output.empty() ? std::string("/dev/null") : output.string();
  ::posix_spawn_file_actions_addopen(&actions, 1, file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::posix_spawn_file_actions_adddup2(&actions, 1, 2);
  ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::vector<char*> argv;
  for (const auto& arg : args) {
    argv.push_back(const_cast<char*>(arg.c_str()));
  }
  argv.push_back(nullptr);
  pid_t pid = 0;
  // argv[0] is taken as a path, with no PATH search; on failure pid is forced back to 0.
  if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    pid = 0;
  }
  ::posix_spawn_file_actions_destroy(&actions);
  if (pid > 0) {
    running_.insert(pid);
  }
  return pid;
}

std::optional<int> Children::wait(pid_t pid, std::chrono::milliseconds patience) {
  const auto deadline = Clock::now() + patience;
  for (;;) {
    int status = 0;
    const pid_t ended = ::waitpid(pid, &status, WNOHANG);
    // An error other than EINTR also drops the pid, and gives no status.
    if (ended == pid || (ended < 0 && errno != EINTR)) {
      running_.erase(pid);
      return ended == pid ? std::optional(status) : std::nullopt;
    }
    if (Clock::now() >= deadline) {
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

std::optional<int> Children::stop(pid_t pid, int signal, std::chrono::milliseconds patience) {
  ::kill(pid, signal);
  if (const auto status = wait(pid, patience)) {
    return status;
  }
  ::kill(pid, SIGKILL);
  (void)wait(pid, std::chrono::seconds(60));
  return std::nullopt;
}

Children::Ran Children::run(const std::vector<std::string>& args,
                            std::chrono::milliseconds patience) {
  const fs::path output =
      fs::temp_directory_path() / ("dwkilltest-run-" + std::to_string(::getpid()) + ".txt");
  Ran ran;
  const auto started = Clock::now();
  const pid_t pid = start(args, output);
  if (pid == 0) {
    ran.output = "cannot start " + args.front();
    return ran;
  }
  // Signal 0 sends nothing, so this waits out patience and kills only a program still running.
  const auto status = stop(pid, 0, patience);
  ran.took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
  ran.ended = status.has_value();
  // -1 when the program was killed or ended by a signal.
  ran.code = status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
  std::ifstream in(output);
  std::stringstream text;
  text << in.rdbuf();
  ran.output = text.str();
  std::error_code ignored;
  fs::remove(output, ignored);
  return ran;
}

}  // namespace dw::killtest
