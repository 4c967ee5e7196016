/*
 * Edits the office's closed-day calendar. A scope combo picks either the whole office or one
 * group, and the entry list, month view, add box and scheme chooser all follow that scope. Entries
 * live in manager_.Holidays(). Each add or remove goes through it, and then the list and month
 * colours are rebuilt from its Items. MarkOf colours each visible day, and a whole-office closure
 * outranks a group one. For a chosen group, the scheme combo shows and stores the power scheme its
 * PCs keep on closed days, with each PC's Sunday scheme as the first entry.
 */
#include "ui/settings/HolidaysDialog.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCharFormat>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "management/manager/UserPrompts.h"
#include "management/manager/WorkManager.h"
#include "ui/schemes/SchemeListRows.h"

namespace dw::ui {

namespace {

// Shared by the month view's day formats and the legend swatches, so the two always agree.
const QColor kOfficeColour(0xf4, 0xb6, 0xb0);
const QColor kGroupColour(0xfb, 0xdc, 0x9a);

// The order matches the header labels. kDaysColumn also carries each entry's id under
// Qt::UserRole.
enum Column { kDaysColumn, kScopeColumn, kNoteColumn };

QString dayText(QDate day) {
  return QLocale().toString(day, QStringLiteral("ddd d MMM yyyy"));
}

// As short as the range allows: "Mon 4 Jan 2027", "24\u201326 Dec 2026", "28 Nov \u2013 2 Dec
// 2026", "31 Dec 2026 \u2013 1 Jan 2027".
QString daysText(const ClosedDays& days) {
  const QLocale locale;
  const QDate first = days.first;
  const QDate last = days.last;
  if (first == last) {
    return dayText(first);
  }
  // The last date always carries its year. The first date drops the year, and then the month, when
  // they match the last date's.
  const QString end = locale.toString(last, QStringLiteral("d MMM yyyy"));
  if (first.year() != last.year()) {
    return QStringLiteral("%1 \u2013 %2")
        .arg(locale.toString(first, QStringLiteral("d MMM yyyy")), end);
  }
  if (first.month() != last.month()) {
    return QStringLiteral("%1 \u2013 %2").arg(locale.toString(first, QStringLiteral("d MMM")), end);
  }
  return QStringLiteral("%1\u2013%2").arg(first.day()).arg(end);
}

// A small square of the colour, for the legend under the month view.
QLabel* swatch(const QColor& colour, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setFixedSize(14, 14);
  label->setStyleSheet(
      QStringLiteral("background: %1; border: 1px solid palette(mid);").arg(colour.name()));
  return label;
}

}  // namespace

THolidaysForm::THolidaysForm(TMPManager& manager, UserPrompts& prompts, QWidget* parent)
    : QDialog(parent), manager_(manager), prompts_(prompts) {
  setWindowTitle(tr("Holidays"));
  // Another console may have changed the calendar since this one loaded it.
  if (!manager_.Holidays().Load()) {
    // The dialog still opens after a failed load and shows whatever entries Holidays() already
    // holds.
    prompts_.Error(manager_.Holidays().LastError());
  }
  auto* layout = new QVBoxLayout(this);

  auto* scopeRow = new QHBoxLayout;
  scope_ = new QComboBox(this);
  scope_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  auto* scopeLabel = new QLabel(tr("Closed days of:"), this);
  scopeLabel->setBuddy(scope_);
  scopeRow->addWidget(scopeLabel);
  scopeRow->addWidget(scope_);
  scopeRow->addStretch();
  layout->addLayout(scopeRow);

  auto* views = new QGridLayout;
  calendar_ = new QCalendarWidget(this);
  calendar_->setGridVisible(true);
  calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  views->addWidget(calendar_, 0, 0);
  entries_ = new QTreeWidget(this);
  entries_->setHeaderLabels({tr("Days"), tr("Closed for"), tr("Note")});
  entries_->setRootIsDecorated(false);
  entries_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // A long note is cut short rather than the list scrolled sideways.
  entries_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  entries_->header()->setSectionResizeMode(kNoteColumn, QHeaderView::Stretch);
  entries_->setMinimumWidth(420);
  views->addWidget(entries_, 0, 1);
  auto* legend = new QHBoxLayout;
  legend->addWidget(swatch(kOfficeColour, this));
  legend->addWidget(new QLabel(tr("Whole office closed"), this));
  legend->addSpacing(12);
  legend->addWidget(swatch(kGroupColour, this));
  legend->addWidget(new QLabel(tr("Group closed"), this));
  legend->addStretch();
  views->addLayout(legend, 1, 0);
  remove_ = new QPushButton(tr("&Remove"), this);
  remove_->setEnabled(false);
  auto* removeRow = new QHBoxLayout;
  removeRow->addStretch();
  removeRow->addWidget(remove_);
  views->addLayout(removeRow, 1, 1);
  views->setColumnStretch(1, 1);
  layout->addLayout(views, 1);

  auto* addBox = new QGroupBox(this);
  addBox_ = addBox;
  auto* addRow = new QHBoxLayout(addBox);
  first_ = new QDateEdit(QDate::currentDate(), addBox);
  last_ = new QDateEdit(QDate::currentDate(), addBox);
  for (QDateEdit* edit : {first_, last_}) {
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("ddd d MMM yyyy"));
  }
  // This sets the minimum for the starting date only; the connection below keeps it in step with
  // first_. Raising the minimum past last_'s date moves last_ forward to it.
  last_->setMinimumDate(first_->date());
  note_ = new QLineEdit(addBox);
  note_->setMaxLength(THolidayCalendar::kNoteLength);
  note_->setPlaceholderText(tr("Christmas, stocktaking..."));
  auto* add = new QPushButton(tr("&Add"), addBox);
  addRow->addWidget(new QLabel(tr("From"), addBox));
  addRow->addWidget(first_);
  addRow->addWidget(new QLabel(tr("to"), addBox));
  addRow->addWidget(last_);
  addRow->addWidget(new QLabel(tr("Note"), addBox));
  addRow->addWidget(note_, 1);
  addRow->addWidget(add);
  layout->addWidget(addBox);

  auto* schemeBox = new QGroupBox(tr("Closed-day scheme"), this);
  auto* schemeRow = new QHBoxLayout(schemeBox);
  schemeLabel_ = new QLabel(schemeBox);
  scheme_ = new QComboBox(schemeBox);
  scheme_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  schemeRow->addWidget(schemeLabel_);
  schemeRow->addWidget(scheme_);
  schemeRow->addStretch();
  layout->addWidget(schemeBox);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  // The combos are filled before their signals are connected, so filling them triggers neither
  // scopeChanged nor schemeChosen. scopeChanged is then run once by hand.
  fillScopes();
  fillSchemes();
  connect(scope_, &QComboBox::currentIndexChanged, this, &THolidaysForm::scopeChanged);
  connect(calendar_, &QCalendarWidget::currentPageChanged, this, &THolidaysForm::markMonth);
  connect(calendar_, &QCalendarWidget::clicked, this, &THolidaysForm::dayClicked);
  // The last day never comes before the first.
  connect(first_, &QDateEdit::dateChanged, last_, &QDateEdit::setMinimumDate);
  connect(add, &QPushButton::clicked, this, &THolidaysForm::AddDays);
  connect(note_, &QLineEdit::returnPressed, this, &THolidaysForm::AddDays);
  connect(remove_, &QPushButton::clicked, this, &THolidaysForm::RemoveSelected);
  connect(entries_, &QTreeWidget::itemSelectionChanged, this,
          [this] { remove_->setEnabled(!entries_->selectedItems().isEmpty()); });
  // activated fires only on a user's choice, not on setCurrentIndex, so the updates made by
  // showScheme never store anything.
  connect(scheme_, &QComboBox::activated, this, &THolidaysForm::schemeChosen);
  scopeChanged();
  // The width is fixed at 820, and the height comes from the layout's size hint.
  resize(820, sizeHint().height());
}

// The whole-office entry at index 0 carries no data, so an invalid QVariant reads as nullopt.
// Group entries carry their GroupID.
std::optional<qint64> THolidaysForm::Scope() const {
  const QVariant group = scope_->currentData();
  return group.isValid() ? std::optional<qint64>(group.toLongLong()) : std::nullopt;
}

// An unknown group id makes findData return -1, which leaves no current item, and Scope then reads
// as the whole office. The index change runs scopeChanged.
void THolidaysForm::SetScope(std::optional<qint64> groupID) {
  scope_->setCurrentIndex(groupID ? scope_->findData(*groupID) : 0);
}

// Groups follow the registry's order, each with its GroupID as item data.
void THolidaysForm::fillScopes() {
  scope_->addItem(tr("The whole office"));
  const TFirebirdGroupList& groups = manager_.Registry().Groups();
  for (int i = 0; i < groups.Count(); ++i) {
    scope_->addItem(groups.Item(i)->GroupName(), groups.Item(i)->GroupID());
  }
}

// Entry 0 holds ClosedDaySchemes::kSundayScheme. Stored schemes follow in SortedSchemeRows order,
// with their ids cast to qint64 as item data.
void THolidaysForm::fillSchemes() {
  scheme_->addItem(tr("Each PC's Sunday scheme"), ClosedDaySchemes::kSundayScheme);
  manager_.Catalogue().ReadSchemes([this](const TPowerSchemes& schemes) {
    for (const SchemeRow& row : SortedSchemeRows(schemes)) {
      scheme_->addItem(SchemeRowCaption(row), static_cast<qint64>(row.id));
    }
  });
}

// An id with no group in the registry is named as a deleted group rather than left blank.
QString THolidaysForm::scopeText(const std::optional<qint64>& groupID) const {
  if (!groupID) {
    return tr("The whole office");
  }
  const TGroupInfo* group = manager_.Registry().Groups().FindGroupById(*groupID);
  return group ? group->GroupName() : tr("A deleted group");
}

// The whole-office scope shows every entry. A group scope shows office-wide entries plus that
// group's own: with scope 7, entries for group 7 or for no group show, and one for group 9 does
// not.
bool THolidaysForm::shown(const ClosedDays& days) const {
  const std::optional<qint64> scope = Scope();
  return !scope || !days.groupID || days.groupID == scope;
}

// An office-wide match returns at once. A group match only records Group and keeps looking,
// because a later entry may close the whole office.
ClosedMark THolidaysForm::MarkOf(QDate day) const {
  ClosedMark mark = ClosedMark::Open;
  for (const ClosedDays& days : manager_.Holidays().Items()) {
    if (day < days.first || day > days.last || !shown(days)) {
      continue;
    }
    if (!days.groupID) {
      return ClosedMark::Office;
    }
    mark = ClosedMark::Group;
  }
  return mark;
}

void THolidaysForm::scopeChanged() {
  addBox_->setTitle(Scope() ? tr("Close days for %1").arg(scopeText(Scope()))
                            : tr("Close days for the whole office"));
  showEntries();
  markMonth();
  showScheme();
}

// The list is rebuilt from scratch, so any selection is lost. Each row keeps its entry id for
// RemoveSelected and dayClicked.
void THolidaysForm::showEntries() {
  entries_->clear();
  for (const ClosedDays& days : manager_.Holidays().Items()) {
    if (!shown(days)) {
      continue;
    }
    auto* item =
        new QTreeWidgetItem(entries_, {daysText(days), scopeText(days.groupID), days.note});
    item->setData(kDaysColumn, Qt::UserRole, days.id);
  }
}

void THolidaysForm::markMonth() {
  // A null QDate clears the formats of every date, which removes colours left over from the
  // previous page or scope.
  calendar_->setDateTextFormat(QDate(), QTextCharFormat());
  // The page shows up to six weeks around its month; entries may span years, so only those days
  // are looked at.
  const QDate month(calendar_->yearShown(), calendar_->monthShown(), 1);
  // For March in a non-leap year the loop runs from 22 February to 15 April, since 1 April plus 14
  // days is included.
  for (QDate day = month.addDays(-7); day <= month.addMonths(1).addDays(14); day = day.addDays(1)) {
    const ClosedMark mark = MarkOf(day);
    if (mark == ClosedMark::Open) {
      continue;
    }
    QTextCharFormat format;
    format.setBackground(mark == ClosedMark::Office ? kOfficeColour : kGroupColour);
    format.setFontWeight(QFont::Bold);
    calendar_->setDateTextFormat(day, format);
  }
}

// With the whole office chosen, the combo is disabled and shows entry 0, because the closed-day
// scheme is kept per group.
void THolidaysForm::showScheme() {
  const std::optional<qint64> scope = Scope();
  scheme_->setEnabled(scope.has_value());
  if (!scope) {
    schemeLabel_->setText(tr("Each group keeps its own scheme on closed days; choose a group."));
    scheme_->setCurrentIndex(0);
    return;
  }
  schemeLabel_->setText(tr("On closed days the PCs of %1 keep:").arg(scopeText(scope)));
  // A scheme deleted since it was chosen leaves the group with Sunday's, the first entry.
  scheme_->setCurrentIndex(
      std::max(0, scheme_->findData(manager_.Holidays().Schemes().For(*scope))));
}

// After a failed store the combo is reset from the stored value, so it never shows a choice that
// was not kept.
void THolidaysForm::schemeChosen() {
  const std::optional<qint64> scope = Scope();
  if (!scope) {
    return;
  }
  if (!manager_.Holidays().SetClosedScheme(*scope, scheme_->currentData().toLongLong())) {
    prompts_.Error(
        tr("The closed-day scheme could not be stored:\n%1").arg(manager_.Holidays().LastError()));
    showScheme();
  }
}

// Both dates take the clicked day, so Add would close just that day.
void THolidaysForm::dayClicked(QDate day) {
  first_->setDate(day);
  last_->setDate(day);
  // The first entry that closes the day, ready to be removed.
  entries_->clearSelection();
  for (int i = 0; i < entries_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = entries_->topLevelItem(i);
    const qint64 id = item->data(kDaysColumn, Qt::UserRole).toLongLong();
    const auto& items = manager_.Holidays().Items();
    // Each row's id is looked up in Items to get its range. A row whose id is no longer there is
    // skipped.
    const auto entry = std::ranges::find(items, id, &ClosedDays::id);
    if (entry != items.end() && day >= entry->first && day <= entry->last) {
      item->setSelected(true);
      entries_->scrollToItem(item);
      return;
    }
  }
}

void THolidaysForm::AddDays() {
  // The entry takes the current scope as its group, so an office-wide entry can be added only
  // while the whole office is chosen.
  ClosedDays days{-1, first_->date(), last_->date(), Scope(), note_->text().trimmed()};
  if (!manager_.Holidays().Add(days)) {
    prompts_.Error(
        tr("The closed days could not be stored:\n%1").arg(manager_.Holidays().LastError()));
    return;
  }
  // The note is cleared only after a successful add, so a failed add keeps the typed text.
  note_->clear();
  showEntries();
  markMonth();
}

// Stops at the first failure. Entries removed before it stay removed, and the list and month are
// rebuilt either way.
void THolidaysForm::RemoveSelected() {
  for (QTreeWidgetItem* item : entries_->selectedItems()) {
    if (!manager_.Holidays().Remove(item->data(kDaysColumn, Qt::UserRole).toLongLong())) {
      prompts_.Error(
          tr("The closed days could not be removed:\n%1").arg(manager_.Holidays().LastError()));
      break;
    }
  }
  showEntries();
  markMonth();
}

}  // namespace dw::ui
