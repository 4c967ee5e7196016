#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace dw::killtest {

// The programs a kill test starts. Each is waited for; whatever still runs when the test ends,
// also after a failure, is killed, so the test leaves nothing running.
class Children {
 public:
  Children() = default;
  ~Children();
  Children(const Children&) = delete;
  Children& operator=(const Children&) = delete;

  // Starts a program (its path first) with its output into the file given, or discarded; 0 when
  // it could not start.
  pid_t start(const std::vector<std::string>& args, const std::filesystem::path& output = {});
  // Waits up to the time given for the program to end; its wait status, none while it runs.
  std::optional<int> wait(pid_t pid, std::chrono::milliseconds patience);
  // Sends the signal (0: none) and waits for the program to end; killed when it has not ended
  // within the time given (then none).
  std::optional<int> stop(pid_t pid, int signal, std::chrono::milliseconds patience);

  // A program run to its end within the time given, or killed after it.
  struct Ran {
    bool ended = false;
    int code = -1;
    std::string output;
    std::chrono::milliseconds took{0};
  };
  Ran run(const std::vector<std::string>& args, std::chrono::milliseconds patience);

 private:
  std::set<pid_t> running_;
};

}  // namespace dw::killtest
