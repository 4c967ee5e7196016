#pragma once

#include <QString>

namespace dw {

// Makes the database engine that runs inside the program share its databases with the other
// console programs (the window, dwctl, dwctl serve): it is given a configuration of its own in
// the folder, in the mode where every process runs an engine of its own over one lock folder.
// Does nothing when FIREBIRD already names an engine root. Call before the first connection;
// false when the folder could not be prepared (the engine then keeps its default mode).
[[nodiscard]] bool PrepareEmbeddedEngine(const QString& folder);

// The user's own folder for that configuration (below the user's cache folder).
[[nodiscard]] QString DefaultEngineFolder();

}  // namespace dw
