/*
 * Wraps one named Qt SQL connection to a Firebird database through the QIBASE driver. open()
 * registers the connection lazily, and from then on it belongs to the registering thread. On other
 * threads open refuses, close does nothing and isOpen reports false. drop closes and unregisters
 * the connection, so a later open registers it anew with the current settings.
 */
#include "store/StoreConnection.h"

#include <QSqlError>
#include <atomic>

namespace dw {

namespace {

QString nextConnectionName() {
  static std::atomic<unsigned long long> counter{0};
  // Each object gets its own name, for example dw-store-1 and then dw-store-2, so two objects
  // never share a Qt registration.
  return QStringLiteral("dw-store-%1").arg(++counter);
}

}  // namespace

StoreConnection::StoreConnection() : name_(nextConnectionName()) {}

StoreConnection::StoreConnection(const ConnectionSettings& settings)
    : name_(nextConnectionName()), settings_(settings) {}

StoreConnection::~StoreConnection() {
  drop();
}

void StoreConnection::setSettings(const ConnectionSettings& settings) {
  drop();
  settings_ = settings;
}

bool StoreConnection::open() {
  if (!ownedHere()) {
    // Closing it here would pull it from under the thread that is using it.
    lastError_ = QStringLiteral("the connection is in use by another thread");
    return false;
  }
  if (!added_) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name_);
    db.setDatabaseName(settings_.database);
    db.setHostName(settings_.hostName);
    // A port is set only for a named host with a positive port; otherwise none is set.
    if (!settings_.hostName.isEmpty() && settings_.port > 0) {
      db.setPort(settings_.port);
    }
    db.setUserName(settings_.user);
    db.setPassword(settings_.password);
    added_ = true;
    owner_ = std::this_thread::get_id();
  }
  QSqlDatabase db = QSqlDatabase::database(name_, false);
  if (db.isOpen()) {
    return true;
  }
  if (!db.open()) {
    lastError_ = db.lastError().databaseText();
    if (lastError_.isEmpty()) {
      lastError_ = db.lastError().text();
    }
    return false;
  }
  lastError_.clear();
  return true;
}

void StoreConnection::close() {
  if (ownedHere()) {
    drop();
  }
}

bool StoreConnection::ownedHere() const {
  return !added_ || owner_ == std::this_thread::get_id();
}

void StoreConnection::drop() {
  if (!added_) {
    return;
  }
  {
    // The handle lives in its own block so it is gone before removeDatabase, which Qt requires of
    // every copy of the connection.
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    db.close();
  }
  QSqlDatabase::removeDatabase(name_);
  added_ = false;
}

bool StoreConnection::isOpen() const {
  return added_ && owner_ == std::this_thread::get_id() &&
         QSqlDatabase::database(name_, false).isOpen();
}

QSqlDatabase StoreConnection::database() {
  if (!open()) {
    return {};
  }
  return QSqlDatabase::database(name_, false);
}

void AssignConnection(StoreConnection& target, const StoreConnection& source) {
  // Only the settings are copied; the target keeps its own name and opens its own connection.
  target.setSettings(source.settings());
}

}  // namespace dw
