#pragma once

#include <QWidget>

namespace dw {

class TSchemeTasks;

}  // namespace dw

namespace dw::ui {

// A 24-hour strip of a scheme's day: each task as a mark at its time of day, and the hours the
// PC is meant to be asleep or off (from a suspend task to the next wake) shaded.
class DayTaskStrip : public QWidget {
  Q_OBJECT

 public:
  explicit DayTaskStrip(QWidget* parent = nullptr);

  // The tasks stay the caller's; call update() after changing them.
  void SetTasks(const TSchemeTasks* tasks);

  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const TSchemeTasks* tasks_ = nullptr;
};

}  // namespace dw::ui
