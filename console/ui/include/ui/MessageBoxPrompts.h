#pragma once

#include <QPointer>
#include <QWidget>

#include "management/UserPrompts.h"

namespace dw {

// The questions and messages of the console's windows as Qt message boxes over a parent window.
class MessageBoxPrompts : public UserPrompts {
 public:
  explicit MessageBoxPrompts(QWidget* parent = nullptr) : parent_(parent) {}

  bool Confirm(const QString& text) override;
  void Information(const QString& text) override;
  void Error(const QString& text) override;

 private:
  QPointer<QWidget> parent_;
};

}  // namespace dw
