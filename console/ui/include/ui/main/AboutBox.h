#pragma once

#include <QDialog>

namespace dw {
class Host;
}

namespace dw::ui {

// A program file's version as four numbers joined by dots; empty when the file has none or is
// missing.
[[nodiscard]] QString FileVersionText(Host& host, const QString& path);

// "About Dozewell": the product picture and the versions of the console and of the agent it ships.
class TAboutForm : public QDialog {
  Q_OBJECT

 public:
  TAboutForm(const QString& consoleVersion, const QString& agentVersion, QWidget* parent = nullptr);
};

}  // namespace dw::ui
