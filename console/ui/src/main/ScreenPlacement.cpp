/*
 * Restores and saves a widget's geometry and window state through the store's WindowPlacement
 * record, which is kept under one section of an INI file. Restoring falls back to the window's own
 * size when that section is absent. Saving records the normal geometry, not the maximised one,
 * together with a minimised or maximised state.
 */
#include "ui/main/ScreenPlacement.h"

#include <QScreen>
#include <QSettings>
#include <QWidget>

#include "store/ConsoleSettings.h"

namespace dw::ui {

void RestoreScreenPlacement(QWidget& window, QSize designed, const QString& fileName,
                            const QString& section) {
  // A window with no screen is bounded by a 1024x768 area.
  const QRect screen =
      window.screen() ? window.screen()->availableGeometry() : QRect(0, 0, 1024, 768);
  if (!QSettings(fileName, QSettings::IniFormat).childGroups().contains(section)) {
    // Never placed yet: the window keeps the size it was given, within the screen.
    window.resize(
        window.size().boundedTo(screen.size()).expandedTo(designed.boundedTo(screen.size())));
    return;
  }
  // The current position and the designed size are the defaults the saved record is read against,
  // and the screen's size bounds the result.
  WindowPlacement design;
  design.left = window.x();
  design.top = window.y();
  design.width = designed.width();
  design.height = designed.height();
  const WindowPlacement placed =
      RestoreWindowPlacement(design, fileName, section, screen.width(), screen.height());
  window.setGeometry(placed.left, placed.top, placed.width, placed.height);
  // The saved state is applied after the geometry, so a maximised window still has its normal
  // geometry to return to.
  switch (placed.state) {
    case WindowPlacement::Minimised:
      window.setWindowState(Qt::WindowMinimized);
      break;
    case WindowPlacement::Maximised:
      window.setWindowState(Qt::WindowMaximized);
      break;
    case WindowPlacement::Normal:
      window.setWindowState(Qt::WindowNoState);
      break;
  }
}

void SaveScreenPlacement(const QWidget& window, const QString& fileName, const QString& section) {
  WindowPlacement placement;
  // normalGeometry is invalid for a window that has never been shown, so the current geometry is
  // used in that case.
  const QRect normal =
      window.normalGeometry().isValid() ? window.normalGeometry() : window.geometry();
  placement.left = normal.x();
  placement.top = normal.y();
  placement.width = normal.width();
  placement.height = normal.height();
  // A window that is neither minimised nor maximised keeps the state that WindowPlacement starts
  // with.
  if (window.isMinimized()) {
    placement.state = WindowPlacement::Minimised;
  } else if (window.isMaximized()) {
    placement.state = WindowPlacement::Maximised;
  }
  SaveWindowPlacement(placement, fileName, section);
}

}  // namespace dw::ui
