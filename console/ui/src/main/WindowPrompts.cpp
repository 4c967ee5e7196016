/*
 * MessageBoxPrompts puts each user prompt in a modal Qt dialog parented to parent_. The prompts
 * are a yes/no confirmation, information and error notices, a text question, a notice with a
 * do-not-show-again checkbox, and a three-way choice on exit. Each call blocks until the user
 * answers and turns the dialog's result into a plain return value.
 */
#include "ui/main/WindowPrompts.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace dw::ui {

namespace {

QString tr(const char* text) {
  return QCoreApplication::translate("TMainForm", text);
}

}  // namespace

bool MessageBoxPrompts::Confirm(const QString& text) {
  // Any answer other than Yes, including closing the box, counts as No.
  return QMessageBox::question(parent_, tr("Confirm"), text, QMessageBox::Yes | QMessageBox::No) ==
         QMessageBox::Yes;
}

void MessageBoxPrompts::Information(const QString& text) {
  QMessageBox::information(parent_, tr("Information"), text);
}

void MessageBoxPrompts::Error(const QString& text) {
  QMessageBox::critical(parent_, tr("Error"), text);
}

std::optional<QString> MessageBoxPrompts::AskText(const QString& caption, const QString& prompt) {
  bool ok = false;
  const QString text = QInputDialog::getText(parent_, caption, prompt, QLineEdit::Normal, {}, &ok);
  // Cancel returns nullopt, which keeps it apart from an accepted empty string.
  if (!ok) {
    return std::nullopt;
  }
  return text;
}

bool MessageBoxPrompts::InformationOnce(const QString& message, bool doNotShowAgain) {
  QMessageBox box(QMessageBox::Information, tr("Information"), message, QMessageBox::Ok, parent_);
  // The box owns the checkbox, so its state must be read before box goes out of scope.
  auto* check = new QCheckBox(tr("Do not show this message again"), &box);
  check->setChecked(doNotShowAgain);
  box.setCheckBox(check);
  box.exec();
  // The checkbox state is returned whichever way the box was closed.
  return check->isChecked();
}

ExitChoice MessageBoxPrompts::AskExit() {
  QDialog dialog(parent_);
  dialog.setWindowTitle(tr("Confirm"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* text = new QLabel(
      tr("Closing Dozewell will mean any tasks to wake your PCs will not be carried out."));
  text->setWordWrap(true);
  layout->addWidget(text);
  auto* background = new QRadioButton(tr("Run Dozewell in the background"));
  auto* exit = new QRadioButton(tr("Exit anyway"));
  // Background is preselected, so a plain OK keeps the program running.
  background->setChecked(true);
  layout->addWidget(background);
  layout->addWidget(exit);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setText(tr("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  // Cancel, or closing the dialog, returns Cancel whatever radio button is checked.
  if (dialog.exec() != QDialog::Accepted) {
    return ExitChoice::Cancel;
  }
  return background->isChecked() ? ExitChoice::RunInBackground : ExitChoice::Exit;
}

}  // namespace dw::ui
