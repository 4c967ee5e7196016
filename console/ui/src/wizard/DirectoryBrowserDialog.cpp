/*
 * Presents Active Directory as a tree whose children are fetched only when an item is expanded,
 * and wraps it in a dialog that returns the path of the chosen object. TADVirtualTree owns a
 * TADBrowserManager whose workers enumerate objects on other threads. Their callbacks are queued
 * onto the tree's thread and dropped if the tree has been rebuilt since, which a generation
 * counter detects. Each item stores the address of its TADSObject. Expanding an item starts an
 * asynchronous enumeration, adds a placeholder row and records the item in expanding_ by path
 * until the enumeration completes. TADBrowserForm activates the tree when shown and enables OK
 * only while the current item carries an object.
 */
#include "ui/wizard/DirectoryBrowserDialog.h"

#include <QDialogButtonBox>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QVBoxLayout>
#include <stdexcept>

namespace dw::ui {

namespace {

// Holds the TADSObject address as a quintptr. recreate clears every item before replacing
// manager_, so no item outlives the manager its object came from.
constexpr int kObjectRole = Qt::UserRole + 1;

// The images by class, drawn for the browser: 0 directory, 1 domain, 2 organisational unit,
// 3 container, 4 computer, 5 group, 6 user, 7 printer, 8 service.
const char* const kIconSvgs[] = {
    R"(<circle cx="8" cy="8" r="6.5" fill="#4a90d9" stroke="#1f5f9f"/><path d="M1.5 8h13M8 1.5c-3 3-3 10 0 13M8 1.5c3 3 3 10 0 13" fill="none" stroke="#fff" stroke-width="0.8"/>)",
    R"(<rect x="2" y="3" width="12" height="10" rx="1" fill="#6aa84f" stroke="#38761d"/><path d="M4 6h8M4 8.5h8M4 11h5" stroke="#fff"/>)",
    R"(<path d="M1.5 4.5h5l1.5 1.5h6.5v7.5h-13z" fill="#f1c232" stroke="#b45f06"/><rect x="6" y="8" width="4" height="3.5" fill="#fff" stroke="#b45f06" stroke-width="0.6"/>)",
    R"(<path d="M1.5 4.5h5l1.5 1.5h6.5v7.5h-13z" fill="#f1c232" stroke="#b45f06"/>)",
    R"(<rect x="2" y="2.5" width="12" height="8" rx="1" fill="#cfe2f3" stroke="#3d5a80"/><rect x="3.5" y="4" width="9" height="5" fill="#4a90d9"/><path d="M5 13.5h6M8 10.5v3" stroke="#3d5a80" stroke-width="1.2"/>)",
    R"(<circle cx="5.5" cy="5.5" r="2.3" fill="#e69138"/><circle cx="10.5" cy="5.5" r="2.3" fill="#c27ba0"/><path d="M1.5 14c0-4 8-4 8 0zM6.5 14c0-4 8-4 8 0z" fill="#c27ba0" stroke="#741b47" stroke-width="0.6"/>)",
    R"(<circle cx="8" cy="5" r="3" fill="#e69138" stroke="#b45f06"/><path d="M2.5 15c0-6 11-6 11 0z" fill="#3d85c6" stroke="#1c4587"/>)",
    R"(<rect x="4" y="1.5" width="8" height="5" fill="#fff" stroke="#666"/><rect x="1.5" y="6" width="13" height="6" rx="1" fill="#999" stroke="#444"/><rect x="4" y="10" width="8" height="4.5" fill="#fff" stroke="#666"/>)",
    R"(<circle cx="8" cy="8" r="4" fill="none" stroke="#666" stroke-width="3" stroke-dasharray="2.2 1.5"/><circle cx="8" cy="8" r="2" fill="#999"/>)",
};
// The state image while an object's children are being fetched: an hourglass.
const char* const kBusySvg =
    R"(<path d="M3.5 1.5h9M3.5 14.5h9M4.5 1.5c0 4 7 4 7 6.5s-7 2.5-7 6.5M11.5 1.5c0 4-7 4-7 6.5s7 2.5 7 6.5" fill="none" stroke="#7f6000" stroke-width="1.2"/><path d="M6 13.5l2-3 2 3z" fill="#f1c232"/>)";

// Wraps the body in an SVG with a 16x16 viewBox and renders it at 16 and 32 pixels on transparent
// pixmaps, giving QIcon both sizes to choose from.
QIcon drawIcon(const char* body) {
  const QByteArray svg =
      QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16">)") + body +
      "</svg>";
  QSvgRenderer renderer(svg);
  QIcon icon;
  for (const int size : {16, 32}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace

TADVirtualTree::TADVirtualTree(const TADDirectory& directory, QWidget* parent)
    : QTreeWidget(parent), directory_(directory) {
  setColumnCount(1);
  setHeaderLabels({tr("Active Directory")});
  // icons_ follows the order of kIconSvgs, so an object's ImageIndex indexes it directly.
  for (const char* svg : kIconSvgs) {
    icons_.push_back(drawIcon(svg));
  }
  busyIcon_ = drawIcon(kBusySvg);
  recreate();
  connect(this, &QTreeWidget::itemExpanded, this, &TADVirtualTree::expanding);
}

// Bumping the generation first makes any callback already queued do nothing. manager_ is then
// released before the widget itself is torn down.
TADVirtualTree::~TADVirtualTree() {
  ++generation_;
  manager_.reset();
}

// Increments generation_ so that calls queued by the old manager are ignored, and empties both the
// expansion map and the tree.
void TADVirtualTree::recreate() {
  ++generation_;
  expanding_.clear();
  clear();
  // The old manager stops its workers before the new one takes over; its settings stay.
  TADBrowserSettings settings = manager_ ? manager_->Settings() : TADBrowserSettings();
  manager_.reset();
  manager_ = std::make_unique<TADBrowserManager>(directory_, std::move(settings));
  manager_->SetRootPath(rootPath_);
  // Each callback captures this generation. A queued call whose generation no longer matches,
  // because recreate has run again, is dropped.
  const quint64 generation = generation_;
  // The manager's notifications come on its workers' threads; the tree changes only on its own.
  manager_->OnChildAdded = [this, generation](TADSObject& parent, TADSObject& child) {
    QMetaObject::invokeMethod(
        this,
        [this, generation, path = parent.ADsPath(), object = &child] {
          if (generation == generation_) {
            childAdded(path, object);
          }
        },
        Qt::QueuedConnection);
  };
  manager_->OnEnumerationComplete = [this, generation](TADSObject& object) {
    QMetaObject::invokeMethod(
        this,
        [this, generation, path = object.ADsPath()] {
          if (generation == generation_) {
            enumerationComplete(path);
          }
        },
        Qt::QueuedConnection);
  };
  // Debug text is forwarded whatever the generation.
  manager_->OnDebugText = [this](const QString& text) {
    QMetaObject::invokeMethod(
        this, [this, text] { emit DebugText(text); }, Qt::QueuedConnection);
  };
}

// Throws std::logic_error while the tree is active, so callers deactivate first, as
// TADBrowserForm::SetRootPath does. The new path goes to a fresh manager.
void TADVirtualTree::SetADRootPath(const QString& path) {
  if (active_) {
    throw std::logic_error("Deactivate before setting the root path");
  }
  rootPath_ = path;
  recreate();
}

// Deactivating rebuilds an empty tree with a fresh manager. Activating enumerates the root
// synchronously and adds its children as top-level items, each showing an expand indicator.
void TADVirtualTree::SetActive(bool active) {
  if (active == active_) {
    return;
  }
  active_ = active;
  if (!active) {
    recreate();
    return;
  }
  TADSObject& root = manager_->Root();
  manager_->EnumerateNow(root);
  for (const auto& child : root.Children()) {
    addNode(nullptr, *child)->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  }
}

// A null item, or one without the role such as the placeholder row, converts to 0 and so gives
// nullptr.
TADSObject* TADVirtualTree::ObjectOf(const QTreeWidgetItem* item) const {
  return item ? reinterpret_cast<TADSObject*>(item->data(0, kObjectRole).value<quintptr>())
              : nullptr;
}

void TADVirtualTree::decorate(QTreeWidgetItem* item, const TADSObject& object) const {
  // A busy object shows the hourglass instead of its class image.
  item->setIcon(0, object.Busy() ? busyIcon_ : icons_[object.ImageIndex()]);
}

QTreeWidgetItem* TADVirtualTree::addNode(QTreeWidgetItem* parent, TADSObject& object) {
  auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
  item->setText(0, object.DisplayName());
  item->setToolTip(0, object.ADsPath());
  item->setData(0, kObjectRole, QVariant::fromValue(reinterpret_cast<quintptr>(&object)));
  decorate(item, object);
  item->setChildIndicatorPolicy(object.MayHaveChildren()
                                    ? QTreeWidgetItem::ShowIndicator
                                    : QTreeWidgetItem::DontShowIndicatorWhenChildless);
  emit NodeAdded(item, object.DisplayName(), ADClassCode(object.ClassName()) == 2);
  return item;
}

// OnExpanding, when set, may veto an expansion, and the item is collapsed again.
void TADVirtualTree::expanding(QTreeWidgetItem* item) {
  TADSObject* object = ObjectOf(item);
  if (!object) {
    return;
  }
  if (OnExpanding && !OnExpanding(*object)) {
    item->setExpanded(false);
    return;
  }
  // A second expansion while the children are being fetched changes nothing.
  if (object->Busy() || object->Enumerated() || !object->MayHaveChildren()) {
    return;
  }
  // If the manager does not start an enumeration, the item is left unmarked, so a later expansion
  // tries again.
  if (!manager_->EnumerateAsync(*object)) {
    return;
  }
  // The item is recorded by path so that worker callbacks can find it. The placeholder has no
  // object, so enumerationComplete removes it. The item is redecorated after EnumerateAsync so
  // that it picks up the object's busy state.
  expanding_[object->ADsPath()] = item;
  auto* marker = new QTreeWidgetItem(item);
  marker->setText(0, tr("Checking..."));
  marker->setIcon(0, busyIcon_);
  decorate(item, *object);
}

// Children of a parent no longer in expanding_ are ignored.
void TADVirtualTree::childAdded(const QString& parentPath, TADSObject* child) {
  const auto found = expanding_.find(parentPath);
  if (found != expanding_.end()) {
    addNode(found->second, *child);
  }
}

// Walks backwards so that taking a child does not shift the ones still to be checked. Only rows
// without an object, that is the placeholder, are deleted. An item left childless loses its
// indicator, and every finished item is expanded to show the result.
void TADVirtualTree::enumerationComplete(const QString& path) {
  const auto found = expanding_.find(path);
  if (found == expanding_.end()) {
    return;
  }
  QTreeWidgetItem* item = found->second;
  expanding_.erase(found);
  for (int i = item->childCount() - 1; i >= 0; --i) {
    if (!ObjectOf(item->child(i))) {
      delete item->takeChild(i);
    }
  }
  if (TADSObject* object = ObjectOf(item)) {
    decorate(item, *object);
  }
  if (item->childCount() == 0) {
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
  }
  item->setExpanded(true);
}

TADBrowserForm::TADBrowserForm(const TADDirectory& directory, QWidget* parent)
    : QDialog(parent),
      tree_(new TADVirtualTree(directory, this)),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)) {
  setWindowTitle(tr("Browse Active Directory"));
  // The wizard picks the root of its computer search here: containers and groups, no user or
  // computer of its own.
  tree_->Settings().classMask = adClass::Group;
  buttons_->button(QDialogButtonBox::Ok)->setText(tr("OK"));
  buttons_->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tree_);
  layout->addWidget(buttons_);
  resize(420, 480);
  connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // OK is enabled only while the current item carries an object, so the placeholder row, or no
  // selection at all, leaves it off.
  const auto update = [this] {
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(tree_->ObjectOf(tree_->currentItem()));
  };
  connect(tree_, &QTreeWidget::currentItemChanged, this, update);
  update();
}

// An empty path keeps the current root. Otherwise the tree is deactivated first, because
// SetADRootPath throws while it is active, and showEvent activates it again.
void TADBrowserForm::SetRootPath(const QString& path) {
  if (!path.isEmpty()) {
    tree_->SetActive(false);
    tree_->SetADRootPath(path);
  }
}

QString TADBrowserForm::SelectedPath() const {
  const TADSObject* object = tree_->ObjectOf(tree_->currentItem());
  return object ? object->ADsPath() : QString();
}

bool TADBrowserForm::OkEnabled() const {
  return buttons_->button(QDialogButtonBox::Ok)->isEnabled();
}

// The tree fetches its root only once the dialog is shown.
void TADBrowserForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  tree_->SetActive(true);
}

}  // namespace dw::ui
