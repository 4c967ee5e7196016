#pragma once

#include <QString>

#include "management/computers/ComputerModel.h"
#include "shared/IniFile.h"

namespace dw {

// The checks' findings of PCs that stopped answering, kept beside the database so that every
// console program of the PC shows them (a dwctl list after a dwctl check).
class UnreachableFile {
 public:
  explicit UnreachableFile(QString path);

  [[nodiscard]] Unreachable Read(const QString& computerName) const;
  // Saves at once; a PC that answers again leaves the file.
  void Write(const QString& computerName, const Unreachable& unreachable);

 private:
  QString path_;
  IniFile ini_;
};

}  // namespace dw
