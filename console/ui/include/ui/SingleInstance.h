#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

namespace dw::ui {

// One console per user and PC: the first start holds a lock file and listens on a local socket;
// a later start finds the lock held, asks the first to come forward and ends.
class SingleInstance : public QObject {
  Q_OBJECT

 public:
  // The key names the user and the PC (a simulated PC's folder) the console runs for.
  explicit SingleInstance(const QString& key, QObject* parent = nullptr);
  ~SingleInstance() override;

  // The key of the running user's console on the PC given by its identity.
  [[nodiscard]] static QString KeyFor(const QString& pcIdentity);

  // True when this is the first console: it then listens for later starts.
  [[nodiscard]] bool Claim();
  // Asks the first console to come forward; false when it could not be reached.
  [[nodiscard]] bool ActivateFirst(int timeoutMs = 5000);

 signals:
  // A later start asked this console to come forward.
  void ActivationRequested();

 private:
  QString key_;
  QLockFile lock_;
  std::unique_ptr<QLocalServer> server_;
};

}  // namespace dw::ui
