/*
 * A modal tip-of-the-day dialog whose captions, fonts, colour, checkbox state and tip list are
 * plain fields, shown by Execute. SetUpConsoleTips fills those fields with the console's
 * translated texts. Execute builds the dialog on the stack and starts at a random tip; Next cycles
 * through the tips. When the dialog closes, Execute writes the checkbox state back into
 * CheckBoxChecked and then calls OnAfterExecute. window_ points at the dialog only while it runs,
 * so a second Execute during the first is turned away.
 */
#include "ui/main/TipOfDay.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/main/Resources.h"

namespace dw::ui {

namespace {

// Strings are looked up under the TMainForm translation context.
QString tr(const char* text) {
  return QCoreApplication::translate("TMainForm", text);
}

}  // namespace

TTipOfDay::TTipOfDay(QObject* parent) : QObject(parent) {}

int TTipOfDay::FirstTip() const {
  // Returns 0 for an empty list; otherwise it returns a uniform index in [0, size).
  return Tips.isEmpty() ? 0 : static_cast<int>(QRandomGenerator::global()->bounded(Tips.size()));
}

bool TTipOfDay::Execute(QWidget* parent) {
  InitResources();
  // The dialog's exec runs a nested event loop, so a call arriving while it is open returns false
  // and builds no second dialog.
  if (window_) {
    return false;
  }
  QDialog dialog(parent);
  // This points at a stack object, so it must be cleared before the function returns.
  window_ = &dialog;
  dialog.setWindowTitle(Title);
  dialog.setFixedSize(400, 258);

  // Widgets are created without a parent; installing the layouts reparents them to the dialog,
  // which then frees them when it goes out of scope.
  auto* panel = new QFrame;
  panel->setFrameShape(QFrame::Box);
  // The object-name selector stops the background and border from cascading to child frames such
  // as band and line.
  panel->setStyleSheet(
      QStringLiteral("QFrame#tipPanel { background: %1; border: 1px solid #a0a0a0; }")
          .arg(Color.name()));
  panel->setObjectName(QStringLiteral("tipPanel"));
  auto* band = new QFrame;
  band->setFixedWidth(64);
  band->setStyleSheet(QStringLiteral("background: #c8c8c8;"));
  auto* bulb = new QLabel(band);
  bulb->setPixmap(QIcon(QStringLiteral(":/overview/lightbulb.svg")).pixmap(QSize(48, 48)));
  bulb->setGeometry(8, 12, 48, 48);
  auto* header = new QLabel(HeaderText);
  header->setFont(HeaderFont);
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setStyleSheet(QStringLiteral("color: #a0a0a0;"));
  auto* tip = new QLabel;
  tip->setFont(TipFont);
  tip->setWordWrap(true);
  tip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* text = new QVBoxLayout;
  text->setContentsMargins(12, 12, 12, 12);
  text->addWidget(header);
  text->addWidget(line);
  text->addWidget(tip, 1);
  auto* panelLayout = new QHBoxLayout(panel);
  panelLayout->setContentsMargins(1, 1, 1, 1);
  panelLayout->setSpacing(0);
  panelLayout->addWidget(band);
  panelLayout->addLayout(text, 1);

  auto* check = new QCheckBox(CheckBoxText);
  check->setEnabled(CheckBoxEnabled);
  check->setChecked(CheckBoxChecked);
  check->setVisible(CheckBoxVisible);
  auto* next = new QPushButton(NextButtonCaption);
  // With zero or one tip, Next stays disabled, which also keeps the modulo in its handler away
  // from a zero size.
  next->setEnabled(Tips.size() > 1);
  auto* close = new QPushButton(CloseButtonCaption);
  close->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(check);
  buttons->addStretch(1);
  buttons->addWidget(next);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(panel, 1);
  layout->addLayout(buttons);

  int shown = FirstTip();
  // The lambda captures tip and shown by reference. That is sound only because the dialog, and
  // every call to the lambda, ends inside this scope.
  const auto show = [&] { tip->setText(Tips.isEmpty() ? QString() : Tips[shown]); };
  show();
  connect(next, &QPushButton::clicked, &dialog, [&] {
    // The index wraps around; with 24 tips, index 23 goes to 0.
    shown = (shown + 1) % static_cast<int>(Tips.size());
    show();
  });
  // The close button is also the cancel button (Escape).
  connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
  if (const QScreen* screen = dialog.screen()) {
    // The dialog is centred on the available area of its screen when it has one.
    dialog.move(screen->availableGeometry().center() - dialog.rect().center());
  }
  // This is true only when the dialog ended accepted, which is what the Close button does.
  const bool closed = dialog.exec() == QDialog::Accepted;
  // The checkbox is read however the dialog ended, so the user's choice is kept either way.
  CheckBoxChecked = check->isChecked();
  window_ = nullptr;
  // The hook runs after window_ is cleared, so it may start Execute again.
  if (OnAfterExecute) {
    OnAfterExecute();
  }
  return closed;
}

void SetUpConsoleTips(TTipOfDay& tips) {
  tips.Title = tr("Tips and Tricks");
  tips.HeaderText = tr("Did you know...");
  tips.NextButtonCaption = tr("&Next Tip >");
  tips.CloseButtonCaption = tr("&Close");
  tips.CheckBoxText = tr("&Show at Startup");
  tips.HeaderFont = QFont(QStringLiteral("Tahoma"));
  tips.HeaderFont.setBold(true);
  tips.HeaderFont.setPixelSize(20);
  // The tip text uses an 8-point font, while the header uses a 20-pixel bold font.
  tips.TipFont = QFont(QStringLiteral("Tahoma"), 8);
  // This order is the order Next cycles through; only the first tip shown is random.
  tips.Tips = {
      tr("Research shows up to 60% of all PC users do not switch off their PCs."),
      tr("Leaving 10 PCs on overnight wastes up to £1,500  / $3,000 / 304,000 Yen per year every "
         "year!"),
      tr("Dozewell can automatically hibernate all your PCs for you."),
      tr("Leaving a single PC on overnight for a year costs roughly £150 / $300 / 30,000 Yen"),
      tr("Dozewell gives you control over when your PCs shutdown."),
      tr("If your users forget to turn off their PCs, Dozewell can do it for you."),
      tr("You can set different power saving settings for every day of the week with Dozewell."),
      tr("The annual cost of electricity has risen year on year by as much as 25% and this trend "
         "is likely to continue."),
      tr("As few as 250 PCs, left on overnight and at weekends for a year would cost roughly "
         "£37,500 / $75,000 / 7,600,000 Yen"),
      tr("One PC and monitor typically uses 150 watts per hour."),
      tr("A PC not switched off overnight and at weekends produces over 1000 pounds of extra "
         "carbon dioxide each year!"),
      tr("You can create multiple power templates with Dozewell."),
      tr("Dozewell gives you the power to shutdown all the PCs on your network even if your users "
         "forget."),
      tr("Shutdown or hibernate all idle PCs on your network at any time with Dozewell's power "
         "settings."),
      tr("If you know that a PC is unlikely to be used past a certain time each day, you can "
         "configure Dozewell to shutdown, hibernate or standby the PC if it is still running after "
         "this time."),
      tr("You can configure Dozewell to shutdown, hibernate or standby any PCs left on past a "
         "certain time of day and check that the user has been idle for a certain amount of time "
         "first."),
      tr("Configure Windows power schemes for all your PCs and laptops from one central place with "
         "Dozewell."),
      tr("You can produce reports on how many hours of electricity Dozewell has saved your "
         "organisation."),
      tr("One in five white-collar workers told a UK survey that they left their computers on at "
         "least three times a week, wasting more than £100m of electricity every year."),
      tr("A PC put into standby may often use as much energy as if it had been left on."),
      tr("Dozewell can automatically shutdown your PCs."),
      tr("When a screen saver is running, a PC can still be consuming the same amount of energy "
         "as when it is being used.  Screen savers save screens, not energy."),
      tr("Leaving a PC on for a year generates as much carbon dioxide as driving a car for 1,000 "
         "miles."),
      tr("With Dozewell you can apply different settings to multiple users or PCs depending on the "
         "day of the week."),
  };
}

}  // namespace dw::ui
