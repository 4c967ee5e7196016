#pragma once

#include <QString>

namespace dw {

// The questions and messages of the management layer. The window answers them with message
// boxes, the command line on the terminal; the logic itself never shows anything.
class UserPrompts {
 public:
  virtual ~UserPrompts() = default;
  // A Yes/No question; true for Yes.
  virtual bool Confirm(const QString& text) = 0;
  virtual void Information(const QString& text) = 0;
  virtual void Error(const QString& text) = 0;
};

}  // namespace dw
