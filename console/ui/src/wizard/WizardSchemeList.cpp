/*
 * Keeps the wizard's sorted rows of power schemes in step with the catalogue's scheme store,
 * making every change through the catalogue's ChangeSchemes and rebuilding the rows after each
 * one. Schemes already in the database (an id other than -1) are only marked in deleted_ and
 * hidden from the rows until Commit deletes them; schemes added since are removed from the store
 * at once. Edited stored ids collect in changed_, and ids deleted by Commit collect in
 * deletedDone_, for callers to read afterwards.
 */
#include "wizard/WizardSchemeList.h"

#include <algorithm>

#include "management/schemes/SchemeCatalogue.h"
#include "shared/uPowerSchemes.h"
#include "store/SchemeRecords.h"
#include "store/StoreText.h"

namespace dw::ui {

namespace {

// These are minutes after midnight: 8 * 60 + 55 = 535 is 08:55, and 17 * 60 = 1020 is 17:00.
constexpr std::int32_t kSampleWakeOffset = 8 * 60 + 55;
constexpr std::int32_t kSampleShutdownOffset = 17 * 60;
constexpr std::int32_t kSampleIdleMinutes = 10;

}  // namespace

WizardSchemeList::WizardSchemeList(SchemeCatalogue& catalogue)
    : catalogue_(catalogue), store_(catalogue.Schemes()) {
  fillRows();
}

bool WizardSchemeList::Reload(QString& error) {
  bool loaded = false;
  catalogue_.ChangeSchemes([&](TPowerSchemesDB& store) {
    loaded = store.LoadSchemes();
    if (!loaded) {
      error = store.LastError();
    }
  });
  // The rows are rebuilt even when loading failed, from whatever the store then holds.
  fillRows();
  return loaded;
}

bool WizardSchemeList::AddSampleScheme() {
  if (store_.FindByNameAndDescription(kSampleSchemeName, kSampleSchemeDescription)) {
    return false;
  }
  std::unique_ptr<TPowerScheme> scheme = catalogue_.NewScheme();
  scheme->SetName(kSampleSchemeName);
  scheme->SetDescription(kSampleSchemeDescription);
  TSchemeTask& wake = scheme->Tasks().AddTask();
  wake.SetTaskType(static_cast<std::uint8_t>(TaskKind::WakeEvent));
  wake.SetOffset(kSampleWakeOffset);
  TSchemeTask& shutdown = scheme->Tasks().AddTask();
  shutdown.SetTaskType(static_cast<std::uint8_t>(TaskKind::Shutdown));
  shutdown.SetOffset(kSampleShutdownOffset);
  shutdown.SetIdle(kSampleIdleMinutes);
  shutdown.SetRepeat(true);
  catalogue_.ChangeSchemes([&](TPowerSchemesDB& store) { store.Add(std::move(scheme)); });
  fillRows();
  return true;
}

int WizardSchemeList::RowOf(const QString& name, const QString& description) const {
  const auto found = std::find_if(rows_.begin(), rows_.end(), [&](const SchemeRow& row) {
    return row.name == name && row.description == description;
  });
  // Name and description must match exactly, unlike the case-ignoring sort order; returns -1 when
  // there is no match.
  return found == rows_.end() ? -1 : static_cast<int>(found - rows_.begin());
}

std::unique_ptr<TPowerScheme> WizardSchemeList::NewWorkingScheme() const {
  return catalogue_.NewScheme();
}

std::unique_ptr<TPowerScheme> WizardSchemeList::WorkingCopy(int row) const {
  const TPowerScheme* stored = schemeOf(rows_.at(static_cast<std::size_t>(row)));
  if (!stored) {
    return nullptr;
  }
  std::unique_ptr<TPowerScheme> working = catalogue_.NewScheme();
  working->CopyFrom(*stored);
  return working;
}

std::optional<QString> WizardSchemeList::Add(const TPowerScheme& working,
                                             const SchemeNameAndDescription& texts) {
  const std::string name = toUtf8(texts.name);
  const std::string description = toUtf8(texts.description);
  // No scheme is excluded, so any existing scheme with the same name and description refuses the
  // add.
  if (auto clash = SchemeNameClash(store_, name, description, nullptr)) {
    return clash;
  }
  catalogue_.ChangeSchemes([&](TPowerSchemesDB& store) {
    TPowerScheme& added = store.AddCopy(working);
    added.SetName(name);
    added.SetDescription(description);
  });
  fillRows();
  return std::nullopt;
}

std::optional<QString> WizardSchemeList::Edit(int row, TPowerScheme& working,
                                              const SchemeNameAndDescription& texts) {
  const SchemeRow edited = rows_.at(static_cast<std::size_t>(row));
  TPowerScheme* stored = schemeOf(edited);
  if (!stored) {
    return std::nullopt;
  }
  const std::string name = toUtf8(texts.name);
  const std::string description = toUtf8(texts.description);
  // Any change of the pair may meet another scheme, not only a change of the name.
  if (auto clash = SchemeNameClash(store_, name, description, stored)) {
    return clash;
  }
  working.SetName(name);
  working.SetDescription(description);
  catalogue_.ChangeSchemes([&](TPowerSchemesDB&) {
    stored->CopyFrom(working);
    // Copying tasks alone leaves the record unmodified, and the store would skip it.
    stored->SetModified(true);
  });
  // A scheme not yet in the database has no id and is stored as new by Commit, so only stored ids
  // are counted as changed.
  if (edited.id != -1) {
    changed_.insert(edited.id);
  }
  fillRows();
  return std::nullopt;
}

void WizardSchemeList::Delete(std::vector<int> rows) {
  // Sorting and removing duplicates keeps an unstored scheme from being removed twice. rows_ is
  // rebuilt only after the loop, so each index still refers to its original row.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  for (const int index : rows) {
    const SchemeRow& row = rows_.at(static_cast<std::size_t>(index));
    if (row.id != -1) {
      deleted_.insert(row.id);
    } else {
      catalogue_.ChangeSchemes([&](TPowerSchemesDB& store) {
        store.RemoveByNameAndDescription(toUtf8(row.name), toUtf8(row.description));
      });
    }
  }
  fillRows();
}

bool WizardSchemeList::Commit(QString& error) {
  bool committed = false;
  catalogue_.ChangeSchemes([&](TPowerSchemesDB& store) { committed = commit(store, error); });
  return committed;
}

bool WizardSchemeList::commit(TPowerSchemesDB& store, QString& error) {
  for (const qint32 id : deleted_) {
    // On a failure the early return leaves deleted_ as it was, so those rows stay hidden, and
    // nothing is saved.
    if (!store.DeleteScheme(id)) {
      error = store.LastError();
      return false;
    }
    deletedDone_.insert(id);
    // Once the database has deleted the scheme, it is removed from the in-memory store too.
    store.RemoveByID(id);
  }
  deleted_.clear();
  if (!store.SaveSchemes()) {
    error = store.LastError();
    return false;
  }
  return true;
}

TPowerScheme* WizardSchemeList::schemeOf(const SchemeRow& row) const {
  return row.id != -1 ? store_.FindByID(row.id)
                      : store_.FindByNameAndDescription(toUtf8(row.name), toUtf8(row.description));
}

void WizardSchemeList::fillRows() {
  rows_ = SortedSchemeRows(store_);
  // deleted_ holds only real ids, so unstored rows with id -1 are never filtered out here.
  std::erase_if(rows_, [this](const SchemeRow& row) { return deleted_.contains(row.id); });
}

}  // namespace dw::ui
