#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <set>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace dw {

class TEditPowerSchemeForm;
class TMPManager;
class TPowerScheme;
class UserPrompts;

// "Edit Power Schemes": the console's schemes with Add, Edit and Delete. Showing it reloads the
// schemes from the database; OK deletes and saves there, Cancel writes nothing. Afterwards the
// caller asks which stored schemes were deleted or changed, to bring its computers in line.
class TPowerSchemesEditor : public QDialog {
  Q_OBJECT

 public:
  // Shows the settings dialog modally; true for OK. Tests answer it without a modal loop.
  using SchemeDialogRunner = std::function<bool(TEditPowerSchemeForm&)>;

  TPowerSchemesEditor(TMPManager& manager, UserPrompts& prompts, QWidget* parent = nullptr);

  void SetSchemeDialogRunner(SchemeDialogRunner runner) { runSchemeDialog_ = std::move(runner); }
  // Reloads the schemes from the database and lists them (done on show).
  void Reload();

  [[nodiscard]] bool SomeDeleted() const { return someDeleted_; }
  [[nodiscard]] bool SomeChanged() const { return someChanged_; }
  [[nodiscard]] bool WasDeleted(std::int32_t id) const { return deleted_.contains(id); }
  [[nodiscard]] bool WasChanged(std::int32_t id) const { return changed_.contains(id); }
  [[nodiscard]] const std::set<std::int32_t>& DeletedIDs() const { return deleted_; }
  [[nodiscard]] const std::set<std::int32_t>& ChangedIDs() const { return changed_; }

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
  void updateButtons();

  TMPManager& manager_;
  UserPrompts& prompts_;
  SchemeDialogRunner runSchemeDialog_;
  QTreeWidget* list_;
  QPushButton* add_;
  QPushButton* edit_;
  QPushButton* delete_;
  std::set<std::int32_t> deleted_;
  std::set<std::int32_t> changed_;
  bool someDeleted_ = false;
  bool someChanged_ = false;
};

}  // namespace dw
