/*
 * Builds the About dialog and formats the version strings it shows. FileVersionText asks the
 * host's file layer for a file's version and joins its four parts with dots, giving an empty
 * string when no version can be read. The dialog takes both strings already formatted and stacks a
 * splash picture, a group holding the console and agent rows, and an OK button.
 */
#include "ui/main/AboutBox.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Files.h"
#include "platform/Host.h"
#include "ui/main/Resources.h"

namespace dw::ui {

QString FileVersionText(Host& host, const QString& path) {
  const auto version = host.files().fileVersion(path.toStdString());
  if (!version) {
    return {};
  }
  const FileVersion& v = version.value();
  return QStringLiteral("%1.%2.%3.%4").arg(v.major).arg(v.minor).arg(v.release).arg(v.build);
}

TAboutForm::TAboutForm(const QString& consoleVersion, const QString& agentVersion, QWidget* parent)
    : QDialog(parent) {
  InitResources();
  setWindowTitle(tr("About Dozewell"));
  auto* picture = new QLabel;
  picture->setPixmap(QIcon(QStringLiteral(":/overview/splash.svg")).pixmap(QSize(336, 182)));
  auto* versions = new QGroupBox(tr("Version Information"));
  auto* form = new QFormLayout(versions);
  auto* console = new QLabel(consoleVersion);
  console->setObjectName(QStringLiteral("consoleVersion"));
  auto* agent = new QLabel(agentVersion);
  agent->setObjectName(QStringLiteral("agentVersion"));
  form->addRow(tr("Console:"), console);
  form->addRow(tr("Agent:"), agent);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
  buttons->button(QDialogButtonBox::Ok)->setText(tr("OK"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(picture, 0, Qt::AlignHCenter);
  layout->addWidget(versions);
  layout->addWidget(buttons);
  // SetFixedSize pins the dialog to its layout's size hint, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace dw::ui
