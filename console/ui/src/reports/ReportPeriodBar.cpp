/*
 * Lets the user choose a report period: a combo of preset choices, two date edits that are enabled
 * only for the Dates choice, and a label with the day count. Setting reads the controls back.
 * SetSetting loads them without emitting Changed, while user actions, Choose and ChooseDates each
 * emit Changed once. today_ is the reference date for every period worked out here.
 */
#include "ui/reports/ReportPeriodBar.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace dw::ui {

TReportPeriodBar::TReportPeriodBar(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* caption = new QLabel(tr("Period:"), this);
  choices_ = new QComboBox(this);
  for (PeriodChoice choice : kPeriodChoices) {
    choices_->addItem(PeriodChoiceText(choice), static_cast<int>(choice));
  }
  caption->setBuddy(choices_);
  from_ = new QDateEdit(this);
  to_ = new QDateEdit(this);
  for (QDateEdit* edit : {from_, to_}) {
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
  }
  days_ = new QLabel(this);
  layout->addWidget(caption);
  layout->addWidget(choices_);
  layout->addWidget(from_);
  layout->addWidget(new QLabel(tr("to"), this));
  layout->addWidget(to_);
  layout->addSpacing(12);
  layout->addWidget(days_);
  layout->addStretch();
  // Runs before the connections below and blocks signals itself, so this first load never emits
  // Changed.
  SetSetting({}, QDate::currentDate());

  connect(choices_, &QComboBox::activated, this, [this] {
    showDays();
    emit Changed();
  });
  for (QDateEdit* edit : {from_, to_}) {
    connect(edit, &QDateEdit::userDateChanged, this, [this] {
      showDays();
      emit Changed();
    });
  }
}

PeriodSetting TReportPeriodBar::Setting() const {
  const auto choice = static_cast<PeriodChoice>(choices_->currentData().toInt());
  // Only the Dates choice carries the two dates. Other choices are resolved later against a
  // reference date.
  if (choice != PeriodChoice::Dates) {
    return {choice};
  }
  return {choice, from_->date(), to_->date()};
}

void TReportPeriodBar::SetSetting(const PeriodSetting& setting, const QDate& today) {
  const QSignalBlocker blockChoices(choices_);
  const QSignalBlocker blockFrom(from_);
  const QSignalBlocker blockTo(to_);
  today_ = today;
  choices_->setCurrentIndex(choices_->findData(static_cast<int>(setting.choice)));
  // Dates not chosen yet start on this month.
  const ReportPeriod month = PeriodOf({PeriodChoice::ThisMonth}, today);
  // A date that is not valid falls back to the first day of this month, or to today for the end
  // date.
  from_->setDate(setting.from.isValid() ? setting.from : month.from);
  to_->setDate(setting.to.isValid() ? setting.to : today);
  showDays();
}

void TReportPeriodBar::Choose(PeriodChoice choice) {
  choices_->setCurrentIndex(choices_->findData(static_cast<int>(choice)));
  showDays();
  emit Changed();
}

void TReportPeriodBar::ChooseDates(const QDate& from, const QDate& to) {
  {
    const QSignalBlocker blockFrom(from_);
    const QSignalBlocker blockTo(to_);
    from_->setDate(from);
    to_->setDate(to);
  }
  Choose(PeriodChoice::Dates);
}

void TReportPeriodBar::showDays() {
  // Read back from the controls, so the day count always matches what they show.
  const PeriodSetting setting = Setting();
  const bool dates = setting.choice == PeriodChoice::Dates;
  from_->setEnabled(dates);
  to_->setEnabled(dates);
  days_->setText(PeriodDaysText(PeriodOf(setting, today_)));
}

}  // namespace dw::ui
