#pragma once

#include <QWidget>

namespace dw::ui {

// The picture shown while the console starts: borderless, centred, only the picture visible.
class TSplashForm : public QWidget {
  Q_OBJECT

 public:
  explicit TSplashForm(QWidget* parent = nullptr);
  // Shows the window and returns once it has been painted (bounded).
  void ShowAndWaitPainted();
  [[nodiscard]] bool Painted() const { return painted_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool painted_ = false;
  bool drawn_ = false;
};

}  // namespace dw::ui
