#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "Children.h"
#include "Figures.h"

namespace dw::killtest {

// The console's programs killed at random moments as the owner of the database (the window,
// dwctl serve, a one-shot dwctl, killed also while they open it) and as clients of a running
// owner, or told to stop. After each, a fresh dwctl must answer within seconds, on the same
// database and on a new one, and an owner told to stop must have ended within its bound.
class OwnerKillTest {
 public:
  struct Programs {
    std::string dwctl;
    std::string window;
  };
  // On the console PC that DOZEWELL_MACHINE names, working on the computer PC.
  OwnerKillTest(Programs programs, std::filesystem::path folder, std::mt19937& random);

  void killOnce(Figures& figures);

 private:
  [[nodiscard]] std::vector<std::string> dwctl(std::vector<std::string> args) const;
  [[nodiscard]] std::vector<std::string> oneShot();
  [[nodiscard]] int randomMs(int most);
  // Starts serve and waits until it takes commands; 0 (with a fault) when it does not.
  pid_t startServe(Figures& figures);
  void killVictim(pid_t pid, int mostMs, Figures& figures);
  void stopOwner(pid_t pid, const std::string& name, Figures& figures);
  // A fresh dwctl answers on the database and on a new one.
  void answers(Figures& figures);
  void fault(Figures& figures, const std::string& text);

  Programs programs_;
  std::filesystem::path folder_;
  std::filesystem::path data_;
  std::mt19937& random_;
  Children children_;
  int round_ = 0;
};

}  // namespace dw::killtest
