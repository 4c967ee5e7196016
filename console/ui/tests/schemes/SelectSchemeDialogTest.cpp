// The scheme selection dialog: what each choice gives, and how seven preset days choose.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTreeWidget>

#include "shared/uPowerSchemes.h"
#include "ui/schemes/SelectSchemeDialog.h"

namespace dw::ui {
namespace {

using Week = TSelectSchemeForm::Week;
using Choice = TSelectSchemeForm::Choice;

// Two schemes share the name Office, so sorting must fall back to the description. The blank
// description of night checks that no bracket is shown for it.
class SelectSchemeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    add(12, "Office", "Weekdays");
    add(7, "night", "  ");
    add(30, "Office", "Always on");
  }
  void add(std::int32_t id, const std::string& name, const std::string& description) {
    auto scheme = schemes_.NewScheme();
    scheme->SetID(id);
    scheme->SetName(name);
    scheme->SetDescription(description);
    schemes_.Add(std::move(scheme));
  }
  // Clearing first leaves exactly one scheme selected.
  void selectRow(TSelectSchemeForm& form, int row) {
    form.List()->clearSelection();
    form.List()->topLevelItem(row)->setSelected(true);
  }

  TPowerSchemes schemes_;
};

TEST_F(SelectSchemeTest, ListsSortByNameThenDescriptionAndDaysOfferNoneFirst) {
  TSelectSchemeForm form(schemes_);
  ASSERT_EQ(form.List()->topLevelItemCount(), 3);
  // night sorts before Office, so the name order ignores case. The two Office rows follow by
  // description: "Always on", then Weekdays.
  EXPECT_EQ(form.List()->topLevelItem(0)->text(0), QStringLiteral("night"));
  EXPECT_EQ(form.List()->topLevelItem(1)->text(1), QStringLiteral("Always on"));
  EXPECT_EQ(form.List()->topLevelItem(2)->text(1), QStringLiteral("Weekdays"));
  QStringList entries;
  for (int i = 0; i < form.DayList(7)->count(); ++i) {
    entries << form.DayList(7)->itemText(i);
  }
  // The day lists start with None, and a blank description leaves the name bare.
  EXPECT_EQ(entries, (QStringList{QStringLiteral("None"), QStringLiteral("night"),
                                  QStringLiteral("Office (Always on)"),
                                  QStringLiteral("Office (Weekdays)")}));
}

TEST_F(SelectSchemeTest, EachChoiceGivesItsWeek) {
  TSelectSchemeForm form(schemes_);
  // A new dialog offers one scheme for every day, and OK waits for a scheme.
  EXPECT_EQ(form.Chosen(), Choice::EveryDay);
  EXPECT_FALSE(form.OkButton()->isEnabled());
  selectRow(form, 2);
  EXPECT_TRUE(form.OkButton()->isEnabled());
  // Every day gets the selected scheme's ID: row 2 is "Office (Weekdays)", ID 12.
  EXPECT_EQ(form.Results(), (Week{12, 12, 12, 12, 12, 12, 12}));

  form.SetChoice(Choice::NoScheme);
  EXPECT_TRUE(form.OkButton()->isEnabled());
  EXPECT_FALSE(form.List()->isEnabled());
  EXPECT_TRUE(form.NoScheme());
  // -1 marks a day with no scheme.
  EXPECT_EQ(form.Results(), (Week{-1, -1, -1, -1, -1, -1, -1}));

  form.SetChoice(Choice::Daily);
  EXPECT_TRUE(form.OkButton()->isEnabled());
  // Day lists are numbered from 1: DayList(1) fills the first Week slot and DayList(6) the sixth.
  // The days left alone stay None, which reads as -1.
  form.DayList(1)->setCurrentIndex(form.DayList(1)->findData(30));
  form.DayList(6)->setCurrentIndex(form.DayList(6)->findData(7));
  EXPECT_EQ(form.Results(), (Week{30, -1, -1, -1, -1, 7, -1}));
}

TEST_F(SelectSchemeTest, PresetDaysChooseTheMatchingChoice) {
  struct Case {
    const char* name;
    Week preset;
    Choice choice;
    Week results;
    bool okEnabled;
  };
  // An ID that no scheme has, such as 99, reads back as -1. When every day has it, nothing is
  // selected and OK stays off.
  const Case cases[] = {
      {"no day has a scheme",
       {-1, -1, -1, -1, -1, -1, -1},
       Choice::NoScheme,
       {-1, -1, -1, -1, -1, -1, -1},
       true},
      {"every day the same", {7, 7, 7, 7, 7, 7, 7}, Choice::EveryDay, {7, 7, 7, 7, 7, 7, 7}, true},
      // The scheme is gone: nothing is selected, so OK waits for one to be picked.
      {"every day a deleted scheme",
       {99, 99, 99, 99, 99, 99, 99},
       Choice::EveryDay,
       {-1, -1, -1, -1, -1, -1, -1},
       false},
      {"days differ",
       {12, 12, 12, 12, 12, 30, 99},
       Choice::Daily,
       {12, 12, 12, 12, 12, 30, -1},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TSelectSchemeForm form(schemes_);
    form.Preset(c.preset);
    EXPECT_EQ(form.Chosen(), c.choice);
    EXPECT_EQ(form.Results(), c.results);
    EXPECT_EQ(form.OkButton()->isEnabled(), c.okEnabled);
  }
}

}  // namespace
}  // namespace dw::ui
