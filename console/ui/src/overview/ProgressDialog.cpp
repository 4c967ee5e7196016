#include "ui/overview/ProgressDialog.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace dw::ui {

TProgressForm::TProgressForm(const QString& title, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      name_(new QLabel(this)) {
  setWindowTitle(QCoreApplication::translate("TMainForm", "Progress"));
  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel(title, this);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  layout->addWidget(heading);
  layout->addWidget(name_);
  setMinimumWidth(280);
}

void TProgressForm::ShowName(const QString& name) {
  name_->setText(name);
  // Painted at once rather than through the event loop: the caller walks over records that
  // the events (the automatic checks, a dwctl command) could delete meanwhile.
  name_->repaint();
}

}  // namespace dw::ui
