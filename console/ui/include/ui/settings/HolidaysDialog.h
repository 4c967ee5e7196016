#pragma once

#include <QDate>
#include <QDialog>
#include <optional>

#include "store/Holidays.h"

class QCalendarWidget;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace dw {
class TMPManager;
class UserPrompts;
}  // namespace dw

namespace dw::ui {

// How the month view marks a day for the scope shown.
enum class ClosedMark { Open, Office, Group };

// "Holidays": the office's calendar of closed days in a month view, for the whole office or one
// group; adds and removes days and ranges with a note, and chooses each group's closed-day scheme.
// Every change is stored at once, through the calendar the automatic checks read.
class THolidaysForm : public QDialog {
  Q_OBJECT

 public:
  THolidaysForm(TMPManager& manager, UserPrompts& prompts, QWidget* parent = nullptr);

  // The scope shown and added to: none for the whole office, else a group's ID.
  [[nodiscard]] std::optional<qint64> Scope() const;
  void SetScope(std::optional<qint64> groupID);
  // How the month view marks the day (days of the month shown and the weeks around it only).
  [[nodiscard]] ClosedMark MarkOf(QDate day) const;

  [[nodiscard]] QCalendarWidget& Calendar() { return *calendar_; }
  [[nodiscard]] QTreeWidget& Entries() { return *entries_; }
  [[nodiscard]] QDateEdit& FirstDay() { return *first_; }
  [[nodiscard]] QDateEdit& LastDay() { return *last_; }
  [[nodiscard]] QLineEdit& Note() { return *note_; }
  [[nodiscard]] QComboBox& ClosedScheme() { return *scheme_; }

  // Closes the days from FirstDay to LastDay for the scope, with the note.
  void AddDays();
  // Opens again the days of the entry selected in the list.
  void RemoveSelected();

 private:
  void fillScopes();
  void fillSchemes();
  void scopeChanged();
  void dayClicked(QDate day);
  void showEntries();
  void markMonth();
  void showScheme();
  void schemeChosen();
  [[nodiscard]] bool shown(const ClosedDays& days) const;
  [[nodiscard]] QString scopeText(const std::optional<qint64>& groupID) const;

  TMPManager& manager_;
  UserPrompts& prompts_;
  QComboBox* scope_ = nullptr;
  QCalendarWidget* calendar_ = nullptr;
  QTreeWidget* entries_ = nullptr;
  QPushButton* remove_ = nullptr;
  QGroupBox* addBox_ = nullptr;
  QDateEdit* first_ = nullptr;
  QDateEdit* last_ = nullptr;
  QLineEdit* note_ = nullptr;
  QLabel* schemeLabel_ = nullptr;
  QComboBox* scheme_ = nullptr;
};

}  // namespace dw::ui
