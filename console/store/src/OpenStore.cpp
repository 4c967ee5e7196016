/*
 * Opens the store in a fixed order: connect, upgrade the schema when its version is not the
 * current one, then load groups, computers and power schemes. The first failure stops the sequence
 * and copies that object's last error into error.
 */
#include "store/OpenStore.h"

#include "store/ComputerRecords.h"
#include "store/Database.h"
#include "store/GroupRecords.h"
#include "store/SchemeRecords.h"

namespace dw {

bool OpenStore(TFirebirdDataModule& module, TFirebirdGroupList& groups,
               TFirebirdComputerList& computers, TPowerSchemesDB& schemes, QString& error) {
  if (!module.Connect() || (module.GetDatabaseVersion() != TFirebirdDataModule::kCurrentVersion &&
                            !module.UpgradeDatabase())) {
    error = module.LastError();
    return false;
  }
  if (!groups.Load()) {
    error = groups.LastError();
    return false;
  }
  if (!computers.Load()) {
    error = computers.LastError();
    return false;
  }
  if (!schemes.LoadSchemes()) {
    error = schemes.LastError();
    return false;
  }
  return true;
}

}  // namespace dw
