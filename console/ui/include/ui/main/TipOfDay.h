#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QStringList>
#include <functional>

class QDialog;

namespace dw::ui {

// The tips window: settings set by its owner, then Execute shows it modally.
class TTipOfDay : public QObject {
  Q_OBJECT

 public:
  explicit TTipOfDay(QObject* parent = nullptr);

  QString Title;
  QString HeaderText;
  QString NextButtonCaption;
  QString CloseButtonCaption;
  QString CheckBoxText;
  bool CheckBoxEnabled = true;
  bool CheckBoxChecked = false;
  bool CheckBoxVisible = true;
  QFont HeaderFont;
  QFont TipFont;
  QColor Color = Qt::white;
  QStringList Tips;
  // Raised after each Execute.
  std::function<void()> OnAfterExecute;

  // Shows the window modally; true when closed with the close button. False at once while it is
  // already showing.
  bool Execute(QWidget* parent = nullptr);
  // The window while Execute shows it; null otherwise.
  [[nodiscard]] QDialog* Window() const { return window_; }
  // The tip the window starts with: random.
  [[nodiscard]] int FirstTip() const;

 private:
  QDialog* window_ = nullptr;
};

// The tips window as the main window sets it up.
void SetUpConsoleTips(TTipOfDay& tips);

}  // namespace dw::ui
