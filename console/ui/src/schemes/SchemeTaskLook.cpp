/*
 * Maps a task kind byte to the text, icon and colour the scheme windows use, formats task times,
 * and builds the description shown in the task list. Kinds outside the four known ones fall back
 * to "scheme.svg", empty text and grey. Icons come from the ":/schemes/" Qt resource, which is
 * registered once on first use.
 */
#include "schemes/SchemeTaskLook.h"

#include <QCoreApplication>

#include "shared/uSchemeTasks.h"

// The library's pictures are linked in only when something asks for them.
static void initSchemeResources() {
  // Q_INIT_RESOURCE cannot be used inside a namespace, which is why this wrapper sits at file
  // scope.
  Q_INIT_RESOURCE(schemes);
}

namespace dw::ui {

namespace {

// Uses the dialog's translation context, so these strings share translations with the scheme
// editor.
QString tr(const char* text) {
  return QCoreApplication::translate("TEditPowerSchemeFrame", text);
}

const char* iconName(std::uint8_t kind) {
  switch (static_cast<TaskKind>(kind)) {
    case TaskKind::Shutdown:
      return "shutdown.svg";
    case TaskKind::Hibernate:
      return "hibernate.svg";
    case TaskKind::Suspend:
      return "standby.svg";
    case TaskKind::WakeEvent:
      return "wake.svg";
  }
  return "scheme.svg";
}

}  // namespace

QString TaskKindText(std::uint8_t kind) {
  switch (static_cast<TaskKind>(kind)) {
    case TaskKind::Shutdown:
      return tr("Shutdown the PC");
    case TaskKind::Hibernate:
      return tr("Hibernate the PC");
    case TaskKind::Suspend:
      return tr("Place the PC into standby");
    case TaskKind::WakeEvent:
      return tr("Wake the PC");
  }
  return QString();
}

QIcon SchemeArtwork(const QString& file) {
  // A function-local static runs the registration only on the first call, and C++ makes that first
  // run happen once even across threads.
  static const bool initialised = [] {
    initSchemeResources();
    return true;
  }();
  (void)initialised;
  return QIcon(QStringLiteral(":/schemes/") + file);
}

QIcon TaskKindIcon(std::uint8_t kind) {
  return SchemeArtwork(QString::fromLatin1(iconName(kind)));
}

QColor TaskKindColour(std::uint8_t kind) {
  switch (static_cast<TaskKind>(kind)) {
    case TaskKind::Shutdown:
      return QColor(0xc8, 0x34, 0x2c);
    case TaskKind::Hibernate:
      return QColor(0x1f, 0x8f, 0xa8);
    case TaskKind::Suspend:
      return QColor(0x5b, 0x7f, 0xd6);
    case TaskKind::WakeEvent:
      return QColor(0xe0, 0xa0, 0x00);
  }
  return QColor(Qt::gray);
}

QString TaskTimeText(std::int32_t offset) {
  // Splits minutes after midnight into zero-padded hours and minutes; for example, 545 gives
  // "09:05".
  return QStringLiteral("%1:%2")
      .arg(offset / 60, 2, 10, QLatin1Char('0'))
      .arg(offset % 60, 2, 10, QLatin1Char('0'));
}

QString TaskDescription(const TSchemeTask& task) {
  QString text = TaskKindText(task.TaskType());
  // The idle condition is added for any kind except a wake task, and only when the idle time is
  // non-zero. For example, a hibernate task with Idle 10 gets "If the user has been idle for 10
  // minutes" on a second line.
  if (task.Idle() != 0 && task.TaskType() != static_cast<std::uint8_t>(TaskKind::WakeEvent)) {
    text += QLatin1Char('\n') + tr("If the user has been idle for %1 minutes").arg(task.Idle());
  }
  return text;
}

}  // namespace dw::ui
