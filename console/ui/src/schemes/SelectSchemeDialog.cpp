/*
 * Asks which power schemes apply to the selected PCs: none, one scheme for every day, or a
 * separate scheme per weekday. The three radio buttons switch a stacked widget between the sorted
 * scheme list and seven day combo boxes. choiceChanged keeps OK enabled only while the choice is
 * complete. Preset loads a Week of scheme IDs into the widgets and Results reads one back, with -1
 * meaning no scheme for that day.
 */
#include "ui/schemes/SelectSchemeDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "schemes/SchemeTaskLook.h"
#include "shared/uPowerSchemes.h"
#include "ui/schemes/SchemeListRows.h"

namespace dw::ui {

namespace {

// The scheme ID is stored under this role in the list rows; combo items added with addItem use the
// same UserRole, which is the role findData searches by default.
constexpr int kIdRole = Qt::UserRole;
constexpr int kListPage = 0;
constexpr int kDailyPage = 1;

// Monday comes first, so index 0 here, in days_ and in a Week is Monday, and DayList(1) returns
// it.
const std::array<const char*, 7> kDayNames{QT_TRANSLATE_NOOP("TSelectSchemeForm", "Monday"),
                                           QT_TRANSLATE_NOOP("TSelectSchemeForm", "Tuesday"),
                                           QT_TRANSLATE_NOOP("TSelectSchemeForm", "Wednesday"),
                                           QT_TRANSLATE_NOOP("TSelectSchemeForm", "Thursday"),
                                           QT_TRANSLATE_NOOP("TSelectSchemeForm", "Friday"),
                                           QT_TRANSLATE_NOOP("TSelectSchemeForm", "Saturday"),
                                           QT_TRANSLATE_NOOP("TSelectSchemeForm", "Sunday")};

}  // namespace

TSelectSchemeForm::TSelectSchemeForm(const TPowerSchemes& schemes, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(tr("Select a Scheme"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(tr("Select the Power Scheme to apply to your selected PCs"), this));
  none_ = new QRadioButton(tr("No Scheme"), this);
  everyDay_ = new QRadioButton(tr("Use one of these for every day of the week"), this);
  daily_ = new QRadioButton(tr("Use different schemes on different days"), this);
  for (QRadioButton* radio : {none_, everyDay_, daily_}) {
    layout->addWidget(radio);
    connect(radio, &QRadioButton::toggled, this, &TSelectSchemeForm::choiceChanged);
  }

  // Sorted once, so the list and every day box show the schemes in the same order.
  const std::vector<SchemeRow> rows = SortedSchemeRows(schemes);
  pages_ = new QStackedWidget(this);
  list_ = new QTreeWidget(pages_);
  list_->setColumnCount(2);
  list_->setHeaderLabels({tr("Name"), tr("Description")});
  list_->setRootIsDecorated(false);
  list_->setColumnWidth(0, 170);
  const QIcon icon = SchemeArtwork(QStringLiteral("scheme.svg"));
  for (const SchemeRow& row : rows) {
    auto* item = new QTreeWidgetItem(list_, {row.name, row.description});
    item->setIcon(0, icon);
    item->setData(0, kIdRole, row.id);
  }
  pages_->insertWidget(kListPage, list_);

  auto* daily = new QGroupBox(tr("Daily Power Schemes"), pages_);
  auto* dailyLayout = new QFormLayout(daily);
  for (std::size_t day = 0; day < days_.size(); ++day) {
    auto* box = new QComboBox(daily);
    // "None" comes first and stores -1, so index 0 of every day box means no scheme.
    box->addItem(tr("None"), -1);
    for (const SchemeRow& row : rows) {
      box->addItem(SchemeRowCaption(row), row.id);
    }
    days_[day] = box;
    dailyLayout->addRow(tr(kDayNames[day]), box);
  }
  pages_->insertWidget(kDailyPage, daily);
  layout->addWidget(pages_, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(list_, &QTreeWidget::itemSelectionChanged, this, &TSelectSchemeForm::choiceChanged);
  layout->addWidget(buttons);
  everyDay_->setChecked(true);
  choiceChanged();
  resize(460, 400);
}

QComboBox* TSelectSchemeForm::DayList(int day) const {
  // Days are numbered 1 to 7 starting from Monday; any other number gives null.
  return day >= 1 && day <= 7 ? days_[static_cast<std::size_t>(day - 1)] : nullptr;
}

void TSelectSchemeForm::SetChoice(Choice choice) {
  (choice == Choice::NoScheme   ? none_
   : choice == Choice::EveryDay ? everyDay_
                                : daily_)
      ->setChecked(true);
}

TSelectSchemeForm::Choice TSelectSchemeForm::Chosen() const {
  // The every-day choice is reported whenever neither of the other two radios is checked.
  return none_->isChecked()    ? Choice::NoScheme
         : daily_->isChecked() ? Choice::Daily
                               : Choice::EveryDay;
}

// This runs on each radio's toggled signal, which fires for both the radio being cleared and the
// radio being set, and on list selection changes. It only reads the current state, so the repeat
// calls do no harm.
void TSelectSchemeForm::choiceChanged() {
  const Choice choice = Chosen();
  pages_->setCurrentIndex(choice == Choice::Daily ? kDailyPage : kListPage);
  list_->setEnabled(choice == Choice::EveryDay);
  // One scheme for every day needs exactly one selected row; the none and daily choices are always
  // complete.
  ok_->setEnabled(choice != Choice::EveryDay || list_->selectedItems().size() == 1);
}

void TSelectSchemeForm::Preset(const Week& days) {
  // All -1 is tested first, because an all-none week is also "all same".
  const bool allNone = std::all_of(days.begin(), days.end(), [](qint32 id) { return id == -1; });
  const bool allSame =
      std::all_of(days.begin(), days.end(), [&days](qint32 id) { return id == days[0]; });
  list_->clearSelection();
  if (allNone) {
    SetChoice(Choice::NoScheme);
  } else if (allSame) {
    SetChoice(Choice::EveryDay);
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = list_->topLevelItem(i);
      // An ID with no matching row leaves nothing selected, so OK stays disabled.
      if (item->data(0, kIdRole).toInt() == days[0]) {
        list_->setCurrentItem(item);
        list_->scrollToItem(item);
        list_->setFocus();
      }
    }
  } else {
    SetChoice(Choice::Daily);
    for (std::size_t day = 0; day < days.size(); ++day) {
      // A day whose ID is not in its box falls back to index 0 ("None"), because findData gives -1
      // and max raises it to 0. For example, {3,3,3,3,3,-1,-1} gives five days of scheme 3 with
      // the weekend on "None".
      days_[day]->setCurrentIndex(std::max(0, days_[day]->findData(days[day])));
    }
  }
  // Refreshes the page and OK state after the selection has changed.
  choiceChanged();
}

TSelectSchemeForm::Week TSelectSchemeForm::Results() const {
  Week week;
  // Every day starts as -1, so the none choice, or the every-day choice without a single selected
  // row, returns a week of -1.
  week.fill(-1);
  switch (Chosen()) {
    case Choice::NoScheme:
      break;
    case Choice::EveryDay: {
      const auto selected = list_->selectedItems();
      if (selected.size() == 1) {
        week.fill(selected.front()->data(0, kIdRole).toInt());
      }
      break;
    }
    case Choice::Daily:
      for (std::size_t day = 0; day < week.size(); ++day) {
        // Each box's data is its scheme ID, or -1 for "None".
        week[day] = days_[day]->currentData().toInt();
      }
      break;
  }
  return week;
}

}  // namespace dw::ui
