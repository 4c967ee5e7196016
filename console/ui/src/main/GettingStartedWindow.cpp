/*
 * Builds the Getting started guide as HTML and shows it in a dialog that the user can close.
 * GettingStartedHtml fills six translated sections with the menu captions passed in GuideNames, so
 * the guide quotes whatever captions the menus actually carry. The dialog only renders that HTML
 * once, in a text browser.
 */
#include "ui/main/GettingStartedWindow.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace dw::ui {

namespace {

// This free tr routes to the dialog's translation context, so the strings here are looked up as
// TGettingStartedForm's.
QString tr(const char* text) {
  return TGettingStartedForm::tr(text);
}

// A menu item as the guide shows it.
QString item(const QString& name) {
  // The name is HTML-escaped before it is wrapped in bold, so a caption containing < or & cannot
  // break the markup.
  return QStringLiteral("<b>%1</b>").arg(name.toHtmlEscaped());
}

}  // namespace

QString GettingStartedHtml(const GuideNames& names) {
  const QString configure = tr("Configure");
  // Items of the Configure menu are shown as a path. For example, a holidays caption of "Holidays"
  // becomes "<b>Configure → Holidays</b>".
  const auto configureItem = [&](const QString& name) {
    return item(configure + QStringLiteral(" \u2192 ") + name);
  };
  // Each pair is a heading and its paragraph. The order here is the order of the numbered steps.
  const std::pair<QString, QString> sections[] = {
      {tr("The wizard"),
       tr("On the first start the wizard asks whether you look after the PCs of a network or "
          "only this one, how to find the PCs (the directory or a range of addresses) and the "
          "port of the agents, and it makes a first power scheme. You can run it again from %1.")
           .arg(configureItem(names.wizard))},
      {tr("Finding the PCs"),
       tr("%1 searches the network and lists every PC it finds under Ungrouped Computers. At "
          "its next check the console installs its agent on each new PC; the Status column says "
          "how far it got. Drag PCs onto groups of your own to handle them together.")
           .arg(configureItem(names.findPCs))},
      {tr("Schemes and tasks"),
       tr("A scheme is the power settings of one day: when the monitor and the disks turn off, "
          "when an idle PC goes to standby, and tasks at set times, such as suspending the PCs "
          "at 18:00 and waking them at 07:45. Make them in %1; an office scheme for weekdays and "
          "a stricter one for the weekend are a good start. Days the office is closed go into "
          "%2.")
           .arg(configureItem(names.editSchemes), configureItem(names.holidays))},
      {tr("Applying"),
       tr("Select PCs (or a group) and choose %1 to give each day of the week its scheme. A PC "
          "receives its week at its next check; %2 sends it at once. The Status column says "
          "\"Scheme applied\" once the PC has it, \"Waiting to apply scheme\" until then, and "
          "\"Not responding since 14:54\" when the PC could not be reached. %3 shows what "
          "happened on one PC.")
           .arg(item(names.changeScheme), item(names.applyNow), item(names.history))},
      {tr("Waking"),
       tr("Wake tasks in a scheme wake the PCs before work. To wake PCs now, select them and "
          "choose %1; the Status column shows whether each one woke. A PC wakes only when "
          "Wake-on-LAN is switched on in its firmware settings.")
           .arg(item(names.wakeNow))},
      {tr("Reading the reports"),
       tr("The Reports menu shows the hours the PCs slept and the electricity cost and carbon "
          "this saved, per PC and per week, for a period you choose (this week, last month, "
          "your own dates). Reports print, and save as PDF, text or CSV. Set the price of "
          "electricity, the power of a PC and your currency in %1.")
           .arg(configureItem(names.conversionRates))},
  };
  QString html = QStringLiteral("<h2>%1</h2><p>%2</p>")
                     .arg(tr("Getting started"),
                          tr("Dozewell puts the office's PCs to sleep while nobody uses them, "
                             "wakes them before work and shows what that saved. These steps "
                             "take you through the first hour."));
  // number is pre-incremented, so the steps count from 1: the first section becomes "1. The
  // wizard".
  int number = 0;
  for (const auto& [heading, text] : sections) {
    // The two-argument arg fills %2 and %3 in a single pass, so a % sign inside a translated text
    // is not taken for a placeholder.
    html += QStringLiteral("<h3>%1. %2</h3><p>%3</p>").arg(++number).arg(heading, text);
  }
  return html;
}

TGettingStartedForm::TGettingStartedForm(const GuideNames& names, QWidget* parent)
    : QDialog(parent), text_(new QTextBrowser(this)) {
  setWindowTitle(tr("Getting started"));
  // The HTML is built only here, so captions changed later do not reach a guide that is already
  // made.
  text_->setHtml(GettingStartedHtml(names));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_);
  layout->addWidget(buttons);
  resize(560, 620);
}

}  // namespace dw::ui
