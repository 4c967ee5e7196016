/*
 * Edits a working copy of the power schemes and writes to the database only when OK is pressed.
 * Reload copies the catalogue's schemes into working_, and fillList shows them sorted. Add and
 * Edit run a TEditPowerSchemeForm on a scratch scheme and copy the result back. Delete removes
 * schemes from the copy and queues stored IDs in toDelete_. Schemes not yet stored have ID -1 and
 * are found by name and description. edited_ tracks changed stored IDs. accept deletes and then
 * saves inside one ChangeSchemes call, recording in done_ what reached the database.
 */
#include "ui/schemes/SchemeEditorWindow.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <mutex>

#include "main/WaitCursor.h"
#include "management/manager/UserPrompts.h"
#include "management/manager/WorkManager.h"
#include "management/schemes/SchemeChanges.h"
#include "schemes/SchemeTaskLook.h"
#include "ui/schemes/SchemeListRows.h"
#include "ui/schemes/SchemeSettingsDialog.h"

namespace dw::ui {

namespace {

constexpr int kIdRole = Qt::UserRole;

}  // namespace

TPowerSchemesEditor::TPowerSchemesEditor(TMPManager& manager, UserPrompts& prompts, QWidget* parent)
    : QDialog(parent),
      manager_(manager),
      prompts_(prompts),
      working_(std::make_unique<TPowerSchemes>()) {
  setWindowTitle(tr("Edit Power Schemes"));
  // The hook that shows the scheme form. By default it runs the form modally and reports whether
  // it was accepted.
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

TPowerSchemesEditor::~TPowerSchemesEditor() = default;

// Loads on the first show only, so showing the dialog again keeps unsaved edits.
void TPowerSchemesEditor::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!loaded_) {
    Reload();
  }
}

// Clears the pending deletes and edits. A load error is shown, but whatever schemes were loaded
// are still copied.
void TPowerSchemesEditor::Reload() {
  WaitCursor wait;
  loaded_ = true;
  toDelete_.clear();
  edited_.clear();
  working_ = std::make_unique<TPowerSchemes>();
  QString error;
  manager_.Catalogue().ChangeSchemes([&](TPowerSchemesDB& schemes) {
    if (!schemes.LoadSchemes()) {
      error = schemes.LastError();
    }
    for (int i = 0; i < schemes.Count(); ++i) {
      working_->AddCopy(*schemes.Item(i));
    }
  });
  if (!error.isEmpty()) {
    prompts_.Error(error);
  }
  fillList();
}

// A row is selected and scrolled to only when selectName is non-null and both texts match.
void TPowerSchemesEditor::fillList(const QString& selectName, const QString& selectDescription) {
  list_->clear();
  const QIcon icon = SchemeArtwork(QStringLiteral("scheme.svg"));
  for (const SchemeRow& row : SortedSchemeRows(*working_)) {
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

// An ID of -1 marks a scheme not yet stored.
TPowerScheme* TPowerSchemesEditor::schemeOf(const QTreeWidgetItem& item) const {
  const std::int32_t id = item.data(0, kIdRole).toInt();
  // A scheme not stored yet is known by its name and description, which the editor keeps unique.
  return id != -1 ? working_->FindByID(id)
                  : working_->FindByNameAndDescription(item.text(0).toStdString(),
                                                       item.text(1).toStdString());
}

void TPowerSchemesEditor::updateButtons() {
  const auto selected = list_->selectedItems().size();
  edit_->setEnabled(selected == 1);
  delete_->setEnabled(selected >= 1);
}

void TPowerSchemesEditor::AddScheme() {
  editInDialog(nullptr);
}

void TPowerSchemesEditor::EditScheme() {
  const auto selected = list_->selectedItems();
  if (TPowerScheme* listed = selected.size() == 1 ? schemeOf(*selected.front()) : nullptr) {
    editInDialog(listed);
  }
}

void TPowerSchemesEditor::editInDialog(TPowerScheme* listed) {
  // The form edits a scratch copy, so a cancelled dialog leaves the listed scheme unchanged.
  std::unique_ptr<TPowerScheme> working = working_->NewScheme();
  if (listed != nullptr) {
    working->CopyFrom(*listed);
  }
  TEditPowerSchemeForm form(prompts_, this);
  form.LoadScheme(*working);
  if (!runSchemeDialog_(form)) {
    return;
  }
  const std::string name = form.Name().toStdString();
  const std::string description = form.Description().toStdString();
  // The listed scheme is passed so that keeping its own name and description is not a clash.
  if (const auto clash = SchemeNameClash(*working_, name, description, listed)) {
    prompts_.Information(*clash);
    return;
  }
  working->SetName(name);
  working->SetDescription(description);
  if (listed == nullptr) {
    working_->Add(std::move(working));
  } else {
    listed->CopyFrom(*working);
    // Unstored schemes need no tracking, because saveWorking adds every scheme with ID -1.
    if (listed->ID() != -1) {
      edited_.insert(listed->ID());
    }
  }
  fillList(form.Name(), form.Description());
}

void TPowerSchemesEditor::DeleteSchemes() {
  std::vector<SchemeToDelete> chosen;
  for (const QTreeWidgetItem* item : list_->selectedItems()) {
    chosen.push_back({item->data(0, kIdRole).toInt(), item->text(0)});
  }
  // The user confirms the whole selection before anything is removed.
  if (!ConfirmDeleteSchemes(manager_.Registry(), prompts_, chosen)) {
    return;
  }
  for (const QTreeWidgetItem* item : list_->selectedItems()) {
    const std::int32_t id = item->data(0, kIdRole).toInt();
    if (id != -1) {
      toDelete_.insert(id);
      // A deleted scheme drops any pending edit, so saveWorking won't look for it.
      edited_.erase(id);
      working_->RemoveByID(id);
    } else {
      working_->RemoveByNameAndDescription(item->text(0).toStdString(),
                                           item->text(1).toStdString());
    }
  }
  fillList();
}

bool TPowerSchemesEditor::deleteStored(TPowerSchemesDB& schemes, QString& error) {
  // Loops over a copy because it erases from toDelete_. On the first failure it stops. IDs already
  // deleted are in done_.deleted, and the rest stay queued for another OK.
  for (const std::int32_t id : std::set(toDelete_)) {
    if (!schemes.DeleteScheme(id)) {
      error = schemes.LastError();
      return false;
    }
    toDelete_.erase(id);
    done_.deleted.insert(id);
    schemes.RemoveByID(id);
  }
  return true;
}

// Adds copies of new schemes and copies edited ones into their stored entries, then saves. The
// second pass copies each saved entry back into the working list, so new schemes pick up their IDs
// and edits count as done. Entries still ID -1 or still flagged modified after the save stay
// pending.
bool TPowerSchemesEditor::saveWorking(TPowerSchemesDB& schemes, QString& error) {
  for (int i = 0; i < working_->Count(); ++i) {
    const TPowerScheme& scheme = *working_->Item(i);
    if (scheme.ID() == -1) {
      schemes.AddCopy(scheme);
    } else if (TPowerScheme* stored = schemes.FindByID(scheme.ID());
               stored != nullptr && edited_.contains(scheme.ID())) {
      stored->CopyFrom(scheme);
      // Copying tasks leaves the scheme's own flag alone; the save must still write them.
      stored->SetModified(true);
    }
  }
  const bool saved = schemes.SaveSchemes();
  for (int i = 0; i < working_->Count(); ++i) {
    TPowerScheme& scheme = *working_->Item(i);
    const bool added = scheme.ID() == -1;
    if (!added && !edited_.contains(scheme.ID())) {
      continue;
    }
    const TPowerScheme* stored =
        added ? schemes.FindByNameAndDescription(scheme.Name(), scheme.Description())
              : schemes.FindByID(scheme.ID());
    if (stored == nullptr || stored->ID() == -1 || (!added && stored->Modified())) {
      continue;
    }
    if (!added) {
      done_.changed.insert(scheme.ID());
      edited_.erase(scheme.ID());
    }
    scheme.CopyFrom(*stored);
  }
  if (!saved) {
    error = schemes.LastError();
    // The copies that did not reach the database leave the console's list again.
    if (!schemes.LoadSchemes()) {
      error += QStringLiteral("\r\n") + schemes.LastError();
    }
  }
  return saved;
}

void TPowerSchemesEditor::accept() {
  QString error;
  bool done = false;
  {
    WaitCursor wait;
    manager_.Catalogue().ChangeSchemes([&](TPowerSchemesDB& schemes) {
      // The && skips saving when a delete fails.
      done = deleteStored(schemes, error) && saveWorking(schemes, error);
    });
  }
  // On failure the dialog stays open with its working state, so the user can retry or cancel.
  if (!done) {
    prompts_.Error(error);
    return;
  }
  QDialog::accept();
}

}  // namespace dw::ui
