/*
 * Two dialogs live here. TPCHistoryForm shows one computer in four tabs: properties with suspend
 * warnings, the power-action log read from the computer's history, awake stretches loaded from the
 * store, and this session's communication entries with a Clear button. The tabs are built once in
 * the constructor. SetComputer stores the TComputer pointer and refills every tab, and each fill
 * clears its widget first and leaves it empty for a null computer. Window placement is restored on
 * construction and saved on destruction, only when a screens file was given. TScheduleJobForm maps
 * its radio buttons and period combo to and from frequency codes 0, 2 and 3.
 */
#include "ui/history/PCHistoryWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "main/WaitCursor.h"
#include "management/computers/ComputerModel.h"
#include "reports/AwakeReport.h"
#include "reports/DurationText.h"
#include "shared/AwakeEntries.h"
#include "shared/PowerActions.h"
#include "store/AwakeStore.h"
#include "store/ConsoleSettings.h"
#include "store/SqlSupport.h"
#include "ui/main/ScreenPlacement.h"

namespace dw::ui {

namespace {

// The designed size is both the initial size and the default handed to the placement restore.
constexpr int kDesignedWidth = 520;
constexpr int kDesignedHeight = 420;

// The section under which this dialog's placement is kept in the screens file.
QString placementSection() {
  return QStringLiteral("Session History");
}

QString unknownWhenEmpty(const QString& text) {
  return text.isEmpty() ? QApplication::translate("TPCHistoryForm", "Unknown") : text;
}

// ActionName's text is the source string, translated in the "PowerActions" context.
QString actionName(std::uint8_t code) {
  const std::string name = ActionName(code);
  return QApplication::translate("PowerActions", name.c_str());
}

// Rows divided by lines, as the console's other lists are.
void styleAsGrid(QListWidget* list) {
  // Each item gets a bottom border in the palette's midlight colour with 3px padding. Alternating
  // colours are turned off because the lines already separate the rows.
  list->setStyleSheet(
      QStringLiteral("QListWidget::item { border-bottom: 1px solid palette(midlight); "
                     "padding: 3px; }"));
  list->setAlternatingRowColors(false);
}

}  // namespace

TPCHistoryForm::TPCHistoryForm(const QString& screensFile, QWidget* parent)
    : QDialog(parent), screensFile_(screensFile) {
  setWindowTitle(tr("PC Properties"));
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);
  pages_ = new QTabWidget(this);
  propertiesPage_ = buildPropertiesPage();
  pages_->addTab(propertiesPage_, tr("Properties"));
  // actions_ is passed by reference, so buildListPage assigns the member list itself.
  pages_->addTab(
      buildListPage(tr("This is the history of the Power events / actions that occurred on the PC"),
                    actions_),
      tr("Power Action History"));
  pages_->addTab(buildAwakePage(), tr("Awake"));
  QWidget* sessionPage =
      buildListPage(tr("This is the history of Dozewell's communications with this PC since you "
                       "started Dozewell."),
                    session_);
  auto* clear = new QPushButton(tr("Clear"), sessionPage);
  clear->setToolTip(tr("Clear the session History for this PC"));
  connect(clear, &QPushButton::clicked, this, &TPCHistoryForm::ClearSessionHistory);
  auto* clearRow = new QHBoxLayout;
  clearRow->addStretch();
  clearRow->addWidget(clear);
  // buildListPage always gives its page a QVBoxLayout, so the cast holds, and the Clear row goes
  // below the list.
  static_cast<QVBoxLayout*>(sessionPage->layout())->addLayout(clearRow);
  pages_->addTab(sessionPage, tr("Session History"));
  layout->addWidget(pages_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);

  resize(kDesignedWidth, kDesignedHeight);
  // An empty screens file skips both restoring here and saving in the destructor.
  if (!screensFile_.isEmpty()) {
    ui::RestoreScreenPlacement(*this, QSize(kDesignedWidth, kDesignedHeight), screensFile_,
                               placementSection());
  }
}

TPCHistoryForm::~TPCHistoryForm() {
  if (!screensFile_.isEmpty()) {
    ui::SaveScreenPlacement(*this, screensFile_, placementSection());
  }
}

QWidget* TPCHistoryForm::buildPropertiesPage() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  auto* grid = new QGridLayout;
  const QStringList captions{tr("PC Name:"),      tr("IP Address"),  tr("MAC Address:"),
                             tr("Last Checked:"), tr("Next Check:"), tr("Current Scheme:")};
  for (int row = 0; row < captions.size(); ++row) {
    auto* caption = new QLabel(captions[row], page);
    caption->setStyleSheet(QStringLiteral("font-weight: bold"));
    auto* value = new QLabel(tr("Unknown"), page);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(caption, row, 0, Qt::AlignTop);
    grid->addWidget(value, row, 1);
    // Each caption is paired with its value label. fillProperties writes them by row index 0..5 in
    // caption order, and PropertyText finds them by caption, so reordering the captions must keep
    // the set() indexes in step.
    properties_.append({captions[row], value});
  }
  schemeDescription_ = new QLabel(tr("Unknown"), page);
  schemeDescription_->setWordWrap(true);
  // The scheme description sits in row 6, column 1, under the Current Scheme value.
  grid->addWidget(schemeDescription_, static_cast<int>(captions.size()), 1);
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid);
  errorsBox_ = new QGroupBox(tr("Errors"), page);
  auto* errorsLayout = new QVBoxLayout(errorsBox_);
  errors_ = new QPlainTextEdit(errorsBox_);
  errors_->setReadOnly(true);
  errors_->setFrameShape(QFrame::NoFrame);
  // On the dialog's background, as a message rather than an editor.
  errors_->viewport()->setAutoFillBackground(false);
  errors_->setBackgroundRole(QPalette::Window);
  errorsLayout->addWidget(errors_);
  // The box stays hidden until showErrors finds something to report.
  errorsBox_->hide();
  layout->addWidget(errorsBox_, 1);
  layout->addStretch();
  return page;
}

QWidget* TPCHistoryForm::buildListPage(const QString& text, QListWidget*& list) {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  auto* label = new QLabel(text, page);
  label->setWordWrap(true);
  layout->addWidget(label);
  list = new QListWidget(page);
  styleAsGrid(list);
  layout->addWidget(list, 1);
  return page;
}

QWidget* TPCHistoryForm::buildAwakePage() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  auto* label = new QLabel(
      tr("These are the times this PC stayed on past its idle time-out, and what kept it awake."),
      page);
  label->setWordWrap(true);
  layout->addWidget(label);
  awake_ = new QTreeWidget(page);
  awake_->setRootIsDecorated(false);
  awake_->setAlternatingRowColors(true);
  awake_->setUniformRowHeights(true);
  // Four columns, filled in the same order by fillAwake.
  awake_->setHeaderLabels({tr("From"), tr("To"), tr("Minutes"), tr("Causes")});
  layout->addWidget(awake_, 1);
  return page;
}

void TPCHistoryForm::SetComputer(TComputer* computer) {
  computer_ = computer;
  setWindowTitle(computer ? tr("Properties for PC %1").arg(computer->ComputerName())
                          : tr("PC Properties"));
  fillProperties();
  fillActions();
  fillAwake();
  fillSession();
}

// In single-PC mode the Properties tab is hidden and the next tab (Power Action History) is
// selected. Passing false shows the Properties tab again and selects it.
void TPCHistoryForm::SetSinglePC(bool singlePC) {
  const int index = pages_->indexOf(propertiesPage_);
  pages_->setTabVisible(index, !singlePC);
  pages_->setCurrentIndex(singlePC ? index + 1 : index);
}

// Returns an empty string for an unknown caption. The caption must be the translated text, such as
// tr("PC Name:").
QString TPCHistoryForm::PropertyText(const QString& caption) const {
  for (const auto& [name, label] : properties_) {
    if (name == caption) {
      return label->text();
    }
  }
  return QString();
}

QString TPCHistoryForm::ErrorsText() const {
  return errors_->toPlainText();
}

// Every value is reset to "Unknown" and the box hidden first, so a null computer, or a switch
// between computers, leaves no stale text.
void TPCHistoryForm::fillProperties() {
  for (const auto& property : properties_) {
    property.second->setText(tr("Unknown"));
  }
  schemeDescription_->setText(tr("Unknown"));
  errorsBox_->hide();
  if (computer_ == nullptr) {
    return;
  }
  auto set = [this](int row, const QString& text) { properties_[row].second->setText(text); };
  set(0, computer_->ComputerName());
  set(1, computer_->IPAddress());
  set(2, computer_->MACAddress());
  set(3, computer_->Connected() == 0 ? tr("Never") : shortDateTimeText(computer_->Connected()));
  set(4, shortDateTimeText(computer_->NextCheckTime()));
  set(5, unknownWhenEmpty(computer_->ActiveSchemeName()));
  schemeDescription_->setText(unknownWhenEmpty(computer_->ActiveSchemeDesc()));
  showErrors();
}

// Only called from fillProperties after its null check, so computer_ is set. One message at most
// is shown, in this order: no suspend support (titled Errors), then bit 1 of ExecState, then bit
// 2. For example, ExecState 3 shows only the suspend-blocking warning. Otherwise the box stays
// hidden.
void TPCHistoryForm::showErrors() {
  const QString drivers =
      tr("If this is not the case you may want to check for newer drivers for "
         "this PC as this is a common cause of suspend failures.");
  QString caption = tr("Warnings");
  QString text;
  if (!computer_->SupportsSuspend()) {
    caption = tr("Errors");
    text = tr("The hardware of this PC does not support Suspend.");
  } else if ((computer_->ExecState() & 1) != 0) {
    text = tr("When last checked, this PC was blocking suspend operations.") +
           QStringLiteral("\n\n") +
           tr("This can be perfectly normal behaviour.  Applications such as fax or web servers, "
              "answering machines and network management tools often need to block suspend "
              "operations.") +
           QStringLiteral("\n\n") + drivers;
  } else if ((computer_->ExecState() & 2) != 0) {
    text = tr("When last checked, this PC was blocking display suspend operations.") +
           QStringLiteral("\n\n") +
           tr("This can be perfectly normal behaviour.  Multimedia applications such as "
              "Presentation software or DVD players usually stop the monitor switching off.") +
           QStringLiteral("\n\n") + drivers;
  } else {
    return;
  }
  errorsBox_->setTitle(caption);
  errors_->setPlainText(text);
  errorsBox_->show();
}

void TPCHistoryForm::fillActions() {
  actions_->clear();
  if (computer_ == nullptr) {
    return;
  }
  // The wait cursor is held for the whole read and fill.
  WaitCursor wait;
  TActionLogReader log;
  // A failed read shows nothing rather than part of the history.
  if (computer_->ReadHistory(log)) {
    for (const TDWAction& action : log.Items()) {
      // Completed actions show their duration. Others show actionTime, falling back to wakeTime
      // when actionTime is 0.
      if (action.IsCompleted()) {
        actions_->addItem(tr("%1 - %2.  Duration: %3")
                              .arg(shortDateTimeText(action.actionTime), actionName(action.code),
                                   DurationText(action.Duration(), 0, false)));
      } else {
        actions_->addItem(tr("%1 - %2.")
                              .arg(shortDateTimeText(action.actionTime != 0 ? action.actionTime
                                                                            : action.wakeTime),
                                   actionName(action.code)));
      }
    }
  }
}

void TPCHistoryForm::fillAwake() {
  awake_->clear();
  if (computer_ == nullptr) {
    return;
  }
  WaitCursor wait;
  // Rows are loaded from the store through the computer's connection for this computer's ID.
  const AwakeRowsData data = LoadAwakeRows(computer_->connection(), {}, computer_->ID());
  // A failed read shows nothing rather than part of the stretches.
  if (!data.error.isEmpty()) {
    return;
  }
  // A stretch with several causes has a row for each, one after the other.
  for (std::size_t i = 0; i < data.rows.size();) {
    const AwakeRow& first = data.rows[i];
    QStringList causes;
    for (; i < data.rows.size() && data.rows[i].start == first.start; ++i) {
      causes << reporttext::AwakeCause(data.rows[i].cause);
    }
    // Minutes are taken from the group's first row only, and the other rows' ends are not used.
    const long minutes = awakeMinutes({first.start, first.end, {}});
    // The end shows its day only when it differs from the start's.
    const QDateTime from = timestampValue(first.start).toDateTime();
    const QDateTime to = timestampValue(first.end).toDateTime();
    auto* item = new QTreeWidgetItem(
        awake_, {shortDateTimeText(first.start),
                 to.date() == from.date() ? QLocale().toString(to.time(), QLocale::ShortFormat)
                                          : shortDateTimeText(first.end),
                 QString::number(minutes), causes.join(QStringLiteral(", "))});
    // The tooltip lists one cause per line for causes too long for the column.
    item->setToolTip(3, causes.join(QLatin1Char('\n')));
  }
  // Only the three time and number columns are fitted to their contents.
  for (int column : {0, 1, 2}) {
    awake_->resizeColumnToContents(column);
  }
}

void TPCHistoryForm::fillSession() {
  session_->clear();
  if (computer_ == nullptr) {
    return;
  }
  // Each entry is shown as "when - text", in the order HistoryEntries returns them.
  for (const StatusEntry& entry : computer_->HistoryEntries()) {
    session_->addItem(shortDateTimeText(entry.when) + QStringLiteral(" - ") + entry.text);
  }
}

// The list is always cleared, while the computer's history is cleared only when a computer is set.
void TPCHistoryForm::ClearSessionHistory() {
  session_->clear();
  if (computer_ != nullptr) {
    computer_->ClearHistory();
  }
}

TScheduleJobForm::TScheduleJobForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("Schedule Defrag"));
  auto* layout = new QVBoxLayout(this);
  auto* intro =
      new QLabel(tr("Set the time for Dozewell to start defrag on your selected PCs."), this);
  intro->setWordWrap(true);
  layout->addWidget(intro);
  none_ = new QRadioButton(tr("Don't defrag this PC"), this);
  automatic_ = new QRadioButton(tr("Automatically defrag this PC:"), this);
  period_ = new QComboBox(this);
  period_->addItems({tr("Once a week"), tr("Once a month")});
  layout->addWidget(none_);
  auto* automaticRow = new QHBoxLayout;
  automaticRow->addWidget(automatic_);
  automaticRow->addWidget(period_);
  automaticRow->addStretch();
  layout->addLayout(automaticRow);
  auto* information = new QGroupBox(tr("Information"), this);
  auto* informationLayout = new QVBoxLayout(information);
  auto* explanation = new QLabel(
      tr("The Windows defragmentation software can take a very long time to fully defragment "
         "large hard drives.") +
          QStringLiteral("\n\n") +
          tr("To allow the maximum defragmentation time, Dozewell will configure defrag to run as "
             "a background task when the PC is restarted rather than running before a shutdown."),
      information);
  explanation->setWordWrap(true);
  informationLayout->addWidget(explanation);
  layout->addWidget(information);
  layout->addStretch();
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // The period combo is enabled only while the automatic choice is checked.
  connect(automatic_, &QRadioButton::toggled, period_, &QComboBox::setEnabled);
  // The default is automatic and weekly. Checking automatic_ emits toggled(true), which enables
  // the combo.
  ChooseAutomatic(false);
  // Wrapped texts take their height only from a width given up front.
  setMinimumSize(460, 300);
  resize(460, 300);
}

void TScheduleJobForm::ChooseNone() {
  none_->setChecked(true);
}

void TScheduleJobForm::ChooseAutomatic(bool monthly) {
  automatic_->setChecked(true);
  period_->setCurrentIndex(monthly ? 1 : 0);
}

// Code 0 means no defrag, 3 means monthly, and any other value means weekly. For example,
// Preset(2) and Preset(5) both choose weekly.
void TScheduleJobForm::Preset(int frequency) {
  if (frequency == 0) {
    ChooseNone();
  } else {
    ChooseAutomatic(frequency == 3);
  }
}

// None gives 0, monthly (index 1) gives 3 and weekly gives 2. So after Preset(5), Frequency()
// returns 2.
int TScheduleJobForm::Frequency() const {
  if (none_->isChecked()) {
    return 0;
  }
  return period_->currentIndex() == 1 ? 3 : 2;
}

}  // namespace dw::ui
