// dwsim-hold KIND: run as a program of a simulated PC (DOZEWELL_MACHINE names it), holds a
// continuous request of KIND (system, display or away) until it is ended.
#include <unistd.h>

#include <cstring>

#include "platform/Host.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    return 2;
  }
  struct Kind {
    const char* name;
    std::uint32_t flag;
  };
  constexpr Kind kinds[] = {{"system", dw::execution::SystemRequired},
                            {"display", dw::execution::DisplayRequired},
                            {"away", dw::execution::AwayModeRequired}};
  std::uint32_t flag = 0;
  for (const auto& kind : kinds) {
    if (std::strcmp(argv[1], kind.name) == 0) {
      flag = kind.flag;
    }
  }
  auto host = dw::openHost();
  if (flag == 0 || !host) {
    return 2;
  }
  if (!host.value()->powerControl().setThreadExecutionState(dw::execution::Continuous | flag)) {
    return 1;
  }
  for (;;) {
    ::pause();
  }
}
