#pragma once

#include <QString>
#include <QStringList>

#include "management/manager/UserPrompts.h"

namespace dw::testing {

// Answers every question with the answer set and keeps every message shown.
class RecordingPrompts : public UserPrompts {
 public:
  bool Confirm(const QString& text) override {
    confirms << text;
    return answer;
  }
  void Information(const QString& text) override { informations << text; }
  void Error(const QString& text) override { errors << text; }

  bool answer = true;
  QStringList confirms;
  QStringList informations;
  QStringList errors;
};

}  // namespace dw::testing
