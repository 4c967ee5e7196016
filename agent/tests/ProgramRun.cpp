/*
 * Spawns the program with its standard output and error both duplicated onto one pipe, drains that
 * pipe to end of file, then reaps the child for its exit code.
 */
#include "ProgramRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace dw::testing {

ProgramRun runProgram(const std::vector<std::string>& args) {
  int ends[2];
  if (args.empty() || ::pipe2(ends, O_CLOEXEC) != 0) {
    return {};
  }
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
  ::posix_spawn_file_actions_adddup2(&actions, ends[1], 2);
  std::vector<char*> argv;
  for (const auto& arg : args) {
    argv.push_back(const_cast<char*>(arg.c_str()));
  }
  argv.push_back(nullptr);
  pid_t pid = -1;
  // This is posix_spawn, not posix_spawnp, so argv[0] is used as a path and PATH is never
  // searched.
  const int failed = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(ends[1]);
  ProgramRun ran;
  char buffer[4096];
  // The read only ends once every write end is closed, which is why the parent closes its own copy
  // first; draining before waitpid keeps a child that is blocked on a full pipe from hanging the
  // wait.
  for (ssize_t size; (size = ::read(ends[0], buffer, sizeof buffer)) > 0;) {
    ran.output.append(buffer, static_cast<std::size_t>(size));
  }
  ::close(ends[0]);
  if (failed != 0) {
    ran.output = "cannot start " + args[0];
    return ran;
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ran.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ran;
}

}  // namespace dw::testing
