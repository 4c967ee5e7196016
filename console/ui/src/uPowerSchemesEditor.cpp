/*
 * Lists the power schemes in manager_.Schemes() and lets the user add, edit and delete them. Adds
 * and edits change the in-memory list at once, under SchemesLock. Deleting a stored scheme only
 * queues its id in deleted_ and hides its row; accept then deletes the queued schemes and saves
 * the whole list. Schemes not yet stored have id -1 and are found by name and description instead.
 * Every show reloads the list from the store.
 */
#include "ui/uPowerSchemesEditor.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <mutex>

#include "SchemeTaskLook.h"
#include "WaitCursor.h"
#include "management/MPManager.h"
#include "management/UserPrompts.h"
#include "ui/SchemeListRows.h"
#include "ui/uEditPowerScheme.h"

namespace dw {

namespace {

// Holds each row's scheme id, or -1 for a scheme not yet stored.
constexpr int kIdRole = Qt::UserRole;

}  // namespace

TPowerSchemesEditor::TPowerSchemesEditor(TMPManager& manager, UserPrompts& prompts, QWidget* parent)
    : QDialog(parent), manager_(manager), prompts_(prompts) {
  setWindowTitle(tr("Edit Power Schemes"));
  // Returns true only when the form is accepted. AddScheme and EditScheme run the form through
  // this member rather than calling exec themselves.
  runSchemeDialog_ = [](TEditPowerSchemeForm& form) { return form.exec() == QDialog::Accepted; };
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  list_ = new QTreeWidget(this);
  list_->setColumnCount(2);
  list_->setHeaderLabels({tr("Name"), tr("Description")});
  list_->setRootIsDecorated(false);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setColumnWidth(0, 180);
  list_->setIconSize(QSize(20, 20));
  row->addWidget(list_);
  auto* buttons = new QVBoxLayout;
  add_ = new QPushButton(tr("Add"), this);
  edit_ = new QPushButton(tr("Edit"), this);
  delete_ = new QPushButton(tr("Delete"), this);
  for (QPushButton* button : {add_, edit_, delete_}) {
    buttons->addWidget(button);
  }
  buttons->addStretch();
  row->addLayout(buttons);
  layout->addLayout(row);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(box);
  connect(box, &QDialogButtonBox::accepted, this, &TPowerSchemesEditor::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(add_, &QPushButton::clicked, this, &TPowerSchemesEditor::AddScheme);
  connect(edit_, &QPushButton::clicked, this, &TPowerSchemesEditor::EditScheme);
  connect(delete_, &QPushButton::clicked, this, &TPowerSchemesEditor::DeleteSchemes);
  connect(list_, &QTreeWidget::itemSelectionChanged, this, &TPowerSchemesEditor::updateButtons);
  connect(list_, &QTreeWidget::itemDoubleClicked, this, &TPowerSchemesEditor::EditScheme);
  updateButtons();
  resize(620, 340);
}

// Every show reloads from the store before the list is filled.
void TPowerSchemesEditor::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Reload();
}

// Only the load runs under SchemesLock. A failed load is reported, and the list is still filled
// from whatever Schemes() then holds.
void TPowerSchemesEditor::Reload() {
  WaitCursor wait;
  {
    std::lock_guard lock(manager_.SchemesLock());
    if (!manager_.Schemes().LoadSchemes()) {
      prompts_.Error(manager_.Schemes().LastError());
    }
  }
  fillList();
}

// A null selectName selects nothing. Otherwise the row whose name and description both match
// becomes current, is scrolled into view and takes focus.
void TPowerSchemesEditor::fillList(const QString& selectName, const QString& selectDescription) {
  list_->clear();
  const QIcon icon = SchemeArtwork(QStringLiteral("scheme.svg"));
  for (const SchemeRow& row : SortedSchemeRows(manager_.Schemes())) {
    // A stored scheme deleted here stays in the store until OK.
    if (deleted_.contains(row.id)) {
      continue;
    }
    auto* item = new QTreeWidgetItem(list_, {row.name, row.description});
    item->setIcon(0, icon);
    item->setData(0, kIdRole, row.id);
    if (!selectName.isNull() && row.name == selectName && row.description == selectDescription) {
      list_->setCurrentItem(item);
      list_->scrollToItem(item);
      list_->setFocus();
    }
  }
  updateButtons();
}

// Returns nullptr when neither lookup finds the scheme.
TPowerScheme* TPowerSchemesEditor::schemeOf(const QTreeWidgetItem& item) const {
  const std::int32_t id = item.data(0, kIdRole).toInt();
  TPowerSchemes& schemes = manager_.Schemes();
  // A scheme not stored yet is known by its name and description, which the editor keeps unique.
  return id != -1 ? schemes.FindByID(id)
                  : schemes.FindByNameAndDescription(item.text(0).toStdString(),
                                                     item.text(1).toStdString());
}

// Edit needs exactly one selected row, and Delete needs one or more. Add stays enabled.
void TPowerSchemesEditor::updateButtons() {
  const auto selected = list_->selectedItems().size();
  edit_->setEnabled(selected == 1);
  delete_->setEnabled(selected >= 1);
}

// Nothing is added if the form is cancelled or if Schemes() already holds that name and
// description, including a scheme queued for deletion, which is still there until OK.
void TPowerSchemesEditor::AddScheme() {
  std::unique_ptr<TPowerScheme> working = manager_.Schemes().NewScheme();
  TEditPowerSchemeForm form(prompts_, this);
  form.LoadScheme(*working);
  if (!runSchemeDialog_(form)) {
    return;
  }
  const std::string name = form.Name().toStdString();
  const std::string description = form.Description().toStdString();
  if (manager_.Schemes().FindByNameAndDescription(name, description) != nullptr) {
    prompts_.Information(tr("A Power Scheme with that name already exists"));
    return;
  }
  working->SetName(name);
  working->SetDescription(description);
  {
    std::lock_guard lock(manager_.SchemesLock());
    manager_.Schemes().AddCopy(*working);
  }
  // Rebuilds the list and selects the new row by its name and description.
  fillList(form.Name(), form.Description());
}

void TPowerSchemesEditor::EditScheme() {
  const auto selected = list_->selectedItems();
  TPowerScheme* stored = selected.size() == 1 ? schemeOf(*selected.front()) : nullptr;
  if (stored == nullptr) {
    return;
  }
  // The form edits a separate working scheme, so a cancelled edit leaves the stored one untouched.
  std::unique_ptr<TPowerScheme> working = manager_.Schemes().NewScheme();
  working->CopyFrom(*stored);
  TEditPowerSchemeForm form(prompts_, this);
  form.LoadScheme(*working);
  if (!runSchemeDialog_(form)) {
    return;
  }
  const std::string name = form.Name().toStdString();
  const std::string description = form.Description().toStdString();
  // Name and description together tell schemes apart; an edit may not make two alike.
  const TPowerScheme* same = manager_.Schemes().FindByNameAndDescription(name, description);
  // Finding the edited scheme itself is allowed, so keeping the same name and description passes.
  if (same != nullptr && same != stored) {
    prompts_.Information(tr("A scheme with that name already exists"));
    return;
  }
  working->SetName(name);
  working->SetDescription(description);
  {
    std::lock_guard lock(manager_.SchemesLock());
    stored->CopyFrom(*working);
    // Copying tasks leaves the scheme's own flag alone; the save must still write them.
    stored->SetModified(true);
  }
  // Only stored schemes are recorded in changed_; a scheme with id -1 is not.
  if (stored->ID() != -1) {
    changed_.insert(stored->ID());
    someChanged_ = true;
  }
  fillList(form.Name(), form.Description());
}

// A stored scheme is only queued for deletion. An unsaved one has no id, so it is removed from
// memory at once by name and description.
void TPowerSchemesEditor::DeleteSchemes() {
  for (const QTreeWidgetItem* item : list_->selectedItems()) {
    const std::int32_t id = item->data(0, kIdRole).toInt();
    if (id != -1) {
      deleted_.insert(id);
    } else {
      std::lock_guard lock(manager_.SchemesLock());
      manager_.Schemes().RemoveByNameAndDescription(item->text(0).toStdString(),
                                                    item->text(1).toStdString());
    }
  }
  fillList();
}

// Holds SchemesLock for the whole commit. A queued id already gone from memory is skipped. The
// others are deleted from the store and then from memory. The first failure is reported and keeps
// the dialog open, with deleted_ unchanged. SaveSchemes then writes the remaining list.
void TPowerSchemesEditor::accept() {
  WaitCursor wait;
  std::lock_guard lock(manager_.SchemesLock());
  TPowerSchemesDB& schemes = manager_.Schemes();
  for (const std::int32_t id : deleted_) {
    someDeleted_ = true;
    if (schemes.FindByID(id) == nullptr) {
      continue;
    }
    if (!schemes.DeleteScheme(id)) {
      prompts_.Error(schemes.LastError());
      return;
    }
    schemes.RemoveByID(id);
  }
  if (!schemes.SaveSchemes()) {
    prompts_.Error(schemes.LastError());
    return;
  }
  QDialog::accept();
}

}  // namespace dw
