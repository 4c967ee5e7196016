// The Holidays window over an office's December: Christmas and New Year for everyone, and a
// stocktaking closure of the workshop, shown for the workshop with its own closed-day scheme.
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>

#include "ShotConsole.h"
#include "Shots.h"
#include "management/manager/UserPrompts.h"
#include "ui/settings/HolidaysDialog.h"

namespace dw::shots {
namespace {

// Lets the form run with nobody to answer it: every confirmation is answered yes, information is
// dropped and errors go to stderr.
class SilentPrompts : public UserPrompts {
 public:
  bool Confirm(const QString&) override { return true; }
  void Information(const QString&) override {}
  void Error(const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
};

// Registers the "holidays" shot. It builds two groups, two schemes and four closed-day ranges in a
// fresh console, then pictures the form scoped to the workshop.
ShotRegistrar registrar("holidays", [](ShotContext& shots) {
  ShotConsole console(false);
  TMPManager& manager = console.manager();
  (void)manager.Registry().Groups().AddGroup(QStringLiteral("Accounts"));
  const qint64 workshop =
      manager.Registry().Groups().AddGroup(QStringLiteral("Workshop"))->GroupID();
  manager.Catalogue().ChangeSchemes([&](TPowerSchemesDB& schemes) {
    const TPowerScheme* standby = nullptr;
    // After the loop, standby points at the last scheme added, "Standby All Day", which becomes
    // the workshop's closed-day scheme.
    for (const char* name : {"Office Day", "Standby All Day"}) {
      auto scheme = schemes.NewScheme();
      scheme->SetName(name);
      standby = &schemes.Add(std::move(scheme));
    }
    (void)schemes.SaveSchemes();
    (void)manager.Holidays().SetClosedScheme(workshop, standby->ID());
  });
  // A range whose group is std::nullopt closes the whole office, and one with the workshop id
  // closes only the workshop. Both ends are given as dates, so Christmas covers 24 to 26 December
  // and New Year runs into 2027.
  const struct {
    QDate first;
    QDate last;
    std::optional<qint64> group;
    const char* note;
  } closed[] = {
      {QDate(2026, 12, 24), QDate(2026, 12, 26), std::nullopt, "Christmas"},
      {QDate(2026, 12, 28), QDate(2026, 12, 30), workshop, "Stocktaking"},
      {QDate(2026, 12, 31), QDate(2027, 1, 1), std::nullopt, "New Year"},
      {QDate(2027, 1, 4), QDate(2027, 1, 4), workshop, "Boiler service"},
  };
  for (const auto& c : closed) {
    // Each range is added with -1 in the id's place and the note converted from Latin-1.
    ClosedDays days{-1, c.first, c.last, c.group, QString::fromLatin1(c.note)};
    (void)manager.Holidays().Add(days);
  }

  SilentPrompts prompts;
  ui::THolidaysForm form(manager, prompts);
  // The scope is set before the calendar and fields are filled, so the picture shows the
  // workshop's view of the closed days.
  form.SetScope(workshop);
  // The page shows December 2026, where three of the four ranges fall. The 4 January range lies
  // outside this page.
  form.Calendar().setCurrentPage(2026, 12);
  form.Calendar().setSelectedDate(QDate(2026, 12, 11));
  // The 11th is entered as a one-day range with a note, ready to add but not added.
  form.FirstDay().setDate(QDate(2026, 12, 11));
  form.LastDay().setDate(QDate(2026, 12, 11));
  form.Note().setText(QStringLiteral("Office party"));
  shots.save(form, QStringLiteral("holidays"));
});

}  // namespace
}  // namespace dw::shots
