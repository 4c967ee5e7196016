#pragma once

#include <QDialog>

class QLabel;

namespace dw::ui {

// The small "Progress" window of long loops over computers: a title line and the name of the
// computer at hand. It cannot be cancelled.
class TProgressForm : public QDialog {
  Q_OBJECT

 public:
  TProgressForm(const QString& title, QWidget* parent);
  void ShowName(const QString& name);

 private:
  QLabel* name_;
};

}  // namespace dw::ui
