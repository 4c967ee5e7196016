#pragma once

#include <QSqlDatabase>
#include <QString>
#include <thread>

namespace dw {

// Where and how to reach the database; copied between connection objects.
struct ConnectionSettings {
  QString database;  // full path of the database file
  QString hostName;  // empty: the engine runs inside this process
  QString user;
  QString password;
  int port = 0;  // 0: the client library's default
};

// One Qt SQL connection of its own. Qt connections belong to the thread that made them, so the
// connection is made on open() in the calling thread and dropped again by close().
class StoreConnection {
 public:
  StoreConnection();
  explicit StoreConnection(const ConnectionSettings& settings);
  ~StoreConnection();
  StoreConnection(const StoreConnection&) = delete;
  StoreConnection& operator=(const StoreConnection&) = delete;

  [[nodiscard]] const ConnectionSettings& settings() const { return settings_; }
  // Drops the connection, then takes the new settings.
  void setSettings(const ConnectionSettings& settings);

  // Opens (or keeps open) the connection in the calling thread; false with lastError() set, also
  // while another thread has it open (until that thread closes it).
  [[nodiscard]] bool open();
  // Closes the calling thread's connection; one that another thread opened stays open.
  void close();
  [[nodiscard]] bool isOpen() const;
  // The open connection (opened on demand); invalid when opening failed.
  [[nodiscard]] QSqlDatabase database();
  [[nodiscard]] const QString& lastError() const { return lastError_; }

 private:
  [[nodiscard]] bool ownedHere() const;
  // Closes and removes the connection, whichever thread made it.
  void drop();

  QString name_;
  ConnectionSettings settings_;
  std::thread::id owner_;
  bool added_ = false;
  QString lastError_;
};

// Copies every connection setting, the port included, so that per-thread connections reach the
// same server as the main one.
void AssignConnection(StoreConnection& target, const StoreConnection& source);

}  // namespace dw
