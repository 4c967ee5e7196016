/*
 * Holds the group list and the computer list from one store connection, and hands out computers as
 * TComputer by casting the items the factory creates. RemoveComputer stops any job first and emits
 * ComputersChanged, as does the addition of a newly found computer; a computer found again only
 * has its discovery time refreshed.
 */
#include "management/computers/ComputerRegistry.h"

namespace dw {

ComputerRegistry::ComputerRegistry(const StoreConnection& source, TFirebirdComputerList::Clock now,
                                   TFirebirdComputerList::Factory factory, StopJob stopJob)
    : now_(now),
      stopJob_(std::move(stopJob)),
      groups_(source),
      computers_(source, std::move(now), std::move(factory)) {}

TComputer* ComputerRegistry::Computer(int index) const {
  // The cast relies on the factory creating only TComputer objects.
  return static_cast<TComputer*>(computers_.Item(index));
}

TComputer* ComputerRegistry::FindComputer(const QString& name) const {
  return static_cast<TComputer*>(computers_.FindComputer(name));
}

TComputer* ComputerRegistry::FindByID(qint64 id) const {
  return static_cast<TComputer*>(computers_.FindByID(id));
}

bool ComputerRegistry::RemoveComputer(TComputer* computer) {
  if (!computer) {
    return false;
  }
  // Its job never touches the record, but neither may it import into a row that is gone.
  stopJob_(*computer);
  // The job is dropped, and the delete runs, only after stopJob_ has returned.
  computer->ForgetJob();
  const bool removed = computers_.DeleteComputer(computer);
  // ComputersChanged is emitted even when the delete fails.
  emit ComputersChanged();
  return removed;
}

std::pair<TComputer*, bool> ComputerRegistry::FoundComputer(const QString& name,
                                                            const QString& ipAddress) {
  if (auto* existing = FindComputer(name)) {
    // A false second value means that the computer was already known.
    existing->SetDiscovered(now_());
    return {existing, false};
  }
  auto& added = static_cast<TComputer&>(computers_.AddComputer(name, ipAddress));
  emit ComputersChanged();
  return {&added, true};
}

}  // namespace dw
