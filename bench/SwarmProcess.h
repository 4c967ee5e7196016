#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace dw::bench {

// A dwswarm started for a benchmark, in a process of its own so that its work and memory are not
// counted as the console's. The constructor returns once it says every agent listens and throws
// when it fails or takes longer than the time given; the end closes its standard input, which
// ends it, and kills it when it has not ended within a minute.
class SwarmProcess {
 public:
  SwarmProcess(const std::vector<std::string>& args, std::chrono::seconds patience);
  ~SwarmProcess();
  SwarmProcess(const SwarmProcess&) = delete;
  SwarmProcess& operator=(const SwarmProcess&) = delete;

 private:
  void end();

  pid_t pid_ = 0;
  int input_ = -1;   // the write end of its standard input
  int output_ = -1;  // the read end of its standard output
};

}  // namespace dw::bench
