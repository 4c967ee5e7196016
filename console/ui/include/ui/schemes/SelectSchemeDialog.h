#pragma once

#include <QDialog>
#include <QtGlobal>
#include <array>

class QComboBox;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;

namespace dw {

class TPowerSchemes;

}  // namespace dw

namespace dw::ui {

// "Select a Scheme": no scheme, one scheme for every day, or one per weekday, for the PCs the
// caller names. The caller presets the seven day values (Monday first), shows it modally and
// reads the seven results (a scheme ID or -1 each).
class TSelectSchemeForm : public QDialog {
  Q_OBJECT

 public:
  enum class Choice { NoScheme, EveryDay, Daily };
  using Week = std::array<qint32, 7>;

  // Lists the schemes as they are now; hold the scheme list still while it is made.
  explicit TSelectSchemeForm(const TPowerSchemes& schemes, QWidget* parent = nullptr);

  void Preset(const Week& days);
  [[nodiscard]] Week Results() const;
  [[nodiscard]] Choice Chosen() const;
  [[nodiscard]] bool NoScheme() const { return Chosen() == Choice::NoScheme; }

  void SetChoice(Choice choice);
  [[nodiscard]] QTreeWidget* List() const { return list_; }
  // Day 1 = Monday ... 7 = Sunday.
  [[nodiscard]] QComboBox* DayList(int day) const;
  [[nodiscard]] QPushButton* OkButton() const { return ok_; }

 private:
  void choiceChanged();

  QRadioButton* none_;
  QRadioButton* everyDay_;
  QRadioButton* daily_;
  QStackedWidget* pages_;
  QTreeWidget* list_;
  std::array<QComboBox*, 7> days_{};
  QPushButton* ok_;
};

}  // namespace dw::ui
