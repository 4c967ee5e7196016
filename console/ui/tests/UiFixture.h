#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "SimOffice.h"
#include "management/manager/WorkManager.h"
#include "ui/main/WindowPrompts.h"

namespace dw::ui::testing {

// Answers the window's questions from a script and keeps every message shown.
class ScriptedPrompts : public WindowPrompts {
 public:
  bool Confirm(const QString& text) override {
    messages.push_back(text);
    return true;
  }
  void Information(const QString& text) override { messages.push_back(text); }
  void Error(const QString& text) override { messages.push_back(text); }
  std::optional<QString> AskText(const QString&, const QString&) override {
    ++textsAsked;
    if (texts.empty()) {
      return std::nullopt;
    }
    auto answer = texts.front();
    texts.pop_front();
    return answer;
  }
  bool InformationOnce(const QString& message, bool) override {
    messages.push_back(message);
    return true;
  }
  ExitChoice AskExit() override { return exitChoice; }

  std::vector<QString> messages;
  std::deque<std::optional<QString>> texts;
  int textsAsked = 0;
  ExitChoice exitChoice = ExitChoice::Cancel;
};

// Runs the events until the condition holds, for at most the time given.
template <typename Condition>
bool eventually(Condition condition, int timeoutMs = 30000) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > timeoutMs) {
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// A console on a simulated PC with its own data folder; its computers are records only, so
// nothing goes on the network unless a test asks for a check.
class ConsoleFixture : public ::testing::Test {
 protected:
  ManagerOptions managerOptions() const {
    ManagerOptions options;
    options.dataFolder = QString::fromStdString(office_.dataFolder().string());
    options.programFolder =
        QString::fromStdString(std::filesystem::path(DW_CONSOLE_AGENT).parent_path().string());
    return options;
  }

  dw::testing::SimOffice office_;
  ScriptedPrompts prompts_;
};

}  // namespace dw::ui::testing
