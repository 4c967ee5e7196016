#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>

#include "management/schemes/SchemeChanges.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace dw {

class TMPManager;
class TPowerScheme;
class TPowerSchemes;
class TPowerSchemesDB;
class UserPrompts;

}  // namespace dw

namespace dw::ui {

class TEditPowerSchemeForm;

// "Edit Power Schemes": the console's schemes with Add, Edit and Delete, made on a copy of the
// list. Showing it the first time reloads the schemes from the database; OK deletes and saves
// there and only then changes the console's list; Cancel writes nothing more. Afterwards, OK or
// Cancel, the caller asks which stored schemes were deleted or changed (an OK that failed part way
// may have done some), to bring its computers in line.
class TPowerSchemesEditor : public QDialog {
  Q_OBJECT

 public:
  // Shows the settings dialog modally; true for OK. Tests answer it without a modal loop.
  using SchemeDialogRunner = std::function<bool(TEditPowerSchemeForm&)>;

  TPowerSchemesEditor(TMPManager& manager, UserPrompts& prompts, QWidget* parent = nullptr);
  ~TPowerSchemesEditor() override;

  void SetSchemeDialogRunner(SchemeDialogRunner runner) { runSchemeDialog_ = std::move(runner); }
  // Reloads the schemes from the database and lists them, dropping what was not saved (done on
  // the first show; a window restored from minimised keeps its edits).
  void Reload();

  // What reached the database: the schemes deleted there and those whose changes were saved.
  [[nodiscard]] const SchemeChanges& Changes() const { return done_; }
  [[nodiscard]] bool SomeDeleted() const { return !done_.deleted.empty(); }
  [[nodiscard]] bool SomeChanged() const { return !done_.changed.empty(); }
  [[nodiscard]] bool WasDeleted(std::int32_t id) const { return done_.deleted.contains(id); }
  [[nodiscard]] bool WasChanged(std::int32_t id) const { return done_.changed.contains(id); }

  [[nodiscard]] QTreeWidget* List() const { return list_; }

 public slots:
  void AddScheme();
  void EditScheme();
  void DeleteSchemes();
  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void fillList(const QString& selectName = {}, const QString& selectDescription = {});
  [[nodiscard]] TPowerScheme* schemeOf(const QTreeWidgetItem& item) const;
  // Opens the scheme's settings on a working copy of the listed scheme, or on a new scheme when
  // none is given, and takes the result into the list on OK.
  void editInDialog(TPowerScheme* listed);
  void updateButtons();
  // Deletes the schemes deleted here from the database, then from the console's list; false with
  // the error at the first that stays.
  [[nodiscard]] bool deleteStored(TPowerSchemesDB& schemes, QString& error);
  // Saves the added and edited schemes; those that reached the database are taken back into the
  // working list, the others stay to be tried again. False with the error.
  [[nodiscard]] bool saveWorking(TPowerSchemesDB& schemes, QString& error);

  TMPManager& manager_;
  UserPrompts& prompts_;
  SchemeDialogRunner runSchemeDialog_;
  QTreeWidget* list_;
  QPushButton* add_;
  QPushButton* edit_;
  QPushButton* delete_;
  // The list as edited here, and the stored schemes deleted and edited in it.
  std::unique_ptr<TPowerSchemes> working_;
  std::set<std::int32_t> toDelete_;
  std::set<std::int32_t> edited_;
  SchemeChanges done_;
  bool loaded_ = false;
};

}  // namespace dw::ui
