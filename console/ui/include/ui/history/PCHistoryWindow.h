#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;
class QTreeWidget;

namespace dw {

class TComputer;

}  // namespace dw

namespace dw::ui {

// The properties of one PC as the console last saw them, the power actions stored for it, the
// times it stayed awake past its idle time-out and why, and the console's dealings with it in this
// run. Never contacts the PC.
class TPCHistoryForm : public QDialog {
  Q_OBJECT

 public:
  // The window's place is restored from and saved to the Screens.ini given (none when empty).
  explicit TPCHistoryForm(const QString& screensFile = {}, QWidget* parent = nullptr);
  ~TPCHistoryForm() override;

  // Fills every page; the computer must outlive the window.
  void SetComputer(TComputer* computer);
  // The single-PC form leaves out the properties page and opens on the power actions.
  void SetSinglePC(bool singlePC);

  [[nodiscard]] QTabWidget* Pages() const { return pages_; }
  [[nodiscard]] QListWidget* ActionList() const { return actions_; }
  [[nodiscard]] QListWidget* SessionList() const { return session_; }
  // The awake stretches, oldest first: from, to, minutes, causes.
  [[nodiscard]] QTreeWidget* AwakeList() const { return awake_; }
  // The value shown after a property's caption ("IP Address", "Last Checked:", ...).
  [[nodiscard]] QString PropertyText(const QString& caption) const;
  [[nodiscard]] QGroupBox* ErrorsBox() const { return errorsBox_; }
  [[nodiscard]] QString ErrorsText() const;

 public slots:
  void ClearSessionHistory();

 private:
  QWidget* buildPropertiesPage();
  QWidget* buildListPage(const QString& text, QListWidget*& list);
  QWidget* buildAwakePage();
  void fillProperties();
  void fillActions();
  void fillAwake();
  void fillSession();
  void showErrors();

  QString screensFile_;
  TComputer* computer_ = nullptr;
  QTabWidget* pages_;
  QWidget* propertiesPage_;
  QList<QPair<QString, QLabel*>> properties_;
  QLabel* schemeDescription_;
  QGroupBox* errorsBox_;
  QPlainTextEdit* errors_;
  QListWidget* actions_;
  QTreeWidget* awake_;
  QListWidget* session_;
};

// "Schedule Defrag": the defragmentation frequency of the PCs the caller names, as a job
// frequency code (0 none, 2 weekly, 3 monthly).
class TScheduleJobForm : public QDialog {
  Q_OBJECT

 public:
  explicit TScheduleJobForm(QWidget* parent = nullptr);

  void Preset(int frequency);
  [[nodiscard]] int Frequency() const;

  // The controls, for callers that answer without a modal loop.
  void ChooseNone();
  void ChooseAutomatic(bool monthly);

 private:
  QRadioButton* none_;
  QRadioButton* automatic_;
  QComboBox* period_;
};

}  // namespace dw::ui
