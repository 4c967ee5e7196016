#pragma once

#include <QString>
#include <optional>

#include "management/manager/UserPrompts.h"

class QWidget;

namespace dw::ui {

// The confirm-exit dialog's answers.
enum class ExitChoice { RunInBackground, Exit, Cancel };

// The window's questions and messages. Message boxes in the program; tests answer them.
class WindowPrompts : public UserPrompts {
 public:
  // A line of text (the new group's name); none for Cancel.
  virtual std::optional<QString> AskText(const QString& caption, const QString& prompt) = 0;
  // A one-time message with its "do not show again" box preset; the box's final state.
  virtual bool InformationOnce(const QString& message, bool doNotShowAgain) = 0;
  // The confirm-exit dialog.
  virtual ExitChoice AskExit() = 0;
};

// Qt's message boxes on the given window.
class MessageBoxPrompts : public WindowPrompts {
 public:
  explicit MessageBoxPrompts(QWidget* parent = nullptr) : parent_(parent) {}
  void setParent(QWidget* parent) { parent_ = parent; }

  bool Confirm(const QString& text) override;
  void Information(const QString& text) override;
  void Error(const QString& text) override;
  std::optional<QString> AskText(const QString& caption, const QString& prompt) override;
  bool InformationOnce(const QString& message, bool doNotShowAgain) override;
  ExitChoice AskExit() override;

 private:
  QWidget* parent_;
};

}  // namespace dw::ui
