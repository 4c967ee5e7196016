#pragma once

#include <QString>

namespace dw {

class TFirebirdDataModule;
class TFirebirdGroupList;
class TFirebirdComputerList;
class TPowerSchemesDB;

// Opens the store at start-up: connects, brings the schema to the current version, then loads
// the groups, the computers and the schemes, in that order. Stops at the first failure with that
// step's error text in error.
[[nodiscard]] bool OpenStore(TFirebirdDataModule& module, TFirebirdGroupList& groups,
                             TFirebirdComputerList& computers, TPowerSchemesDB& schemes,
                             QString& error);

}  // namespace dw
