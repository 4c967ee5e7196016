#pragma once

#include <QStringList>

namespace dw {

// One upgrade of the schema by one version (or two, from version 0 or 1).
struct SchemaStep {
  int target = 0;
  // Run in one transaction.
  QStringList statements;
  // Statements that need the first ones committed (data copies, rows of a new table); run in a
  // second transaction together with the version.
  QStringList followUp;
  // Takes the first statements back when the second transaction fails.
  QStringList undo;
};

// The step that starts from the version; nullptr when there is none.
[[nodiscard]] const SchemaStep* schemaStepFrom(int version);

}  // namespace dw
