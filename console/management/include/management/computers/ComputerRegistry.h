#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <utility>

#include "management/computers/ComputerModel.h"
#include "store/ComputerRecords.h"
#include "store/GroupRecords.h"

namespace dw {

// The console's computers and groups as the store has them, on the thread that owns the records.
// ComputersChanged when records come or go.
class ComputerRegistry : public QObject {
  Q_OBJECT

 public:
  // Stops the job of a computer about to be deleted and waits for it.
  using StopJob = std::function<void(const TComputer&)>;

  ComputerRegistry(const StoreConnection& source, TFirebirdComputerList::Clock now,
                   TFirebirdComputerList::Factory factory, StopJob stopJob);

  [[nodiscard]] int ComputerCount() const { return computers_.Count(); }
  [[nodiscard]] TComputer* Computer(int index) const;
  [[nodiscard]] TComputer* FindComputer(const QString& name) const;
  // Nothing for an id no record has (a record deleted meanwhile).
  [[nodiscard]] TComputer* FindByID(qint64 id) const;
  [[nodiscard]] TFirebirdComputerList& Computers() { return computers_; }
  [[nodiscard]] TFirebirdGroupList& Groups() { return groups_; }
  // The record of a PC that discovery found, and whether it is new.
  std::pair<TComputer*, bool> FoundComputer(const QString& name, const QString& ipAddress);
  // Deletes the computer; its job, if it has one, is dropped or stopped and waited for first.
  [[nodiscard]] bool RemoveComputer(TComputer* computer);

 signals:
  void ComputersChanged();

 private:
  const TFirebirdComputerList::Clock now_;
  const StopJob stopJob_;
  TFirebirdGroupList groups_;
  TFirebirdComputerList computers_;
};

}  // namespace dw
