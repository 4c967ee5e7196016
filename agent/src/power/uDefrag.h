#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "PowerRoles.h"
#include "shared/LogCallback.h"

namespace dw {

// What the defrag worker needs of the machine.
class DefragMachine {
 public:
  virtual ~DefragMachine() = default;
  // Sets the calling thread's execution state; the previous state, or the error text.
  struct StateChange {
    std::optional<std::uint32_t> previous;
    std::string error;
  };
  virtual StateChange SetThreadExecutionState(std::uint32_t flags) = 0;
  // The system folder, where the defragmenter lives.
  virtual std::filesystem::path SystemDirectory() = 0;
  // The letters of the fixed drives, A to Z.
  virtual std::vector<char> FixedDrives() = 0;
};

// Starts one program at a time on the interactive desktop as the agent, and waits for it.
class ProgramRunner {
 public:
  virtual ~ProgramRunner() = default;
  // Starts the program with a hidden window; the error text when it cannot be started.
  virtual std::optional<std::string> Start(const std::filesystem::path& program,
                                           const std::string& parameters) = 0;
  // Waits until the program started last has ended.
  virtual void WaitForExit() = 0;
};

inline constexpr const char* kDefragProgram = "Defrag.Exe";

// The defragmentation worker: one thread, started at the first wake-up, that each time it is woken
// runs the defragmenter on every fixed drive in turn while keeping the PC awake, then waits for
// the next wake-up.
class TDefragThread {
 public:
  struct StartResult {
    bool success = true;
    std::string error;
  };

  TDefragThread(DefragMachine& machine, ProgramRunner& runner, LogCallback log, bool windows9x);
  // Terminates the thread.
  ~TDefragThread();
  TDefragThread(const TDefragThread&) = delete;
  TDefragThread& operator=(const TDefragThread&) = delete;

  // Wakes the idle worker and returns once the first program has started or failed to start;
  // none when a pass is already running.
  std::optional<StartResult> Wake();
  [[nodiscard]] bool Busy() const;
  // Blocks until no pass is running.
  void WaitIdle();
  // Lets a running pass finish its program (skipping further drives), then ends the thread;
  // later wake-ups answer busy.
  void Terminate();

 private:
  void run();
  void pass();
  // Runs the program once; false when it could not be started.
  bool runProgram(const std::string& parameters);
  void reportStart(bool success, std::string error);
  void log(const std::string& text) const;

  DefragMachine& machine_;
  ProgramRunner& runner_;
  LogCallback log_;
  const bool windows9x_;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool running_ = false;
  bool started_ = false;
  bool terminate_ = false;
  StartResult result_;
  std::thread thread_;
};

}  // namespace dw
