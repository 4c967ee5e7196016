/*
 * Keeps each computer's unreachable-since and asleep-since times in an INI file, with one section
 * per field and the computer name as the key. Read serves from the copy loaded at construction.
 * Write reloads the file first, then writes or deletes both keys, and saves only when something
 * changed.
 */
#include "management/checks/UnreachableFile.h"

namespace dw {

namespace {

constexpr const char* kSince = "Not Responding";
constexpr const char* kAsleep = "Asleep";

}  // namespace

UnreachableFile::UnreachableFile(QString path) : path_(std::move(path)) {
  (void)ini_.loadFromFile(path_.toStdString());
}

Unreachable UnreachableFile::Read(const QString& computerName) const {
  const std::string key = computerName.toStdString();
  const Unreachable found{ini_.readFloat(kSince, key, 0), ini_.readFloat(kAsleep, key, 0)};
  // An asleep time stored without a positive since time reads as not unreachable at all.
  return found.since > 0 ? found : Unreachable{};
}

void UnreachableFile::Write(const QString& computerName, const Unreachable& unreachable) {
  const std::string key = computerName.toStdString();
  // Another console program may have written since this one read.
  (void)ini_.loadFromFile(path_.toStdString());
  if (unreachable.since > 0) {
    ini_.writeFloat(kSince, key, unreachable.since);
    ini_.writeFloat(kAsleep, key, unreachable.asleepSince);
  } else if (ini_.valueExists(kSince, key)) {
    ini_.deleteKey(kSince, key);
    ini_.deleteKey(kAsleep, key);
  } else {
    return;
  }
  (void)ini_.saveToFile(path_.toStdString());
}

}  // namespace dw
