/*
 * Draws one day's power tasks on a 24-hour bar. Each non-wake task shades the span up to the next
 * wake, hour ticks are labelled every third hour, and each task gets a coloured line and icon.
 * SetTasks keeps only the pointer and schedules a repaint. paintEvent reads the tasks on every
 * paint, so they must stay valid while set, or be replaced by null.
 */
#include "ui/schemes/DayTaskStrip.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <optional>
#include <vector>

#include "schemes/SchemeTaskLook.h"
#include "shared/uSchemeTasks.h"

namespace dw::ui {

namespace {

constexpr int kMargin = 14;
constexpr int kIconSize = 18;
constexpr int kBarHeight = 16;

// offset is minutes after midnight, and kind is the task's TaskType value.
struct Mark {
  std::int32_t offset;
  std::uint8_t kind;
};

// Drops tasks outside 0..kMinutesPerDay-1. The stable sort keeps tasks at the same minute in list
// order.
std::vector<Mark> sortedMarks(const TSchemeTasks& tasks) {
  std::vector<Mark> marks;
  for (int i = 0; i < tasks.Count(); ++i) {
    const TSchemeTask* task = tasks.Item(i);
    if (task->Offset() >= 0 && task->Offset() < TSchemeTask::kMinutesPerDay) {
      marks.push_back({task->Offset(), task->TaskType()});
    }
  }
  std::stable_sort(marks.begin(), marks.end(),
                   [](const Mark& a, const Mark& b) { return a.offset < b.offset; });
  return marks;
}

// The minutes from the task to the next wake of the day (wrapping past midnight); none without.
std::optional<std::int32_t> minutesUntilWake(const std::vector<Mark>& marks, std::size_t from) {
  // Walks forward round the sorted list, wrapping past the end. For example, a suspend at 1320
  // (22:00) and a wake at 420 (07:00) give -900 + 1440 = 540 minutes.
  for (std::size_t step = 1; step <= marks.size(); ++step) {
    const Mark& next = marks[(from + step) % marks.size()];
    if (next.kind == static_cast<std::uint8_t>(TaskKind::WakeEvent)) {
      const std::int32_t span = next.offset - marks[from].offset;
      return span > 0 ? span : span + TSchemeTask::kMinutesPerDay;
    }
  }
  return std::nullopt;
}

}  // namespace

DayTaskStrip::DayTaskStrip(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setToolTip(tr("The day's power tasks"));
}

void DayTaskStrip::SetTasks(const TSchemeTasks* tasks) {
  tasks_ = tasks;
  update();
}

QSize DayTaskStrip::sizeHint() const {
  return {480, minimumSizeHint().height()};
}

QSize DayTaskStrip::minimumSizeHint() const {
  // Room for the icons, the bar, one text line and 14 pixels of spacing.
  return {240, kIconSize + kBarHeight + fontMetrics().height() + 14};
}

void DayTaskStrip::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const int barTop = kIconSize + 4;
  const QRectF bar(kMargin, barTop, width() - 2 * kMargin, kBarHeight);
  // Maps minutes to x, so 720 lands in the middle of the bar.
  auto xOf = [&bar](double minutes) {
    return bar.left() + bar.width() * minutes / TSchemeTask::kMinutesPerDay;
  };

  painter.setPen(QPen(palette().color(QPalette::Mid), 1));
  painter.setBrush(QColor(0xf4, 0xf7, 0xfb));
  painter.drawRoundedRect(bar, 3, 3);

  const std::vector<Mark> marks = tasks_ ? sortedMarks(*tasks_) : std::vector<Mark>{};
  // Asleep or off: from each suspend task to the next wake.
  painter.setClipRect(bar.adjusted(1, 1, -1, -1));
  painter.setPen(Qt::NoPen);
  for (std::size_t i = 0; i < marks.size(); ++i) {
    if (marks[i].kind == static_cast<std::uint8_t>(TaskKind::WakeEvent)) {
      continue;
    }
    QColor shade = TaskKindColour(marks[i].kind);
    shade.setAlpha(70);
    painter.setBrush(shade);
    // With no wake in the day, the shading runs to midnight.
    const std::int32_t span =
        minutesUntilWake(marks, i).value_or(TSchemeTask::kMinutesPerDay - marks[i].offset);
    const std::int32_t end = marks[i].offset + span;
    painter.drawRect(
        QRectF(QPointF(xOf(marks[i].offset), bar.top()),
               QPointF(xOf(std::min(end, TSchemeTask::kMinutesPerDay)), bar.bottom())));
    // A span past midnight is drawn in two parts. A 22:00 suspend with 540 minutes ends at 1860
    // and shades 22:00–24:00, then 00:00–07:00.
    if (end > TSchemeTask::kMinutesPerDay) {
      painter.drawRect(QRectF(QPointF(xOf(0), bar.top()),
                              QPointF(xOf(end - TSchemeTask::kMinutesPerDay), bar.bottom())));
    }
  }
  painter.setClipping(false);

  // Hour ticks, every third hour labelled.
  const QFontMetrics metrics = fontMetrics();
  for (int hour = 0; hour <= 24; ++hour) {
    const double x = xOf(hour * 60.0);
    const bool labelled = hour % 3 == 0;
    painter.setPen(QPen(palette().color(labelled ? QPalette::Dark : QPalette::Mid), 1));
    painter.drawLine(QPointF(x, bar.bottom()), QPointF(x, bar.bottom() + (labelled ? 5 : 3)));
    if (labelled) {
      const QString label = QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0'));
      const int w = metrics.horizontalAdvance(label);
      painter.setPen(palette().color(QPalette::WindowText));
      // The label is clamped so 00:00 and 24:00 stay inside the widget.
      painter.drawText(QPointF(std::clamp(x - w / 2.0, 0.0, double(width() - w)),
                               bar.bottom() + 6 + metrics.ascent()),
                       label);
    }
  }

  // Each task: a line across the bar and its icon above.
  for (const Mark& mark : marks) {
    const double x = xOf(mark.offset);
    painter.setPen(QPen(TaskKindColour(mark.kind), 2));
    painter.drawLine(QPointF(x, bar.top() - 2), QPointF(x, bar.bottom()));
    // The icon is centred on the task's line, above the bar.
    TaskKindIcon(mark.kind).paint(&painter, QRect(int(x) - kIconSize / 2, 1, kIconSize, kIconSize));
  }
}

}  // namespace dw::ui
