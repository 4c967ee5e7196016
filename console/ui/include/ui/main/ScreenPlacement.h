#pragma once

#include <QSize>
#include <QString>

class QWidget;

namespace dw::ui {

// Puts the window where Screens.ini's section last had it, kept at least at its designed size and
// on its screen.
void RestoreScreenPlacement(QWidget& window, QSize designed, const QString& fileName,
                            const QString& section);
// Writes the window's place and state under the section; a file that cannot be written is
// ignored.
void SaveScreenPlacement(const QWidget& window, const QString& fileName, const QString& section);

}  // namespace dw::ui
