#include "OwnerKillTest.h"

#include <signal.h>
#include <sys/wait.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

namespace dw::killtest {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::seconds;

namespace {

// A fresh console must answer within this; an owner told to stop must end within its watchdog's
// bound (30 s) and a little more.
constexpr seconds kAnswer{20};
constexpr seconds kStop{40};

std::string readFile(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

OwnerKillTest::OwnerKillTest(Programs programs, fs::path folder, std::mt19937& random)
    : programs_(std::move(programs)),
      folder_(std::move(folder)),
      data_(folder_ / "owner-data"),
      random_(random) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  fs::create_directories(data_);
  // Configured, so that the window starts without its first-run wizard.
  std::ofstream(data_ / "Config.ini") << "[Settings]\nNetworked=1\n";
  const auto added = children_.run(dwctl({"add", "PC"}), seconds(60));
  if (!added.ended || added.code != 0) {
    throw std::runtime_error("dwctl add: " + added.output);
  }
}

std::vector<std::string> OwnerKillTest::dwctl(std::vector<std::string> args) const {
  args.insert(args.begin(), {programs_.dwctl, "--data", data_.string()});
  return args;
}

std::vector<std::string> OwnerKillTest::oneShot() {
  switch (std::uniform_int_distribution<int>(0, 2)(random_)) {
    case 0:
      return dwctl({"list"});
    case 1:
      return dwctl({"check", "PC"});
    default:
      return dwctl({"wake", "PC"});
  }
}

int OwnerKillTest::randomMs(int most) {
  return std::uniform_int_distribution<int>(0, most)(random_);
}

void OwnerKillTest::fault(Figures& figures, const std::string& text) {
  std::cerr << "dwkilltest: round " << round_ << ": " << text << "\n";
  figures.faults.push_back(text);
}

pid_t OwnerKillTest::startServe(Figures& figures) {
  const fs::path output = folder_ / "serve.txt";
  const pid_t serve = children_.start(dwctl({"serve"}), output);
  for (int i = 0; i < 3000 && serve > 0; ++i) {
    if (readFile(output).find("Serving") != std::string::npos) {
      return serve;
    }
    if (children_.wait(serve, milliseconds(10))) {
      break;
    }
  }
  fault(figures, "serve did not start: " + readFile(output));
  if (serve > 0) {
    (void)children_.stop(serve, SIGKILL, kStop);
  }
  return 0;
}

void OwnerKillTest::killVictim(pid_t pid, int mostMs, Figures& figures) {
  if (pid == 0) {
    throw std::runtime_error("a console program does not start");
  }
  std::this_thread::sleep_for(milliseconds(randomMs(mostMs)));
  const auto status = children_.stop(pid, SIGKILL, kStop);
  if (status && WIFSIGNALED(*status)) {
    ++figures.kills;
  }
}

void OwnerKillTest::stopOwner(pid_t pid, const std::string& name, Figures& figures) {
  const auto status = children_.stop(pid, SIGTERM, kStop);
  ++figures.stops;
  if (!status) {
    fault(figures, name + " did not end within " + std::to_string(kStop.count()) + " s of SIGTERM");
  } else if (WIFSIGNALED(*status) && WTERMSIG(*status) != SIGTERM) {
    // SIGTERM itself may end a program that has not taken its stop signals yet (told to stop
    // while it loads): that is stopping as told. Any other signal is a crash.
    fault(figures,
          name + " ended by signal " + std::to_string(WTERMSIG(*status)) + " after SIGTERM");
  }
}

void OwnerKillTest::answers(Figures& figures) {
  const fs::path fresh = folder_ / ("fresh-" + std::to_string(round_));
  fs::create_directories(fresh);
  for (const auto& args : {dwctl({"list"}), std::vector<std::string>{programs_.dwctl, "--data",
                                                                     fresh.string(), "list"}}) {
    const auto ran = children_.run(args, kAnswer);
    figures.slowestAnswer = std::max(figures.slowestAnswer, ran.took);
    ++figures.restarts;
    if (!ran.ended || ran.code != 0) {
      fault(figures, "dwctl " + args[2] + " list did not answer within " +
                         std::to_string(kAnswer.count()) + " s: " + ran.output);
    }
  }
  std::error_code ignored;
  fs::remove_all(fresh, ignored);
}

void OwnerKillTest::killOnce(Figures& figures) {
  ++round_;
  switch (std::uniform_int_distribution<int>(0, 4)(random_)) {
    case 0:  // the window, also while it opens the database
      killVictim(children_.start({programs_.window, "--data", data_.string()}), 4000, figures);
      break;
    case 1:  // serve, also while it opens the database
      killVictim(children_.start(dwctl({"serve"})), 4000, figures);
      break;
    case 2:  // a one-shot dwctl that has the database itself
      killVictim(children_.start(oneShot()), 1500, figures);
      break;
    case 3: {  // a client of serve; serve goes on answering, and then stops when told
      const pid_t serve = startServe(figures);
      if (serve == 0) {
        return;
      }
      killVictim(children_.start(oneShot()), 1500, figures);
      answers(figures);
      stopOwner(serve, "serve", figures);
      return;
    }
    default: {  // an owner told to stop at a random moment
      const bool window = std::uniform_int_distribution<int>(0, 1)(random_) == 0;
      const pid_t owner = window ? children_.start({programs_.window, "--data", data_.string()})
                                 : children_.start(dwctl({"serve"}));
      std::this_thread::sleep_for(milliseconds(randomMs(4000)));
      stopOwner(owner, window ? "the window" : "serve", figures);
      break;
    }
  }
  answers(figures);
}

}  // namespace dw::killtest
