// The Holidays window: closed days added and removed for the office and for groups, how the month
// view marks them for each scope, and each group's closed-day scheme; all as stored.
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTextCharFormat>
#include <QTreeWidget>

#include "UiFixture.h"
#include "ui/settings/HolidaysDialog.h"

namespace dw::ui {
namespace {

using testing::ConsoleFixture;

QDate day(int year, int month, int dayOfMonth) {
  return QDate(year, month, dayOfMonth);
}

class HolidaysFormTest : public ConsoleFixture {
 protected:
  void SetUp() override {
    // managerOptions and the console host come from ConsoleFixture; the ASSERT stops this test and
    // prints why the start failed.
    manager_ = std::make_unique<TMPManager>(office_.consoleHost(), managerOptions());
    ASSERT_TRUE(manager_->Start()) << manager_->StartError().toStdString();
    lab_ = manager_->Registry().Groups().AddGroup(QStringLiteral("Lab"))->GroupID();
    sales_ = manager_->Registry().Groups().AddGroup(QStringLiteral("Sales"))->GroupID();
    manager_->Catalogue().ChangeSchemes([&](TPowerSchemesDB& schemes) {
      auto scheme = schemes.NewScheme();
      scheme->SetName("Always Off");
      const TPowerScheme& added = schemes.Add(std::move(scheme));
      // The ASSERT inside the lambda returns only from the lambda.
      ASSERT_TRUE(schemes.SaveSchemes());
      // Stored schemes get their IDs when saved.
      alwaysOff_ = added.ID();
    });
    // The new scheme's ID must differ from kSundayScheme; otherwise a group using it could not be
    // told apart from one left on the default.
    ASSERT_NE(alwaysOff_, ClosedDaySchemes::kSundayScheme);
  }

  // A scope of nullopt closes days for the whole office, and a group ID closes them for that group
  // only, as the stored groupID shows.
  static void add(THolidaysForm& form, std::optional<qint64> scope, QDate first, QDate last,
                  const QString& note) {
    form.SetScope(scope);
    form.FirstDay().setDate(first);
    form.LastDay().setDate(last);
    form.Note().setText(note);
    form.AddDays();
  }
  // The calendar as stored, read again.
  std::vector<ClosedDays> stored() {
    // EXPECT is used here, not ASSERT, because an ASSERT cannot be used in a function that returns
    // a value.
    EXPECT_TRUE(manager_->Holidays().Load());
    return manager_->Holidays().Items();
  }
  // Clicks the day in the month view and removes the entry that selects: its note.
  static QString clickAndRemove(THolidaysForm& form, QDate clicked) {
    // Emitting clicked runs the form's own handler, just as a click in the month view would.
    emit form.Calendar().clicked(clicked);
    const QList<QTreeWidgetItem*> selected = form.Entries().selectedItems();
    // When other than one entry is selected, the test fails and the empty note returned makes the
    // caller's comparison fail too.
    if (selected.size() != 1) {
      ADD_FAILURE() << selected.size() << " entries selected";
      return {};
    }
    // Column 2 holds the note.
    const QString note = selected[0]->text(2);
    form.RemoveSelected();
    return note;
  }
  static void chooseScheme(THolidaysForm& form, qint64 schemeID) {
    const int index = form.ClosedScheme().findData(schemeID);
    ASSERT_GE(index, 0);
    form.ClosedScheme().setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt sends only on user choice, so the signal
    // is emitted here to make the form store the choice.
    emit form.ClosedScheme().activated(index);
  }

  std::unique_ptr<TMPManager> manager_;
  qint64 lab_ = 0;
  qint64 sales_ = 0;
  qint64 alwaysOff_ = 0;
};

TEST_F(HolidaysFormTest, DaysAddedAreStoredAndMarkedForTheirScopeAcrossMonthEnds) {
  THolidaysForm form(*manager_, prompts_);
  add(form, std::nullopt, day(2026, 12, 24), day(2026, 12, 26), QStringLiteral("Christmas"));
  // This range crosses the year end and has a padded note, which is stored trimmed.
  add(form, lab_, day(2026, 12, 30), day(2027, 1, 2), QStringLiteral("  Stocktaking "));
  EXPECT_TRUE(form.Note().text().isEmpty());
  EXPECT_TRUE(prompts_.messages.empty());

  const auto rows = stored();
  ASSERT_EQ(rows.size(), 2U);
  EXPECT_EQ(rows[0].first, day(2026, 12, 24));
  EXPECT_EQ(rows[0].last, day(2026, 12, 26));
  EXPECT_FALSE(rows[0].groupID.has_value());
  EXPECT_EQ(rows[0].note, QStringLiteral("Christmas"));
  EXPECT_EQ(rows[1].first, day(2026, 12, 30));
  EXPECT_EQ(rows[1].last, day(2027, 1, 2));
  EXPECT_EQ(rows[1].groupID, lab_);
  EXPECT_EQ(rows[1].note, QStringLiteral("Stocktaking"));

  const std::optional<qint64> office;
  // The ungrouped scope is a group ID, distinct from the office's nullopt, and it sees no other
  // group's days.
  const std::optional<qint64> ungrouped = TFirebirdGroupList::kUngroupedID;
  const struct {
    const char* name;
    std::optional<qint64> scope;
    int month;  // the page shown: December 2026 or January 2027
    QDate date;
    ClosedMark mark;
  } cases[] = {
      {"office day, office view", office, 12, day(2026, 12, 25), ClosedMark::Office},
      {"a group's day, office view", office, 12, day(2026, 12, 31), ClosedMark::Group},
      {"day between", office, 12, day(2026, 12, 29), ClosedMark::Open},
      {"office day, group view", lab_, 12, day(2026, 12, 24), ClosedMark::Office},
      {"range's December end", lab_, 12, day(2026, 12, 30), ClosedMark::Group},
      {"range's January end", lab_, 1, day(2027, 1, 2), ClosedMark::Group},
      {"December day on January's page", lab_, 1, day(2026, 12, 31), ClosedMark::Group},
      {"January day on December's page", lab_, 12, day(2027, 1, 1), ClosedMark::Group},
      {"after the range", lab_, 1, day(2027, 1, 3), ClosedMark::Open},
      {"other group: office day", sales_, 12, day(2026, 12, 26), ClosedMark::Office},
      {"other group: Lab's day", sales_, 1, day(2027, 1, 1), ClosedMark::Open},
      {"ungrouped: Lab's day", ungrouped, 12, day(2026, 12, 31), ClosedMark::Open},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    form.SetScope(c.scope);
    // The page year follows from the month, since the December page is in 2026 and the January
    // page in 2027.
    form.Calendar().setCurrentPage(c.month == 12 ? 2026 : 2027, c.month);
    EXPECT_EQ(form.MarkOf(c.date), c.mark);
    // What the month view paints.
    EXPECT_EQ(form.Calendar().dateTextFormat(c.date).hasProperty(QTextFormat::BackgroundBrush),
              c.mark != ClosedMark::Open);
  }

  const struct {
    const char* name;
    std::optional<qint64> scope;
    int entries;
  } lists[] = {{"office", office, 2}, {"Lab", lab_, 2}, {"Sales", sales_, 1}};
  for (const auto& l : lists) {
    SCOPED_TRACE(l.name);
    form.SetScope(l.scope);
    EXPECT_EQ(form.Entries().topLevelItemCount(), l.entries);
  }
}

TEST_F(HolidaysFormTest, AClickedDayIsPickedAndItsEntryRemovedAlone) {
  THolidaysForm form(*manager_, prompts_);
  add(form, std::nullopt, day(2026, 12, 24), day(2026, 12, 26), QStringLiteral("Christmas"));
  add(form, lab_, day(2026, 12, 25), day(2026, 12, 28), QStringLiteral("Lab move"));
  form.Calendar().setCurrentPage(2026, 12);

  // The 27th lies only in Lab's 25-28 range, so that entry alone is selected and removed. The
  // click also sets both date fields to the clicked day.
  EXPECT_EQ(clickAndRemove(form, day(2026, 12, 27)), QStringLiteral("Lab move"));
  EXPECT_EQ(form.FirstDay().date(), day(2026, 12, 27));
  EXPECT_EQ(form.LastDay().date(), day(2026, 12, 27));

  const auto rows = stored();
  ASSERT_EQ(rows.size(), 1U);
  EXPECT_EQ(rows[0].note, QStringLiteral("Christmas"));
  EXPECT_EQ(form.Entries().topLevelItemCount(), 1);
  EXPECT_EQ(form.MarkOf(day(2026, 12, 27)), ClosedMark::Open);
  EXPECT_FALSE(
      form.Calendar().dateTextFormat(day(2026, 12, 27)).hasProperty(QTextFormat::BackgroundBrush));
  EXPECT_EQ(form.MarkOf(day(2026, 12, 25)), ClosedMark::Office);

  // A day closed twice picks the first entry; the other stays.
  add(form, lab_, day(2026, 12, 25), day(2026, 12, 25), QStringLiteral("Lab again"));
  // The 25th is in both Christmas and "Lab again", and the click picks Christmas, the first.
  EXPECT_EQ(clickAndRemove(form, day(2026, 12, 25)), QStringLiteral("Christmas"));
  const auto left = stored();
  ASSERT_EQ(left.size(), 1U);
  EXPECT_EQ(left[0].note, QStringLiteral("Lab again"));
  EXPECT_TRUE(prompts_.messages.empty());
}

TEST_F(HolidaysFormTest, TheLastDayNeverComesBeforeTheFirst) {
  THolidaysForm form(*manager_, prompts_);
  form.FirstDay().setDate(day(2026, 12, 24));
  // Setting the last day before the first lifts it to the first day, 24th; moving the first day
  // past the last, to 28th, pushes the last day along with it.
  form.LastDay().setDate(day(2026, 12, 20));
  EXPECT_EQ(form.LastDay().date(), day(2026, 12, 24));
  form.LastDay().setDate(day(2026, 12, 26));
  form.FirstDay().setDate(day(2026, 12, 28));
  EXPECT_EQ(form.LastDay().date(), day(2026, 12, 28));
  form.AddDays();
  const auto rows = stored();
  ASSERT_EQ(rows.size(), 1U);
  // The stored range covers the single day 28th.
  EXPECT_EQ(rows[0].first, rows[0].last);
}

TEST_F(HolidaysFormTest, EachGroupKeepsTheClosedDaySchemeChosenForIt) {
  {
    THolidaysForm form(*manager_, prompts_);
    // The whole office has no scheme of its own.
    EXPECT_FALSE(form.ClosedScheme().isEnabled());
    form.SetScope(lab_);
    ASSERT_TRUE(form.ClosedScheme().isEnabled());
    // A group with nothing stored shows kSundayScheme.
    EXPECT_EQ(form.ClosedScheme().currentData().toLongLong(), ClosedDaySchemes::kSundayScheme);
    chooseScheme(form, alwaysOff_);
  }
  // Reloading reads back what the first form stored for Lab, while Sales, never touched, still
  // reports kSundayScheme.
  ASSERT_TRUE(manager_->Holidays().Load());
  EXPECT_EQ(manager_->Holidays().Schemes().For(lab_), alwaysOff_);
  EXPECT_EQ(manager_->Holidays().Schemes().For(sales_), ClosedDaySchemes::kSundayScheme);

  THolidaysForm form(*manager_, prompts_);
  form.SetScope(sales_);
  EXPECT_EQ(form.ClosedScheme().currentData().toLongLong(), ClosedDaySchemes::kSundayScheme);
  form.SetScope(lab_);
  EXPECT_EQ(form.ClosedScheme().currentData().toLongLong(), alwaysOff_);
  chooseScheme(form, ClosedDaySchemes::kSundayScheme);
  // Choosing in the open form is stored at once, as this reload shows before the form is gone.
  ASSERT_TRUE(manager_->Holidays().Load());
  EXPECT_EQ(manager_->Holidays().Schemes().For(lab_), ClosedDaySchemes::kSundayScheme);
  EXPECT_TRUE(prompts_.messages.empty());
}

TEST_F(HolidaysFormTest, AClosedDaySchemeDeletedSinceShowsAsSundays) {
  // Lab's stored scheme is deleted afterwards, so its ID matches no list entry.
  ASSERT_TRUE(manager_->Holidays().SetClosedScheme(lab_, alwaysOff_));
  manager_->Catalogue().ChangeSchemes([&](TPowerSchemesDB& schemes) {
    ASSERT_TRUE(schemes.DeleteScheme(static_cast<std::int32_t>(alwaysOff_)));
    ASSERT_TRUE(schemes.LoadSchemes());
  });
  THolidaysForm form(*manager_, prompts_);
  form.SetScope(lab_);
  // With no match, the list shows its first entry, which is kSundayScheme.
  EXPECT_EQ(form.ClosedScheme().currentIndex(), 0);
  EXPECT_EQ(form.ClosedScheme().currentData().toLongLong(), ClosedDaySchemes::kSundayScheme);
}

}  // namespace
}  // namespace dw::ui
