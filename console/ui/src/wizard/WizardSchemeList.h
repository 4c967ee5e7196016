#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "ui/schemes/SchemeListRows.h"
#include "ui/wizard/WizardWindow.h"

namespace dw {

class TPowerScheme;
class SchemeCatalogue;
class TPowerSchemesDB;

}  // namespace dw

namespace dw::ui {

// The scheme that a console starts with: wake at 08:55, shut down at 17:00 once idle.
inline constexpr const char* kSampleSchemeName = "\"9 - 5\"";
inline constexpr const char* kSampleSchemeDescription =
    "Sample Power Scheme.  Turn on before 9, Turn off after 5";

// The power schemes page's list over the console's scheme store: adding, editing and deleting
// change the store in memory, and Commit writes them; each through a change of the catalogue's,
// so that the readers of the schemes see it.
class WizardSchemeList {
 public:
  explicit WizardSchemeList(SchemeCatalogue& catalogue);

  // Rebuilds the store from the database; false with the store's error.
  [[nodiscard]] bool Reload(QString& error);
  // Adds the sample scheme unless one of its name and description exists; true when added.
  bool AddSampleScheme();

  // Sorted by name, then description, letter case ignored.
  [[nodiscard]] const std::vector<SchemeRow>& Rows() const { return rows_; }
  [[nodiscard]] int RowOf(const QString& name, const QString& description) const;

  // A scheme with the defaults, and a copy of a row's scheme, to edit before Add or Edit.
  [[nodiscard]] std::unique_ptr<TPowerScheme> NewWorkingScheme() const;
  [[nodiscard]] std::unique_ptr<TPowerScheme> WorkingCopy(int row) const;
  // Each gives the Information text that refuses the change, or none when it was made.
  [[nodiscard]] std::optional<QString> Add(const TPowerScheme& working,
                                           const SchemeNameAndDescription& texts);
  [[nodiscard]] std::optional<QString> Edit(int row, TPowerScheme& working,
                                            const SchemeNameAndDescription& texts);
  // A stored scheme is deleted by Commit; one added since is dropped from the store at once.
  void Delete(std::vector<int> rows);

  // Deletes the schemes of deleted rows, then stores the new and edited ones; false with the
  // store's error at the first failure.
  [[nodiscard]] bool Commit(QString& error);

  [[nodiscard]] bool Deleted(qint32 id) const { return deletedDone_.contains(id); }
  [[nodiscard]] bool Changed(qint32 id) const { return changed_.contains(id); }
  [[nodiscard]] bool AnyDeleted() const { return !deletedDone_.empty(); }
  [[nodiscard]] bool AnyChanged() const { return !changed_.empty(); }
  [[nodiscard]] const std::set<qint32>& DeletedIDs() const { return deletedDone_; }
  [[nodiscard]] const std::set<qint32>& ChangedIDs() const { return changed_; }

 private:
  [[nodiscard]] TPowerScheme* schemeOf(const SchemeRow& row) const;
  void fillRows();
  [[nodiscard]] bool commit(TPowerSchemesDB& store, QString& error);

  SchemeCatalogue& catalogue_;
  const TPowerSchemesDB& store_;
  std::vector<SchemeRow> rows_;
  std::set<qint32> deleted_;
  std::set<qint32> deletedDone_;
  std::set<qint32> changed_;
};

}  // namespace dw::ui
