/*
 * Implements the prompts as modal QMessageBox dialogs parented to parent_, with translated titles.
 * Confirm returns true only when the user answers Yes.
 */
#include "ui/MessageBoxPrompts.h"

#include <QApplication>
#include <QMessageBox>

namespace dw {

bool MessageBoxPrompts::Confirm(const QString& text) {
  return QMessageBox::question(parent_, QApplication::translate("MessageBoxPrompts", "Confirm"),
                               text) == QMessageBox::Yes;
}

void MessageBoxPrompts::Information(const QString& text) {
  QMessageBox::information(parent_, QApplication::translate("MessageBoxPrompts", "Information"),
                           text);
}

void MessageBoxPrompts::Error(const QString& text) {
  QMessageBox::critical(parent_, QApplication::translate("MessageBoxPrompts", "Error"), text);
}

}  // namespace dw
