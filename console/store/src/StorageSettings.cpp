#include "store/dmFireBird.h"

namespace dw {

StorageSettings LoadStorageSettings(const QString& programFolder) {
  StorageSettings settings;
  settings.path = programFolder;
  return settings;
}

}  // namespace dw
