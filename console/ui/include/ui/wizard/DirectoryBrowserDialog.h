#pragma once

#include <QDialog>
#include <QIcon>
#include <QTreeWidget>
#include <functional>
#include <map>
#include <memory>

#include "management/directory/DirectoryBrowser.h"

class QDialogButtonBox;

namespace dw::ui {

// A tree of the directory that fills each container the first time it is expanded, on a worker
// thread, while the container shows a "Checking..." child.
class TADVirtualTree : public QTreeWidget {
  Q_OBJECT

 public:
  explicit TADVirtualTree(const TADDirectory& directory, QWidget* parent = nullptr);
  // Stops the enumerations under way; nothing arrives afterwards.
  ~TADVirtualTree() override;

  [[nodiscard]] const QString& ADRootPath() const { return rootPath_; }
  // Throws std::logic_error while active.
  void SetADRootPath(const QString& path);
  [[nodiscard]] bool Active() const { return active_; }
  void SetActive(bool active);
  [[nodiscard]] TADBrowserSettings& Settings() { return manager_->Settings(); }
  // The directory object of a node; none for the "Checking..." node.
  [[nodiscard]] TADSObject* ObjectOf(const QTreeWidgetItem* item) const;
  // Nodes whose children are being fetched.
  [[nodiscard]] int ExpandingCount() const { return static_cast<int>(expanding_.size()); }

  // Asked before a node is expanded; false vetoes it.
  std::function<bool(TADSObject&)> OnExpanding;

 signals:
  void NodeAdded(QTreeWidgetItem* item, const QString& displayName, bool isComputer);
  void DebugText(const QString& text);

 private:
  void expanding(QTreeWidgetItem* item);
  QTreeWidgetItem* addNode(QTreeWidgetItem* parent, TADSObject& object);
  void childAdded(const QString& parentPath, TADSObject* child);
  void enumerationComplete(const QString& path);
  void recreate();
  void decorate(QTreeWidgetItem* item, const TADSObject& object) const;

  const TADDirectory& directory_;
  QString rootPath_ = QStringLiteral("LDAP:");
  bool active_ = false;
  std::unique_ptr<TADBrowserManager> manager_;
  // From ADsPath to the node of each container being enumerated. Only the window's thread
  // touches it: the workers' results are handed over to it.
  std::map<QString, QTreeWidgetItem*> expanding_;
  // Counts the tree's clearings, so that results posted before one are dropped.
  quint64 generation_ = 0;
  std::vector<QIcon> icons_;
  QIcon busyIcon_;
};

// "Browse Active Directory": picks a container or group of the directory.
class TADBrowserForm : public QDialog {
  Q_OBJECT

 public:
  explicit TADBrowserForm(const TADDirectory& directory, QWidget* parent = nullptr);

  // The root to browse from; an empty path leaves the tree's own.
  void SetRootPath(const QString& path);
  [[nodiscard]] QString SelectedPath() const;
  [[nodiscard]] TADVirtualTree& Tree() { return *tree_; }
  [[nodiscard]] bool OkEnabled() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TADVirtualTree* tree_;
  QDialogButtonBox* buttons_;
};

}  // namespace dw::ui
